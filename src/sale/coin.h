#pragma once

#include "foundation/money.h"

#include <QtGlobal>

// Pays the amount, cut down to a multiple of 10, out of the coin dispenser (model 2,
// "CM-1"), retrying up to ten times while the dispenser asks to be called again.
// force 0 honours the sales screen's dispenser switch; any other value ignores it.
// A refused amount, a port error and a shortage of coins are told to the cashier.
void CoinPay(Money amount, qint32 force);
