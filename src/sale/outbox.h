#pragma once

// The local database is the till's outbox. A save commits there first, with what the main
// database still has to receive: the older-format rows, unsent, as an off-line save keeps
// them, and a record of each rewrite of a stored slip. On-line the main database takes its
// copy in the same attempt; what it did not take goes by the send, which finds a copy
// already there and never sends twice.

#include "foundation/connections.h"
#include "foundation/money.h"
#include "records/rewritekind.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QtGlobal>

#include <functional>

struct ChitHead;

namespace zem {

// For the length of one write the older-format writers write into the local database as
// off-line: their rows wait there, unsent, for the send.
class OffLineWrite
{
public:
    OffLineWrite();
    ~OffLineWrite();
    OffLineWrite(const OffLineWrite &) = delete;
    OffLineWrite &operator=(const OffLineWrite &) = delete;

private:
    QSqlDatabase m_main;
    qint32 m_line;
};

// A write beside a save's slips, by what it writes: the slip it goes with (or the held slip
// itself, with its checkout), a mark, a customer's key and the value written (a use count's:
// its period "mmdd"), and when a cash-receipt number was approved ("yyyymmddhhmmss").
struct SideWrite
{
    Rewrite kind = Rewrite::CustomerBank;
    qint32 year = 0, month = 0, day = 0, number = 0;
    qint32 posNo = 0;
    qint32 mark = 0;
    Money cstKey;
    QString text;
    QString stamp;
};

// A row one save keeps in the outbox for the main database, other than its slip: where it
// stands here (its local row id, which its identity goes by), and its number on the main
// database when the main database took its own copy in the same attempt (0: it waits for
// the send).
struct OutboxRow
{
    qint64 localRow = 0;
    qint32 mainNo = 0;
    QString id; // read with the save's other identities, before the commit
};

// The row just inserted on the local database is a save's outbox row.
void keptInOutbox(OutboxRow &row);

// What one save keeps in the outbox for the main database; dropped once the main database
// took its own copy in the same attempt, each row by its identity.
struct OutboxCopy
{
    qint32 year = 0, month = 0, day = 0;
    qint32 slipNo = 0; // the older-format slip with its lines, summary and cards
    qint32 rewriteNo = 0; // the rewrite record
    qint32 rewriteMainNo = 0; // the slip's number on the main database, when applied there
    OutboxRow money; // the older-format money slip
    OutboxRow closing; // the older-format closing
    OutboxRow delivery; // the older-format delivery slip
    OutboxRow completion; // the checkout's completion row, at its slip's number
    QList<qint32> sideNos; // the records of writes beside the save the main database took
};

// Keeps a rewrite of the slip with head's key in the caller's local transaction, with an
// identity of its own and the slip's; its record's number goes into copy.
[[nodiscard]] bool keepRewrite(Rewrite kind, const ChitHead &head, qint32 mark, OutboxCopy &copy);

// Keeps a write beside a save in the caller's local transaction, a record with an identity
// of its own. With the main database on the main connection it is applied there too, in the
// caller's main transaction with its identity; its record goes with the save's copy. Off-line
// a customer's write is made in the local copy as well; a held slip's waits for the send.
// madeOnMain: the caller made the write on the main database already, in that transaction.
[[nodiscard]] bool keepSideWrite(const SideWrite &write, OutboxCopy &copy, bool madeOnMain = false);

// The rewrite of the stored slip in gPanChitCs (rewrite: the older-format writer) on the
// main connection, at the number the slip has there; when its copy has not arrived yet the
// rewrite is left to its record, which the send applies after the slip.
[[nodiscard]] bool rewriteOnMain(OutboxCopy &copy, const std::function<bool()> &rewrite);

// The copies the main database committed, kept here until now, are dropped in a local
// transaction of their own, unless a save is writing (it drops them itself). A copy left at
// a stop, or whose drop is refused, is found on the main database by the next send, which only
// drops it. True when none is left.
bool dropTakenCopies();

// Commits a save local first. True when it is stored: the main commit went through (its copy
// here is dropped later, see dropTakenCopies), or it failed after the local one, when what
// the main database still has to receive waits for the send (and a lost connection takes
// the till off-line). False when the local database refused (nothing is stored anywhere)
// or the on-line state changed under the write (both rolled back; the caller writes
// again): LastErrMark "?" for the first.
// beforeCheck runs before the on-line check (the closing window lets events run there).
[[nodiscard]] bool commitToOutbox(BothTransaction &both, qint32 onLine, const OutboxCopy &copy,
    const std::function<void()> &beforeCheck = {});

// One attempt of a save: write (the local rows, the outbox copy into copy, the main
// database's rows) on both connections, a busy main database waited on no longer than a key
// may, then committed local first (commitToOutbox). When the main database did not take the
// write itself (busy, refused, cut), the same write runs again on the local database alone,
// as an off-line save writes it, and its older-format rows wait for the send; so it does at
// once when the payment it belongs to met a busy main database already (mainMetBusy).
// beforeBegin reads what the write needs, before either transaction begins and under the
// same bound of a busy wait. True when the local database holds the save; false as
// commitToOutbox.
[[nodiscard]] bool saveToOutbox(qint32 onLine, const std::function<bool(OutboxCopy &copy)> &write,
    const std::function<void()> &beforeCheck = {}, const std::function<void()> &beforeBegin = {});

// True when the main database did not take the last save (refused, busy or cut, before or
// at its commit): the save stands here alone and waits for the send.
bool lastSaveWaits();

// Whether the main database took the write beside a save whose record is number no: its
// record stays here only until the next drop.
[[nodiscard]] bool sideWriteTaken(qint32 no);

// Something may wait in the outbox: the next send looks.
void noteOutboxWaits();

// Rows of each kind a send in passing takes (before a save, at a clock tick): a long wait
// is sent a little at a time, never holding a key for long.
inline constexpr qint32 RowsSentInPassing = 20;

// Sends what waits, when on-line: the older-format rows, then the rewrites, at most
// batchRows of each family in one call (0: all of them). After a failure it rests a while
// before trying again, so a main database that does not answer does not hold every key.
// True when nothing is left. A send of all (the start's, the closing's) also forgets on
// the main database the identities of every copy dropped here (forgetDropped).
// A rewrite that cannot be applied yet (its slip gone here before it arrived there) waits,
// told in the technical log; heldRewrites() lists them. A row or record the main database
// refuses for good is set aside here (records/setaside.h) and holds none behind it; a send
// of all names to the cashier what is set aside.
bool sendWaiting(qint32 batchRows = 0);

// Drops the copies saves left (dropTakenCopies), then, on-line and outside any main
// transaction, forgets on the main database the identities of copies dropped here, at most
// batches statements of them (0: all; the clock tick's one batch rests after a failure as a
// send does). True when it went through.
bool forgetDroppedCopies(qint32 batches = 0);

// The clock tick's forgetDroppedCopies(1), at most once every timings().tickUpkeepMs:
// meanwhile a busy till's next save drops the copies in its own transaction. True when it
// went through.
bool forgetDroppedCopiesAtTick();

// Sends the held slips' shared copies and marks that wait, when on-line, ahead of
// everything else: a slip sold here is taken at every checkout as soon as possible. True
// when none of them is left.
bool sendHeldWaiting();

// The rewrites the last send had to leave waiting, one text each (kind, day and slip).
[[nodiscard]] QStringList heldRewrites();

} // namespace zem
