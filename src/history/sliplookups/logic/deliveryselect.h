#pragma once

// The delivery selection: chosen goods lines of a stored sale, held or screen slip become
// a delivery slip (BdlChitCs/BdlGodsCs on the local database, DlvChit on the main
// connection), the source slip is marked with it and the action log gets a row.

#include "foundation/money.h"
#include "store/sliprecords.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <functional>

namespace zem {

// The source slip as the window loaded it: its head read by the window itself and its
// lines in the family's line array (gPanGodsCs, gWatGodsCs or gPrtGodsCs).
struct DeliverySource
{
    qint32 kind = 0; // giPickKind: 1 sale, 2 held, 4 screen slip
    QString date; // "yyyymmdd"
    qint32 chtNo = 0;
    bool found = false; // the head was read (and is not marked deleted)
    Money total;
    Money card;
    Money cstKey;
    Money trsKey;
    qint32 lineCount = 0; // rows the line reader read
    QList<qint32> lineSlots; // slots with a goods key, in slot order: one grid row each
};

// Reads the head and lines of that slip; false when the kind is none of 1, 2 and 4 or
// the database refused a read.
bool loadDeliverySource(qint32 kind, const QString &date, qint32 chtNo, DeliverySource &source);

// The line array of a source kind.
const ChitLines *deliverySourceLines(qint32 kind);

enum class DeliveryResult {
    Written, // gBdlChitCs/gBdlGodsCs hold the stored slip
    NoLineMarked, // nothing written
    SourceChanged, // the source slip changed, vanished or was marked deleted: nothing written
    Failed, // the database refused a statement: everything rolled back
};

// Writes the delivery slip of the marked slots (grid order) of source's lines.
// duringAttempt runs inside each attempt's transaction before the on-line check (tests).
DeliveryResult writeDeliverySlip(const DeliverySource &source, const QList<qint32> &markedSlots,
    const std::function<void()> &duringAttempt = {});

// The 15 cells of a goods line in the delivery selection's grid; the mark (column 2)
// starts empty.
QStringList deliveryLineCells(const ChitLine &line);

// "판매:", "대기:" or "화면:" with the source's date, number and parties, as logged.
QString deliverySourceText(qint32 kind, const QString &date, qint32 chtNo, Money cstKey,
    Money trsKey);

} // namespace zem
