#include "heldstore.h"

#include "foundation/runstate.h"
#include "store/slipwrite.h"

namespace {

const QString heldHeads = QStringLiteral("WatChitCs");

bool deleteHeldRows(const QString &table, const QString &prefix, const zem::SlipKey &key)
{
    QVariantList values;
    const QString where = zem::keyConditions(prefix, key, values);
    return zem::executeWrite(PosCn, " Delete   From    " + table + " " + where, values);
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

} // namespace

ZEM_SLIP_FAMILY_WRITERS(Wat, heldHeads, "WatGodsCs", gWatChitCs, gWatGodsCs)

bool DbTemChitInsert()
{
    const ChitHead &head = gWatChitCs;
    return !zem::hasSlipDate(head.Year, head.Mon, head.Day)
        || zem::insertRow(MainCn, "TemChit", head);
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
