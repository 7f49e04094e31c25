#pragma once

#include "foundation/money.h"

#include <QString>

// Price choice of the goods item just loaded into gGdsCode, for the customer in
// gCstCode and the supplier in gTrsCode at the business date and time.

// Clears GcdSalega of gGdsCode unless its event runs now for this customer.
void GdsSalegaCheck();
// Clears the number, size and price of gBsnCode unless the bundle applies now.
void BsnCodeCheck();
// The lowest of the regular price and the prices that apply now; left in gcGdsSaleMech.
Money GdsPriceChoose();

namespace zem {
// Start and end times "hhmm..." of up to three windows: true when none is set, or when
// the "hhmmss" time lies inside one of them.
bool timeWindowsAdmit(const QString (&start)[3], const QString (&end)[3], const QString &timeNo);
} // namespace zem
