#pragma once

#include <QString>
#include <QtGlobal>

// The customer display's copy of the sale lines and its personal-data mask, below the
// window.

namespace zem {

// True when any of the eight shown fields of sale line i (1..210) differs from the
// display's copy; the copy then takes the line's values.
bool displayLineTake(qint32 line);

// A display slot as shown: masked with MaskText mode (0 names, 1 addresses, 2 phones)
// while the shop setting PosCstDisplayNot is on.
QString displayMasked(const QString &slot, qint32 mode);

// A scale-barcode code (7 or 13 characters starting with a configured prefix).
bool displayScaleCode(const QString &code);

} // namespace zem
