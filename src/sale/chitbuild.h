#pragma once

#include "foundation/money.h"

// Turns the sale in progress into the sale slip gPanChitCs / gPanGodsCs: date,
// number, stamps, total, tax split, points base, goods bonus and line discounts.
// Every payment and points-result field starts at 0.
void PanChitBuild();
// Turns a recalled sale slip into its return: its amounts change sign in place.
void PanChitNegate();
// Supply value of a tax-inclusive amount: |x| / 1.1 cut to two decimals, plus
// 0.5, cut to whole won, with the amount's sign. The tax is x less this.
Money CalcSupply(Money amount);
