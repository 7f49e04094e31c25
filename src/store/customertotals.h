#pragma once

// The customer master's running totals as the points posting needs them. Kept in a
// file of its own: the master-data records and the slip records each bring their own
// field-table helpers, which must not meet in one source file.

#include "foundation/money.h"

namespace zem {

// Rereads the customer's current sales total and points on MainCn into gCstCode (which
// keeps its values when the customer has no row) and returns them from there.
void rereadCustomerTotals(Money key, Money &salesTotal, Money &points);

} // namespace zem
