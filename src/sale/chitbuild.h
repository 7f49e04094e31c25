#pragma once

#include "foundation/money.h"

#include <QString>

// Turns the sale in progress into the sale slip gPanChitCs / gPanGodsCs: date,
// number, stamps, total, tax split, points base, goods bonus and line discounts.
// Every payment and points-result field starts at 0.
void PanChitBuild();
// Turns a recalled sale slip into its return: its amounts change sign in place.
void PanChitNegate();
// Supply value of a tax-inclusive amount: |x| / 1.1 cut to two decimals, plus
// 0.5, cut to whole won, with the amount's sign. The tax is x less this.
Money CalcSupply(Money amount);

namespace zem {
// Scale and in-store codes (13 or 7 long, a scale prefix or one starting 1 or 2) carry
// their own price: a price below the regular one is no discount on them.
[[nodiscard]] bool priceCarriedByCode(const QString &code);
} // namespace zem
