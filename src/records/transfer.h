#pragma once

// Keeping the local database and the shop's main database in step at an on-line start:
// the rows written off-line go up (DataSend), the master tables come down (DataReceive).

#include "records/sentrecord.h"

#include <QString>
#include <QVariantList>
#include <QtGlobal>

#include <functional>

// Name of the table being sent or received, for the progress window.
inline QString gsDataRecTable;
// Text of the statement being run.
inline QString gsDataRecSql;

// Moves every row written off-line (sent flag 0) to the main database, family by family,
// renumbered as each family is numbered there, and deletes it locally. Rows move in
// batches, each in one transaction on both connections, with their identities recorded on
// the main database; a row whose identity is already recorded there (a save or a send cut
// short after the main commit) is only deleted locally, its identity queued to be
// forgotten there (zem::forgetDropped). A waiting row without its identity stops the send.
// Money slips and actions follow
// their slip to its number on the main database, or wait for it. A row the main database
// refuses for good is set aside (zem::setAside), and so are the rows that follow a slip set
// aside; the others go on. Stops at the first other failure, with both transactions of that
// batch rolled back: false and LastErrMark "?".
// batchRows above 0 sends at most that many rows of each family, the oldest first.
[[nodiscard]] bool DataSend(qint32 batchRows = 0);

namespace zem {
// Whether any row written off-line still waits to be sent, in any family (a row set aside
// waits no more); false when the local database could not be read.
[[nodiscard]] bool rowsWaiting(bool &waiting);
// A row of that family as the cashier is told it when it is set aside: its kind, day and
// number here.
QString sentRowText(SentKind kind, qint32 year, qint32 month, qint32 day, qint32 number);
} // namespace zem

// Replaces the local master tables and shop-wide settings by the main database's rows,
// each table in one local transaction, so a table whose copy fails keeps its old rows.
// Stops at the first table that fails: false and LastErrMark "?".
[[nodiscard]] bool DataReceive();

// Replaces one local table by the main database's rows of table + suffix (a monthly table's
// "yymm", checked) that meet condition, a text of our own whose "?" take values.
[[nodiscard]] bool TableCopy(const QString &table, const QString &suffix = {},
    const QString &condition = {}, const QVariantList &values = {});
// The same for CstCode, with the customers' running totals at 0.
[[nodiscard]] bool CstCodeCopy();

namespace zem {

// How the progress window follows the transfer; empty hooks are skipped.
struct TransferProgress
{
    std::function<void(const QString &text)> showStep; // message label
    std::function<void(const QString &table)> showTable; // gsDataRecTable changed
    std::function<void()> yield; // let the event loop run
};
inline TransferProgress transferProgress;

// The transfer of the progress window, after the tables were created; on-line only.
// Start-up run (giCodeReceiveOnly 0): DataSend, then DataReceive on the first start of a
// clock day unless giSetCcNot is set. Receive-only run: DataReceive at once. The day is
// stored in "gsCodeDate" only when every table was copied. False when a step failed.
[[nodiscard]] bool runTransfer();

} // namespace zem
