#include "heldstore.h"

#include "foundation/connections.h"
#include "foundation/numbers.h"
#include "foundation/resets.h"
#include "foundation/runstate.h"
#include "foundation/settings.h"
#include "foundation/timings.h"
#include "store/slipwrite.h"

namespace {

const QString heldHeads = QStringLiteral("WatChitCs");

bool deleteHeldRows(const QString &table, const QString &prefix, const zem::SlipKey &key)
{
    QVariantList values;
    const QString where = zem::keyConditions(prefix, key, values);
    return zem::runWrite(PosCn, " Delete   From    " + table + " " + where, values).ok;
}

// The shared copy in a transaction of its own on the main connection.
bool writeSharedCopy()
{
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

// The main database holds the shared copies only while on-line; off-line MainCn is the
// local database, which has none.
bool sharedCopiesReachable()
{
    return OnOffLineSel == 1 && !zem::mainSharesLocal();
}

// The held-state mark of the one row of that key, or nothing when there is none.
bool readHeldState(const QSqlDatabase &db, const QString &table, const zem::SlipKey &key,
    std::optional<qint32> &state)
{
    QVariantList values;
    const QString where = zem::keyConditions("Wct", key, values);
    state.reset();
    qint32 count = 0;
    return zem::forEachRow(db, " Select  WctSss9  From    " + table + " " + where, values, count,
        [&state](const QSqlQuery &row) {
            state = VarToLng2(row.value(0));
            return true;
        });
}

} // namespace

ZEM_SLIP_FAMILY_WRITERS(Wat, heldHeads, "WatGodsCs", gWatChitCs, gWatGodsCs)

bool DbTemChitInsert()
{
    const ChitHead &head = gWatChitCs;
    return !zem::hasSlipDate(head.Year, head.Mon, head.Day)
        || zem::insertStoreRow(MainCn, "TemChit", head);
}

bool DbTemGodsInsert()
{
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
    if (sharedCopyWritten)
        *sharedCopyWritten = false;
    QSqlDatabase local = PosCn;
    if (!local.transaction()) {
        qWarning("slip store: no local transaction for the held slip");
        return false;
    }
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
    if (*local == 1)
        return HeldTake::Refused;
    return takeSharedHeldSlip(year, month, day, giSetPosNo, chtNo);
}

zem::HeldTake zem::takeSharedHeldSlip(
    qint32 year, qint32 month, qint32 day, qint32 posNo, qint32 chtNo)
{
    if (!sharedCopiesReachable())
        return HeldTake::Free;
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
    if (giRecordsAffected == 1)
        return HeldTake::Marked;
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
    return runWrite(
        MainCn, " Update  TemChit Set          WctSss9=0 " + where + "   And   WctSss9=1 ", values)
        .ok;
}

bool zem::markSharedHeldSlip(
    qint32 year, qint32 month, qint32 day, qint32 posNo, qint32 chtNo, qint32 mark)
{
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
