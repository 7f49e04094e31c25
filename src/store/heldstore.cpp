/*
 * Stores, takes back and removes held slips in the local tables and handles their shared copies on
 * the main connection. Storing writes head and lines locally and, when on-line, commits the shared
 * copy before the local one. Taking a slip back checks the local mark, then claims the shared copy
 * with a conditional update whose row count decides the outcome. Two process-wide values, the
 * payment's held copy and the taken slip, tie held slips to the sale on screen; ZroWatCs keeps
 * them for a resumed payment.
 */
#include "heldstore.h"

#include "foundation/connections.h"
#include "foundation/numbers.h"
#include "foundation/resets.h"
#include "foundation/runstate.h"
#include "foundation/settings.h"
#include "foundation/sqlrow.h"
#include "foundation/sqlrun.h"
#include "foundation/timings.h"
#include "records/setaside.h"
#include "store/slipwrite.h"

namespace {

const QString heldHeads = QStringLiteral("WatChitCs");

// True means the statement ran, not that a row with that key was there.
bool deleteHeldRows(const QString &table, const QString &prefix, const zem::SlipKey &key)
{
    QVariantList values;
    const QString where = zem::keyConditions(prefix, key, values);
    return zem::runWrite(PosCn, " Delete   From    " + table + " " + where, values).ok;
}

// The shared copy in a transaction of its own on the main connection.
bool writeSharedCopy()
{
    // QSqlDatabase is a handle to a shared connection, so the two writers below, which use MainCn,
    // fall inside this transaction.
    QSqlDatabase main = MainCn;
    if (!main.transaction()) {
        qWarning("slip store: no transaction on the main database for the held-slip copy");
        return false;
    }
    if (DbTemChitInsert() && DbTemGodsInsert() && main.commit())
        return true;
    main.rollback();
    return false;
}

// The held-state mark of the one row of that key, or nothing when there is none.
bool readHeldState(const QSqlDatabase &db, const QString &table, const zem::SlipKey &key,
    std::optional<qint32> &state)
{
    QVariantList values;
    const QString where = zem::keyConditions("Wct", key, values);
    // Cleared first, so that a key without a row leaves it empty, which callers tell apart from a
    // row marked 0.
    state.reset();
    qint32 count = 0;
    return zem::forEachRow(db, " Select  WctSss9  From    " + table + " " + where, values, count,
        [&state](const QSqlQuery &row) {
            state = VarToLng2(row.value(0));
            return true;
        });
}

} // namespace

bool zem::sharedCopiesReachable()
{
    return OnOffLineSel == 1 && !mainSharesLocal();
}

ZEM_SLIP_FAMILY_WRITERS(Wat, heldHeads, "WatGodsCs", gWatChitCs, gWatGodsCs)

bool DbTemChitInsert()
{
    // An undated head counts as success with nothing inserted.
    const ChitHead &head = gWatChitCs;
    return !zem::hasSlipDate(head.Year, head.Mon, head.Day)
        || zem::insertStoreRow(MainCn, "TemChit", head);
}

bool DbTemGodsInsert()
{
    // The shared key includes the checkout number, so each inserted line takes PosNo from the head
    // as well as the slip number.
    return zem::insertLineSlots(MainCn, "TemGods", gWatGodsCs, gWatChitCs.ChtNo, zem::isDatedLine,
        {{"WcgPosNo", gWatChitCs.PosNo}});
}

bool DbWatChitDelete(qint32 year, qint32 month, qint32 day, qint32 chtNo)
{
    return deleteHeldRows(heldHeads, "Wct", {year, month, day, chtNo});
}

bool DbWatGodsDelete(qint32 year, qint32 month, qint32 day, qint32 chtNo)
{
    return deleteHeldRows("WatGodsCs", "Wcg", {year, month, day, chtNo});
}

bool DbWatChitBdlMark(
    const QString &date, qint32 chtNo, const QString &deliveryDate, qint32 deliveryNo)
{
    return zem::markSlipDelivered(heldHeads, date, chtNo, deliveryDate, deliveryNo);
}

bool zem::storeHeldSlip(bool withSharedCopy, bool *sharedCopyWritten)
{
    // Set before anything can fail, so that every early return reports no shared copy.
    if (sharedCopyWritten)
        *sharedCopyWritten = false;
    QSqlDatabase local = PosCn;
    if (!local.transaction()) {
        qWarning("slip store: no local transaction for the held slip");
        return false;
    }
    // The head must go first: its insert settles the number that the lines and the shared copy
    // then use.
    if (!DbWatChitInsert() || !DbWatGodsInsert()) {
        local.rollback();
        return false;
    }
    // Off-line the main connection is the local database itself: no shared copy.
    if (withSharedCopy && OnOffLineSel == 1 && !mainSharesLocal()) {
        const bool written = writeSharedCopy();
        if (sharedCopyWritten)
            *sharedCopyWritten = written;
    }
    if (local.commit())
        return true;
    local.rollback();
    return false;
}

zem::HeldTake zem::takeOwnHeldSlip(qint32 year, qint32 month, qint32 day, qint32 chtNo)
{
    std::optional<qint32> local;
    if (!readHeldState(PosCn, heldHeads, {year, month, day, chtNo}, local))
        return HeldTake::Failed;
    if (!local)
        return HeldTake::Free; // the read finds nothing either
    // A local mark of 1 ends the attempt before the main database is asked.
    if (*local == 1)
        return HeldTake::Refused;
    // Its shared copy set aside, the slip of that key on the main database is another
    // program's: it is left as it is.
    bool aside = false;
    if (!heldCopySetAside(year, month, day, giSetPosNo, chtNo, aside))
        return HeldTake::Failed;
    if (aside)
        return HeldTake::Free;
    // The slip is from this checkout's own list, so its shared copy is looked up under giSetPosNo.
    return takeSharedHeldSlip(year, month, day, giSetPosNo, chtNo);
}

// The update counts a null mark as open. Without COALESCE, a null mark would not satisfy <>1, no
// row would change, and an open slip would come back as Refused.
zem::HeldTake zem::takeSharedHeldSlip(
    qint32 year, qint32 month, qint32 day, qint32 posNo, qint32 chtNo)
{
    if (!sharedCopiesReachable())
        return HeldTake::Free;
    // SlipKey takes the slip number before the checkout number, the reverse of this function's
    // parameters.
    const SlipKey key {year, month, day, chtNo, posNo};
    QVariantList values;
    const QString where = keyConditions("Wct", key, values);
    const LockWaitScope bounded(MainCn, timings().busyWaitMs);
    // The row is locked by the first update; a second one waits and then finds it marked.
    if (!runWrite(MainCn,
            " Update  TemChit Set          WctSss9=1 " + where
                + "   And   COALESCE(WctSss9, 0)<>1 ",
            values))
        return HeldTake::Failed;
    // Of two checkouts after the same open slip, the first changes 1 row and gets Marked; the
    // second changes 0 rows and goes on to the read below.
    if (giRecordsAffected == 1)
        return HeldTake::Marked;
    // No changed row means either a slip already marked or no such slip. The read tells them
    // apart: a row found gives Refused, none gives Free.
    std::optional<qint32> shared;
    if (!readHeldState(MainCn, "TemChit", key, shared))
        return HeldTake::Failed;
    return shared ? HeldTake::Refused : HeldTake::Free;
}

bool zem::releaseSharedHeldSlip(qint32 year, qint32 month, qint32 day, qint32 posNo, qint32 chtNo)
{
    if (!sharedCopiesReachable())
        return false;
    QVariantList values;
    const QString where = keyConditions("Wct", {year, month, day, chtNo, posNo}, values);
    const LockWaitScope bounded(MainCn, timings().busyWaitMs);
    // Only a mark of 1 is lifted. A slip that is already open changes no row and still gives true,
    // as the result only says that the statement ran.
    return runWrite(
        MainCn, " Update  TemChit Set          WctSss9=0 " + where + "   And   WctSss9=1 ", values)
        .ok;
}

// Makes no check of sharedCopiesReachable, so the caller must know that MainCn is the main
// database.
bool zem::markSharedHeldSlip(
    qint32 year, qint32 month, qint32 day, qint32 posNo, qint32 chtNo, qint32 mark)
{
    // The mark goes in first because its placeholder stands before those of the Where text, whose
    // values keyConditions appends.
    QVariantList values {mark};
    const QString where = keyConditions("Wct", {year, month, day, chtNo, posNo}, values);
    return runWrite(MainCn, " Update  TemChit Set          WctSss9=? " + where, values).ok;
}

namespace {

zem::PaymentHeldCopy &heldCopyOfPayment()
{
    static zem::PaymentHeldCopy copy;
    return copy;
}

void forgetPaymentHeldCopy()
{
    // Both values describe the same sale, so they are cleared together.
    heldCopyOfPayment() = {};
    zem::takenHeldSlip().reset();
}
ZEM_MODULE_RESET(forgetPaymentHeldCopy);

} // namespace

void zem::setPaymentHeldCopy(const QString &date, qint32 no)
{
    heldCopyOfPayment() = {date, no};
}

const zem::PaymentHeldCopy &zem::paymentHeldCopy()
{
    return heldCopyOfPayment();
}

std::optional<zem::TakenHeldSlip> &zem::takenHeldSlip()
{
    static std::optional<TakenHeldSlip> taken;
    return taken;
}

namespace {

// What ZroWatCs holds of each kind.
constexpr qint32 RecoveryHeldCopy = 1;
// The kind is stored in the row: takeRecoveryHeldSlips tests for 1 and reads any other kind as a
// taken slip.
constexpr qint32 RecoveryTakenSlip = 2;

// One row shape serves both kinds: a held copy brings its date text and mark 0, a taken slip an
// empty date and mark 1 or 0.
bool keepRecoveryRow(qint32 kind, const zem::SlipKey &key, const QString &date, qint32 posNo,
    qint32 mark)
{
    return zem::runWrite(PosCn,
        " Insert Into ZroWatCs ( ZrwKind, ZrwYear, ZrwMon, ZrwDay, ZrwDate, ZrwPosNo, ZrwChtNo, "
        " ZrwMark ) Values ( ?, ?, ?, ?, ?, ?, ?, ? ) ",
        {kind, key.year, key.month, key.day, date, posNo, key.number, mark})
        .ok;
}

} // namespace

// Writes no row, one or two. With copy number 0 and no taken slip it returns true without touching
// the database.
bool zem::keepRecoveryHeldSlips()
{
    const PaymentHeldCopy &copy = paymentHeldCopy();
    if (copy.no != 0
        && !keepRecoveryRow(RecoveryHeldCopy, slipKeyOfDate(copy.date, copy.no), copy.date,
            giSetPosNo, 0))
        return false;
    const std::optional<TakenHeldSlip> &taken = takenHeldSlip();
    return !taken
        || keepRecoveryRow(RecoveryTakenSlip,
            {taken->year, taken->month, taken->day, taken->chtNo}, QString(), taken->posNo,
            taken->marked ? 1 : 0);
}

bool zem::dropRecoveryHeldSlips()
{
    return runWrite(PosCn, " Delete  From    ZroWatCs ").ok;
}

bool zem::takeRecoveryHeldSlips()
{
    // Read into locals first, so that a failed read leaves the payment's current values as they
    // were.
    PaymentHeldCopy copy;
    std::optional<TakenHeldSlip> taken;
    if (!forEachRow(PosCn,
            " Select  ZrwKind, ZrwYear, ZrwMon, ZrwDay, ZrwDate, ZrwPosNo, ZrwChtNo, ZrwMark "
            " From    ZroWatCs ",
            {}, [&copy, &taken](const QSqlQuery &query) {
                const SqlRow row(query);
                const qint32 number = row.number(QStringLiteral("ZrwChtNo"));
                if (row.number(QStringLiteral("ZrwKind")) == RecoveryHeldCopy) {
                    copy = {row.text(QStringLiteral("ZrwDate")).trimmed(), number};
                } else {
                    // markKept is not stored, so a resumed slip starts with it false.
                    taken = TakenHeldSlip {row.number(QStringLiteral("ZrwYear")),
                        row.number(QStringLiteral("ZrwMon")), row.number(QStringLiteral("ZrwDay")),
                        row.number(QStringLiteral("ZrwPosNo")), number,
                        row.number(QStringLiteral("ZrwMark")) == 1};
                }
                return true;
            }))
        return false;
    // An empty table is no failure: the payment then gets an empty date, number 0 and no taken
    // slip, replacing whatever was set before.
    setPaymentHeldCopy(copy.date, copy.no);
    takenHeldSlip() = taken;
    return true;
}

bool zem::dropRecoveryHeldCopy()
{
    const PaymentHeldCopy &copy = paymentHeldCopy();
    // Number 0 means no held copy, so there is nothing to delete and no transaction is opened.
    if (copy.no == 0)
        return true;
    const SlipKey key = slipKeyOfDate(copy.date, copy.no);
    QSqlDatabase local = PosCn;
    if (!local.transaction())
        return false;
    // Only the row of kind 1 leaves ZroWatCs; a taken slip's row of kind 2 stays. The value in
    // paymentHeldCopy is not changed either.
    if (deleteHeldRows(heldHeads, "Wct", key) && deleteHeldRows("WatGodsCs", "Wcg", key)
        && runWrite(PosCn, " Delete  From    ZroWatCs Where   ZrwKind=? ", {RecoveryHeldCopy})
               .ok
        && local.commit())
        return true;
    local.rollback();
    return false;
}
