#pragma once

#include "records/temdata.h"

#include <QString>
#include <QtGlobal>

// The closing report: the cashier's period, float and deposits, the lists the closing
// prepared, the takings by tender, the cash summary and, when chosen, the cash count.
//
// The cash count by denomination belongs to the closing: the nine counts are kept in the
// closing's spare amount columns TemGum01 (100,000 won) to TemGum09 (10 won), so a reprint
// shows the counts of that closing, not the ones typed for a later one.

// Mode 0: gTemDataCs as it stands (just stored); mode 1: the closing of that date
// ("yyyymmdd") and number, reloaded, with the reprint line.
void PrtCloseReport(const QString &date, qint32 chtNo, qint32 mode);

namespace zem {

// Copies the cash count last typed on this POS (settings giSetCoin100000 .. giSetCoin10)
// into the closing; the closing window calls it before it stores the closing.
void keepCashCount(TemDataRec &closing);

// The report of a closing into PrtDoc; printReturns and printCashCount are the closing
// window's print options (settings PosSalePrn5 and PosSalePrn9).
void buildCloseReport(
    const TemDataRec &closing, qint32 mode, bool printReturns, bool printCashCount);

} // namespace zem
