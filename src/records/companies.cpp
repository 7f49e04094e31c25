#include "records/companies.h"

#include "foundation/connections.h"

ZEM_MASTER_LAYOUT(ComCodeRec, "ComCode", ZEM_COM_CODE_COLUMNS(ZEM_DESCRIBE_COLUMN))
ZEM_MASTER_LAYOUT(BsnCodeRec, "BsnCode", ZEM_BSN_CODE_COLUMNS(ZEM_DESCRIBE_COLUMN))
ZEM_MASTER_LAYOUT(PsnCodeRec, "PsnCode", ZEM_PSN_CODE_COLUMNS(ZEM_DESCRIBE_COLUMN))
ZEM_MASTER_LAYOUT(ExtCodeRec, "ExtCode", ZEM_EXT_CODE_COLUMNS(ZEM_DESCRIBE_COLUMN))

void LoadComCode(qint32 useLocal)
{
    // The table has no key: ordered by its first columns, NULL first as the old
    // server sorted, so every engine keeps the same last row.
    // No row and a refused read both leave the record empty, as its readers expect of a
    // shop without one; only the refusal is a fault, and receipts print without the header.
    if (zem::readRows(useLocal != 0 ? PosCn : MainCn,
            QStringLiteral("Select * From ComCode Order By ComNo Nulls First, ComName Nulls First"),
            {}, gComCode)
            .refused())
        qWarning("shop record not read: receipts print without the shop's header");
}

void ClearComCode()
{
    gComCode = ComCodeRec();
}

zem::Loaded LoadBsnCode(qint32 bsnNo)
{
    return zem::readRows(
        MainCn, QStringLiteral("Select * From BsnCode Where BsnNo=?"), {bsnNo}, gBsnCode);
}

void ClearBsnCode()
{
    gBsnCode = BsnCodeRec();
}

bool LoadPsnCode(Money key, qint32 no)
{
    if (!key.isZero())
        return zem::loadRows(MainCn, QStringLiteral("Select * From PsnCode Where PcdKey=?"),
            {zem::sqlParam(key)}, gPsnCode);
    return zem::loadRows(
        MainCn, QStringLiteral("Select * From PsnCode Where PcdNo=?"), {no}, gPsnCode);
}

bool LoadExtCode(Money key, qint32 no)
{
    if (!key.isZero())
        return zem::loadRows(MainCn,
            QStringLiteral("Select * From ExtCode Where EcdIO=401 "
                           "And EcdKey=?"),
            {zem::sqlParam(key)}, gExtCode);
    return zem::loadRows(MainCn,
        QStringLiteral("Select * From ExtCode Where EcdIO=401 And EcdNo=?"), {no}, gExtCode);
}

void ReadComCode(const QSqlQuery &query)
{
    zem::RowReader<ComCodeRec>(query).read(query, gComCode);
}

void ReadBsnCode(const QSqlQuery &query)
{
    zem::RowReader<BsnCodeRec>(query).read(query, gBsnCode);
}

void ReadPsnCode(const QSqlQuery &query)
{
    zem::RowReader<PsnCodeRec>(query).read(query, gPsnCode);
}

void ReadExtCode(const QSqlQuery &query)
{
    zem::RowReader<ExtCodeRec>(query).read(query, gExtCode);
}
