/*
 * Loads partners and their prices from the main database. LoadTrsCode and LoadTrsPris fill the
 * global records, whereas LoadTrsName and LoadTrsBalance read into a local row and pass on just
 * the values they need. Balances come from GetTrsBalance, which leaves its results in globals that
 * are copied out straight after the call.
 */
#include "records/traders.h"

#include "foundation/connections.h"
#include "foundation/runstate.h"
#include "records/stockqueries.h"

ZEM_MASTER_LAYOUT(TrsCodeRec, "TrsCode", ZEM_TRS_CODE_COLUMNS(ZEM_DESCRIBE_COLUMN))
ZEM_MASTER_LAYOUT(TrsPrisRec, "TrsPris", ZEM_TRS_PRIS_COLUMNS(ZEM_DESCRIBE_COLUMN))

zem::Loaded LoadTrsCode(Money key, qint32 number)
{
    // A key other than 0 wins and number is ignored. The reserved keys are left out only in the
    // search by number, so they can still be loaded by key.
    if (!key.isZero())
        return zem::readRows(MainCn,
            QStringLiteral("Select * From TrsCode Where TcdIO=1 And TcdKey=? "
                           "Order By TcdKey"),
            {zem::sqlParam(key)}, gTrsCode);
    return zem::readRows(MainCn,
        QStringLiteral("Select * From TrsCode Where TcdIO=1 "
                       "And TcdKey<>8800000000 And TcdKey<>8800000001 "
                       "And TcdNo=? Order By TcdKey"),
        {number}, gTrsCode);
}

void LoadTrsName(Money key)
{
    // Reset before the query, so a partner that is not found prints as number 0 with an empty name
    // instead of as the previous one.
    giTrsPrtNo = 0;
    gsTrsPrtName.clear();
    TrsCodeRec row;
    if (!zem::loadRows(MainCn, QStringLiteral("Select * From TrsCode Where TcdKey=?"),
            {zem::sqlParam(key)}, row))
        return;
    giTrsPrtNo = row.TcdNo;
    gsTrsPrtName = row.TcdName;
}

bool LoadTrsBalance(
    Money key, qint32 number, qint32 &trsNo, QString &trsName, Money &carry, Money &now)
{
    TrsCodeRec row;
    const bool found = key.isZero()
        ? zem::loadRows(MainCn, QStringLiteral("Select TcdNo, TcdName From TrsCode Where TcdNo=?"),
            {number}, row)
        : zem::loadRows(MainCn, QStringLiteral("Select TcdNo, TcdName From TrsCode Where TcdKey=?"),
            {zem::sqlParam(key)}, row);
    if (found) {
        trsNo = row.TcdNo;
        trsName = row.TcdName;
    }
    const bool read = GetTrsBalance(key, giPanYear, giPanMon, giPanDay);
    // Copied even after a failure: GetTrsBalance zeroes both before it reads, so the caller gets 0
    // and not old figures.
    carry = TmsCarry;
    now = TmsNow;
    return read;
}

zem::Loaded LoadTrsPris(Money trsKey, Money gdsKey)
{
    return zem::readRows(MainCn,
        QStringLiteral("Select * From TrsPris Where TpsTrsKey=? "
                       "And TpsGdsKey=?"),
        {zem::sqlParam(trsKey), zem::sqlParam(gdsKey)}, gTrsPris);
}

void ReadTrsCode(const QSqlQuery &query)
{
    zem::RowReader<TrsCodeRec>(query).read(query, gTrsCode);
}

void ReadTrsPris(const QSqlQuery &query)
{
    zem::RowReader<TrsPrisRec>(query).read(query, gTrsPris);
}

void ClearTrsCode()
{
    gTrsCode = TrsCodeRec();
}

void ClearTrsPris()
{
    gTrsPris = TrsPrisRec();
}
