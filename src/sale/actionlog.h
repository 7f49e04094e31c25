#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>

// Writes one action-log row (PosLogs) on the main connection, stamped with the business
// date, the current time, this POS, the logged-on cashier and the on-line mark. Kinds
// are zem::PlgKind (records/poslogs.h). Nothing is written while the business date is
// unset. A main database that another program or checkout holds locked keeps the till
// waiting at most zem::timings().busyWaitMs: the row is then kept in the local database,
// long text and all, and written later in its order (zem::writeKeptActionRows); behind
// rows that are kept, a row is kept too. Inside an open transaction on MainCn the row
// belongs to it, ahead of any kept rows. False when the row is stored nowhere.
[[nodiscard]] bool PosLogWrite(qint32 kind, const QString &action, const QString &detail,
    const QString &date, qint32 chtNo, qint32 number, const QString &longText);

// The same row as a trace that nothing reads back to decide on money: when it is stored
// nowhere the till goes on, and that goes to the technical log.
void PosLogNote(qint32 kind, const QString &action, const QString &detail, const QString &date,
    qint32 chtNo, qint32 number, const QString &longText);

namespace zem {

// The till's own held slip that a completed sale was taken from is closed: its
// "대기삭제(자동)" row.
void noteHeldSlipSold(const QString &date, qint32 chtNo);

// Action-log rows wait in the local database for a busy main database.
bool actionRowsKept();
// Writes the kept rows to the main connection, oldest first, while it takes them without
// waiting; a row is removed once written (one found written after a stop between the two
// is not written again). Not while a transaction is open on MainCn, whose rows they would
// join. True when no row is left.
bool writeKeptActionRows();
// Runs whenever rows start or stop waiting (the sales window shows it).
void setKeptActionRowsHandler(std::function<void()> handler);

} // namespace zem
