#pragma once

#include "foundation/money.h"
#include "store/sliprecords.h"

#include <QString>
#include <QtGlobal>

// Two short slips on the receipt printer.
//
// PrtMoneySlip: the cash-receipt slip of the money slip in gPanMoneyCs (mode 0, unless
// the receipt switch is off), or of the money slip of that date and number, reloaded
// and printed as a reprint (mode 1).
// PrtPointSlip: the slip confirming points added by hand to the customer in gCstCode,
// naming the sale slip in gPanChitCs.
// Nothing prints unless the printer model is 4 or 5.
void PrtMoneySlip(const QString &date, qint32 number, qint32 mode);
void PrtPointSlip(Money before, Money added, Money now);

namespace zem {

// The cash-receipt slip of the money slip as it stands into PrtDoc, and sent.
void printMoneySlip(const PanMoneyCsRec &slip, qint32 mode);

} // namespace zem
