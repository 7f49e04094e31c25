#pragma once

#include "records/recordfields.h"
#include "store/slipreaders.h"
#include "store/sliprecords.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

// The whole sale (gPanChitCs and the used slots of gPanGodsCs) as one text for the action
// log: the 130 head fields joined by "}", then "{" and the 44 fields of each line.
QString PanSaleToText();

// Rebuilds gPanChitCs / gPanGodsCs from the latest checkout completion logged by this POS
// for that slip; giPanChitCnt becomes 1 when it did. With a filter, a return or a slip
// already returned counts as not found. The caller clears the records first.
void PanSaleFromLog(
    qint32 year, qint32 month, qint32 day, qint32 chtNo, const zem::SlipConditions &filter);

// "{" and "}" would break the snapshot's joints: they become "(" and ")".
QString SaleTextEscape(const QString &text);

namespace zem {

// A record's fields in record order, each as its snapshot text, joined by "}".
template<class Record> QString recordText(const Record &record);
// Fills the fields in order from pieces; a missing piece gives 0 or "".
template<class Record> void recordFromPieces(Record &record, const QStringList &pieces);

// The snapshot text of any head and lines, and back; false when the text holds no line
// (the head is filled all the same).
QString saleText(const ChitHead &head, const ChitLines &lines);
[[nodiscard]] bool saleFromText(const QString &text, ChitHead &head, ChitLines &lines);

} // namespace zem
