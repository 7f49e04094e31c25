#pragma once

// Figures of the current business month from the ledgers of the main database: the
// stock of one goods item and the balances of one trading partner.

#include "foundation/money.h"

#include <QtGlobal>

// Set by GetTrsBalance: the trading partner's balance brought forward and its current
// balance; they keep their values until the next call.
inline Money TmsCarry;
inline Money TmsNow;

// Stock of the goods item as of the business date: quantity in less quantity out of the
// goods ledger from the month's opening row to the business day, less the quantity on
// the month's sale slips that reached the main database. 0 with LastErrMark "?" when a
// table could not be read.
Money GetGdsStock(Money goodsKey);

// Sets TmsCarry (receivable less payable before the day, the month's opening row
// included) and TmsNow (that plus the day's own movements); both 0 when the partner has
// no rows. False, with both 0 and LastErrMark "?", when the ledger could not be read.
[[nodiscard]] bool GetTrsBalance(Money traderKey, qint32 year, qint32 month, qint32 day);
