#include "records/companies.h"

#include "foundation/connections.h"

#include <array>

namespace {

const auto comCodeTable = std::to_array<zem::RecordField<ComCodeRec>>({
    ZEM_FIELD(ComCodeRec, ComName),
    ZEM_FIELD(ComCodeRec, ComPsn),
    ZEM_FIELD(ComCodeRec, ComSaupNo),
    ZEM_FIELD(ComCodeRec, ComSaupChk),
    ZEM_FIELD(ComCodeRec, ComUptae),
    ZEM_FIELD(ComCodeRec, ComJongmok),
    ZEM_FIELD(ComCodeRec, ComGubun),
    ZEM_FIELD(ComCodeRec, ComPost),
    ZEM_FIELD(ComCodeRec, ComAddr),
    ZEM_FIELD(ComCodeRec, ComTel),
    ZEM_FIELD(ComCodeRec, ComFax),
    ZEM_FIELD(ComCodeRec, ComHomePage),
    ZEM_FIELD(ComCodeRec, ComEMail),
    ZEM_FIELD(ComCodeRec, ComHp),
    ZEM_FIELD(ComCodeRec, ComBank),
    ZEM_FIELD(ComCodeRec, ComBankNo),
    ZEM_FIELD(ComCodeRec, ComBankPsn),
    ZEM_FIELD(ComCodeRec, ComPrtName),
    ZEM_FIELD(ComCodeRec, ComDay),
    ZEM_FIELD(ComCodeRec, ComBigo1),
    ZEM_FIELD(ComCodeRec, ComBigo2),
});

const auto bsnCodeTable = std::to_array<zem::RecordField<BsnCodeRec>>({
    ZEM_FIELD(BsnCodeRec, BsnNo),
    ZEM_FIELD(BsnCodeRec, BsnSu),
    ZEM_FIELD(BsnCodeRec, BsnMech),
    ZEM_FIELD(BsnCodeRec, BsnSaleSel),
    ZEM_FIELD(BsnCodeRec, BsnStDate),
    ZEM_FIELD(BsnCodeRec, BsnEdDate),
    ZEM_FIELD(BsnCodeRec, BsnYoil),
    ZEM_FIELD(BsnCodeRec, BsnSaleGbn1),
    ZEM_FIELD(BsnCodeRec, BsnSaleGbn2),
    ZEM_FIELD(BsnCodeRec, BsnStTime1),
    ZEM_FIELD(BsnCodeRec, BsnEdTime1),
    ZEM_FIELD(BsnCodeRec, BsnSaleGbn11),
    ZEM_FIELD(BsnCodeRec, BsnSaleGbn12),
    ZEM_FIELD(BsnCodeRec, BsnStTime2),
    ZEM_FIELD(BsnCodeRec, BsnEdTime2),
    ZEM_FIELD(BsnCodeRec, BsnSaleGbn21),
    ZEM_FIELD(BsnCodeRec, BsnSaleGbn22),
    ZEM_FIELD(BsnCodeRec, BsnStTime3),
    ZEM_FIELD(BsnCodeRec, BsnEdTime3),
    ZEM_FIELD(BsnCodeRec, BsnSaleGbn31),
    ZEM_FIELD(BsnCodeRec, BsnSaleGbn32),
    ZEM_FIELD(BsnCodeRec, BsnBigo),
    ZEM_FIELD(BsnCodeRec, BsnGu1),
    ZEM_FIELD(BsnCodeRec, BsnGu2),
    ZEM_FIELD(BsnCodeRec, BsnGu3),
    ZEM_FIELD(BsnCodeRec, BsnGu4),
    ZEM_FIELD(BsnCodeRec, BsnGu5),
});

const auto psnCodeTable = std::to_array<zem::RecordField<PsnCodeRec>>({
    ZEM_FIELD(PsnCodeRec, PcdKey),
    ZEM_FIELD(PsnCodeRec, PcdNo),
    ZEM_FIELD(PsnCodeRec, PcdName),
    ZEM_FIELD(PsnCodeRec, PcdHanja),
    ZEM_FIELD(PsnCodeRec, PcdJumin),
    ZEM_FIELD(PsnCodeRec, PcdJuminChk),
    ZEM_FIELD(PsnCodeRec, PcdEmail),
    ZEM_FIELD(PsnCodeRec, PcdBirthSel),
    ZEM_FIELD(PsnCodeRec, PcdBirth),
    ZEM_FIELD(PsnCodeRec, PcdWife),
    ZEM_FIELD(PsnCodeRec, PcdWifeBirthSel),
    ZEM_FIELD(PsnCodeRec, PcdWifeBirth),
    ZEM_FIELD(PsnCodeRec, PcdMarryDate),
    ZEM_FIELD(PsnCodeRec, PcdBuseo),
    ZEM_FIELD(PsnCodeRec, PcdJickCheck),
    ZEM_FIELD(PsnCodeRec, PcdPost),
    ZEM_FIELD(PsnCodeRec, PcdJuso),
    ZEM_FIELD(PsnCodeRec, PcdOrgJuso),
    ZEM_FIELD(PsnCodeRec, PcdTele1),
    ZEM_FIELD(PsnCodeRec, PcdTele2),
    ZEM_FIELD(PsnCodeRec, PcdMbTele),
    ZEM_FIELD(PsnCodeRec, PcdYcomp),
    ZEM_FIELD(PsnCodeRec, PcdHakryuk),
    ZEM_FIELD(PsnCodeRec, PcdJungong),
    ZEM_FIELD(PsnCodeRec, PcdMyonho),
    ZEM_FIELD(PsnCodeRec, PcdBlood),
    ZEM_FIELD(PsnCodeRec, PcdLive),
    ZEM_FIELD(PsnCodeRec, PcdFamily),
    ZEM_FIELD(PsnCodeRec, PcdCarNumber),
    ZEM_FIELD(PsnCodeRec, PcdSangcha),
    ZEM_FIELD(PsnCodeRec, PcdBank),
    ZEM_FIELD(PsnCodeRec, PcdBankNo),
    ZEM_FIELD(PsnCodeRec, PcdBankPsn),
    ZEM_FIELD(PsnCodeRec, PcdSel1),
    ZEM_FIELD(PsnCodeRec, PcdSel2),
    ZEM_FIELD(PsnCodeRec, PcdSel3),
    ZEM_FIELD(PsnCodeRec, PcdGrubKey),
    ZEM_FIELD(PsnCodeRec, PcdBuru1Key),
    ZEM_FIELD(PsnCodeRec, PcdBuru2Key),
    ZEM_FIELD(PsnCodeRec, PcdBuru3Key),
    ZEM_FIELD(PsnCodeRec, PcdStDate),
    ZEM_FIELD(PsnCodeRec, PcdEdDate),
    ZEM_FIELD(PsnCodeRec, PcdOutBigo),
    ZEM_FIELD(PsnCodeRec, PcdInDate),
    ZEM_FIELD(PsnCodeRec, PcdUpDate),
    ZEM_FIELD(PsnCodeRec, PcdBigo1),
    ZEM_FIELD(PsnCodeRec, PcdBigo2),
    ZEM_FIELD(PsnCodeRec, PcdWrtDate),
    ZEM_FIELD(PsnCodeRec, PcdWrtTime),
    ZEM_FIELD(PsnCodeRec, PcdSss1),
    ZEM_FIELD(PsnCodeRec, PcdSss2),
    ZEM_FIELD(PsnCodeRec, PcdSss3),
    ZEM_FIELD(PsnCodeRec, PcdSss4),
    ZEM_FIELD(PsnCodeRec, PcdSss5),
    ZEM_FIELD(PsnCodeRec, PcdSss6),
    ZEM_FIELD(PsnCodeRec, PcdSss7),
    ZEM_FIELD(PsnCodeRec, PcdSss8),
    ZEM_FIELD(PsnCodeRec, PcdSss9),
    ZEM_FIELD(PsnCodeRec, PcdSss10),
});

const auto extCodeTable = std::to_array<zem::RecordField<ExtCodeRec>>({
    ZEM_FIELD(ExtCodeRec, EcdKey),
    ZEM_FIELD(ExtCodeRec, EcdIO),
    ZEM_FIELD(ExtCodeRec, EcdNo),
    ZEM_FIELD(ExtCodeRec, EcdName),
    ZEM_FIELD(ExtCodeRec, EcdYsIrt),
    ZEM_FIELD(ExtCodeRec, EcdSusu),
    ZEM_FIELD(ExtCodeRec, EcdJata),
    ZEM_FIELD(ExtCodeRec, EcdGrub),
    ZEM_FIELD(ExtCodeRec, EcdSel1),
    ZEM_FIELD(ExtCodeRec, EcdSel2),
    ZEM_FIELD(ExtCodeRec, EcdSel3),
    ZEM_FIELD(ExtCodeRec, EcdBigo),
    ZEM_FIELD(ExtCodeRec, EcdWrtDate),
    ZEM_FIELD(ExtCodeRec, EcdWrtTime),
    ZEM_FIELD(ExtCodeRec, EcdSss1),
    ZEM_FIELD(ExtCodeRec, EcdSss2),
    ZEM_FIELD(ExtCodeRec, EcdSss3),
    ZEM_FIELD(ExtCodeRec, EcdSss4),
    ZEM_FIELD(ExtCodeRec, EcdSss5),
    ZEM_FIELD(ExtCodeRec, EcdSss6),
    ZEM_FIELD(ExtCodeRec, EcdSss7),
    ZEM_FIELD(ExtCodeRec, EcdSss8),
    ZEM_FIELD(ExtCodeRec, EcdSss9),
    ZEM_FIELD(ExtCodeRec, EcdSss10),
});

} // namespace

namespace zem {

std::span<const RecordField<ComCodeRec>> comCodeFields()
{
    return comCodeTable;
}

std::span<const RecordField<BsnCodeRec>> bsnCodeFields()
{
    return bsnCodeTable;
}

std::span<const RecordField<PsnCodeRec>> psnCodeFields()
{
    return psnCodeTable;
}

std::span<const RecordField<ExtCodeRec>> extCodeFields()
{
    return extCodeTable;
}

} // namespace zem

void LoadComCode(qint32 useLocal)
{
    // The table has no key: ordered by its first columns, NULL first as the old
    // server sorted, so every engine keeps the same last row.
    zem::loadRecord(useLocal != 0 ? PosCn : MainCn,
        QStringLiteral("Select * From ComCode Order By ComNo Nulls First, ComName Nulls First"), {},
        comCodeTable, gComCode);
}

void ClearComCode()
{
    gComCode = ComCodeRec();
}

bool LoadBsnCode(qint32 bsnNo)
{
    return zem::loadRecord(MainCn, QStringLiteral("Select * From BsnCode Where BsnNo=?"), {bsnNo},
        bsnCodeTable, gBsnCode);
}

void ClearBsnCode()
{
    gBsnCode = BsnCodeRec();
}

bool LoadPsnCode(Money key, qint32 no)
{
    if (!key.isZero())
        return zem::loadRecord(MainCn, QStringLiteral("Select * From PsnCode Where PcdKey=?"),
            {zem::sqlParam(key)}, psnCodeTable, gPsnCode);
    return zem::loadRecord(MainCn, QStringLiteral("Select * From PsnCode Where PcdNo=?"), {no},
        psnCodeTable, gPsnCode);
}

bool LoadExtCode(Money key, qint32 no)
{
    if (!key.isZero())
        return zem::loadRecord(MainCn,
            QStringLiteral("Select * From ExtCode Where EcdIO=401 "
                           "And EcdKey=?"),
            {zem::sqlParam(key)}, extCodeTable, gExtCode);
    return zem::loadRecord(MainCn,
        QStringLiteral("Select * From ExtCode Where EcdIO=401 And EcdNo=?"), {no}, extCodeTable,
        gExtCode);
}

void ReadComCode(const QSqlQuery &query)
{
    zem::RowReader<ComCodeRec>(query, comCodeTable).read(query, gComCode);
}

void ReadBsnCode(const QSqlQuery &query)
{
    zem::RowReader<BsnCodeRec>(query, bsnCodeTable).read(query, gBsnCode);
}

void ReadPsnCode(const QSqlQuery &query)
{
    zem::RowReader<PsnCodeRec>(query, psnCodeTable).read(query, gPsnCode);
}

void ReadExtCode(const QSqlQuery &query)
{
    zem::RowReader<ExtCodeRec>(query, extCodeTable).read(query, gExtCode);
}
