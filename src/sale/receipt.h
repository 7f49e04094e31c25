#pragma once

#include "store/sliprecords.h"

#include <QString>
#include <QtGlobal>

// The sales receipt of one sale slip (gPanChitCs with gPanGodsCs): goods, tax split,
// payments, customer points, supplier balance, card approvals, and the slip identifier
// as a barcode; behind it the card sales slip and the points-use slip when they apply.
// A credit-sale receipt goes out giSetOiPrnSu times (1 to 3).
//
// Mode 0: the sale just stored, unless the receipt switch is off. Mode 1: the slip of
// that date ("yyyymmdd" or "yymmdd") and number, reloaded from the slip store, printed
// as a reprint. Mode 2: the slip already in memory, printed as a reprint.
// A print date left in gsPanHelpWhere by the slip lookup replaces the slip's date in
// the header and caption and leaves out the approvals and further copies; it is
// emptied on every return. Nothing prints unless the printer model is 4 or 5.
void PrtReceipt(const QString &date, qint32 chtNo, qint32 mode);

namespace zem {

// Refills the joined customer and supplier fields of the slip head (CstNo to TrsName)
// from their master rows, as the receipt prints them. A payment that met a busy main
// database (mainMetBusy) keeps them as the head holds them.
void refreshSaleParties(ChitHead &head);
// The save of head read its parties: its receipt prints them without asking again.
void salePartiesRead(const ChitHead &head);
// A save begins: a read of the parties counts for the receipt only when that save made it.
void forgetSalePartiesRead();

// Builds the receipt of the slip as it stands (joined customer and supplier fields
// already filled) into PrtDoc and sends it, with the copies of a credit sale.
// mode 0 or 1 as the reprint lines go; printDate is the print-date override or "".
void printReceipt(
    const ChitHead &head, const ChitLines &lines, qint32 mode, const QString &printDate);

} // namespace zem
