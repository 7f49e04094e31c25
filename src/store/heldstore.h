#pragma once

// Held slips (waiting sales): the local tables WatChitCs/WatGodsCs on PosCn and the copy
// that every checkout of the shop shares, TemChit/TemGods on MainCn. The writers run
// inside the caller's transactions and return false when the database refused a
// statement.

#include <QString>
#include <QtGlobal>

#include <optional>

// gWatChitCs: the highest held-slip number of its day plus 1 (marked slips count).
[[nodiscard]] bool DbWatChitNextNo();
// Numbers gWatChitCs, then inserts it when dated.
[[nodiscard]] bool DbWatChitInsert();
// Gives every slot 1..210 of gWatGodsCs the head's number and inserts the dated slots.
[[nodiscard]] bool DbWatGodsInsert();

// The shared copy, on MainCn, under the number DbWatChitInsert gave: the head when dated,
// the dated line slots with the head's PosNo.
[[nodiscard]] bool DbTemChitInsert();
[[nodiscard]] bool DbTemGodsInsert();

// WctSss9 = 1 on that held slip (lines and shared copy untouched); nothing for a zero date.
[[nodiscard]] bool DbWatChitDelMark(qint32 year, qint32 month, qint32 day, qint32 chtNo);

// Remove that held slip's head, or all its lines, from the local tables.
[[nodiscard]] bool DbWatChitDelete(qint32 year, qint32 month, qint32 day, qint32 chtNo);
[[nodiscard]] bool DbWatGodsDelete(qint32 year, qint32 month, qint32 day, qint32 chtNo);

// The delivery slip made from a held slip; its delivery print count rises by one.
[[nodiscard]] bool DbWatChitBdlMark(
    const QString &date, qint32 chtNo, const QString &deliveryDate, qint32 deliveryNo);

namespace zem {

// The main database holds the shared copies only while on-line; off-line MainCn is the
// local database, which has none: they are neither read nor written there.
[[nodiscard]] bool sharedCopiesReachable();

// Stores gWatChitCs/gWatGodsCs in one local transaction and, when withSharedCopy and
// on-line, the shared copy in a transaction of its own on MainCn, committed first.
// The shared copy is a convenience for the other checkouts: when it fails it is rolled
// back, *sharedCopyWritten says so, and the local hold still stands. Returns false
// (everything rolled back) only when the local hold could not be stored.
[[nodiscard]] bool storeHeldSlip(bool withSharedCopy, bool *sharedCopyWritten = nullptr);

// Taking a held slip back into the sale on screen, so that a held sale is sold once.
enum class HeldTake {
    Free, // may be taken; nothing was marked (no shared copy, or off-line)
    Marked, // may be taken; its shared copy is now marked taken for every checkout
    Refused, // sold, deleted, or taken back at a checkout already
    Failed, // the database could not be asked
};

// A slip of this checkout's own list: refused when its local head is marked deleted
// (sold here, deleted or closed); on-line its shared copy is marked as by
// takeSharedHeldSlip.
[[nodiscard]] HeldTake takeOwnHeldSlip(qint32 year, qint32 month, qint32 day, qint32 chtNo);
// A slip of the list of every checkout: its shared copy is marked taken (WctSss9 = 1) in
// one conditional update, so that of two checkouts taking it at once only one gets it.
// Free when the copy is not there (the read then finds nothing) or off-line.
[[nodiscard]] HeldTake takeSharedHeldSlip(
    qint32 year, qint32 month, qint32 day, qint32 posNo, qint32 chtNo);
// The sale a marked slip went into was dropped unsold: the slip is open again for all.
[[nodiscard]] bool releaseSharedHeldSlip(
    qint32 year, qint32 month, qint32 day, qint32 posNo, qint32 chtNo);
// Sets the shared copy's mark as it is (1 taken, 0 open), whatever it was; on MainCn.
[[nodiscard]] bool markSharedHeldSlip(
    qint32 year, qint32 month, qint32 day, qint32 posNo, qint32 chtNo, qint32 mark);

// The held slip taken back into the sale on screen, by its shared copy's key, until that
// sale is settled (paid or held again) or dropped.
struct TakenHeldSlip
{
    qint32 year = 0, month = 0, day = 0, posNo = 0, chtNo = 0;
    bool marked = false; // its shared copy was marked taken when it was taken
    bool markKept = false; // the save of its sale keeps the mark for the main database
};
std::optional<TakenHeldSlip> &takenHeldSlip();

// The held copy the checkout keeps of the sale it is paying (date text, number; 0 none):
// the save removes it in its own commit, and a card request kept meanwhile names it.
struct PaymentHeldCopy
{
    QString date;
    qint32 no = 0;
};
void setPaymentHeldCopy(const QString &date, qint32 no);
const PaymentHeldCopy &paymentHeldCopy();

// The payment's held copy and the held slip its sale was taken from, kept with the recovery
// slip in the caller's local transaction (ZroWatCs), so that a payment resumed after a stop
// settles them as the one it continues: its save removes the copy and closes the slip.
// After the recovery slip's delete (DbZeroChitDelete), which drops the earlier ones.
[[nodiscard]] bool keepRecoveryHeldSlips();
// Dropped with the recovery slip, in the caller's local transaction.
[[nodiscard]] bool dropRecoveryHeldSlips();
// The resumed payment's held copy and taken held slip, as the recovery slip kept them, made
// the payment's own (paymentHeldCopy, takenHeldSlip). False when they could not be read.
[[nodiscard]] bool takeRecoveryHeldSlips();
// The resumed payment was left: its held copy goes, with the recovery slip's note of it,
// in one local transaction (the number may be given to another held slip afterwards).
// False, with nothing deleted, when the local database refused.
[[nodiscard]] bool dropRecoveryHeldCopy();

} // namespace zem
