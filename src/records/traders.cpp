#include "records/traders.h"

#include "foundation/connections.h"

#include <array>

namespace {

const auto trsCodeTable = std::to_array<zem::RecordField<TrsCodeRec>>({
    ZEM_FIELD(TrsCodeRec, TcdKey),
    ZEM_FIELD(TrsCodeRec, TcdIO),
    ZEM_FIELD(TrsCodeRec, TcdNo),
    ZEM_FIELD(TrsCodeRec, TcdName),
    ZEM_FIELD(TrsCodeRec, TcdPsn),
    ZEM_FIELD(TrsCodeRec, TcdHanja),
    ZEM_FIELD(TrsCodeRec, TcdJumin),
    ZEM_FIELD(TrsCodeRec, TcdJuminChk),
    ZEM_FIELD(TrsCodeRec, TcdDepyo),
    ZEM_FIELD(TrsCodeRec, TcdHomePage),
    ZEM_FIELD(TrsCodeRec, TcdEmail),
    ZEM_FIELD(TrsCodeRec, TcdUpjong),
    ZEM_FIELD(TrsCodeRec, TcdTax),
    ZEM_FIELD(TrsCodeRec, TcdBirthSel),
    ZEM_FIELD(TrsCodeRec, TcdBirth),
    ZEM_FIELD(TrsCodeRec, TcdSaupNo),
    ZEM_FIELD(TrsCodeRec, TcdSaupChk),
    ZEM_FIELD(TrsCodeRec, TcdUpte),
    ZEM_FIELD(TrsCodeRec, TcdJongmok),
    ZEM_FIELD(TrsCodeRec, TcdPost),
    ZEM_FIELD(TrsCodeRec, TcdJuso),
    ZEM_FIELD(TrsCodeRec, TcdTele1),
    ZEM_FIELD(TrsCodeRec, TcdTele2),
    ZEM_FIELD(TrsCodeRec, TcdMbTele),
    ZEM_FIELD(TrsCodeRec, TcdFax),
    ZEM_FIELD(TrsCodeRec, TcdHPost),
    ZEM_FIELD(TrsCodeRec, TcdHJuso),
    ZEM_FIELD(TrsCodeRec, TcdHTele1),
    ZEM_FIELD(TrsCodeRec, TcdHTele2),
    ZEM_FIELD(TrsCodeRec, TcdDamdang),
    ZEM_FIELD(TrsCodeRec, TcdDamTele),
    ZEM_FIELD(TrsCodeRec, TcdCompNo),
    ZEM_FIELD(TrsCodeRec, TcdJangbi),
    ZEM_FIELD(TrsCodeRec, TcdDegree),
    ZEM_FIELD(TrsCodeRec, TcdPanme),
    ZEM_FIELD(TrsCodeRec, TcdBonusKey),
    ZEM_FIELD(TrsCodeRec, TcdPrisKey),
    ZEM_FIELD(TrsCodeRec, TcdKyoljeKey),
    ZEM_FIELD(TrsCodeRec, TcdBank),
    ZEM_FIELD(TrsCodeRec, TcdBankNo),
    ZEM_FIELD(TrsCodeRec, TcdBankPsn),
    ZEM_FIELD(TrsCodeRec, TcdKyolSel),
    ZEM_FIELD(TrsCodeRec, TcdJangryo),
    ZEM_FIELD(TrsCodeRec, TcdSugumDay),
    ZEM_FIELD(TrsCodeRec, TcdSugumDcGbn),
    ZEM_FIELD(TrsCodeRec, TcdSugumDc),
    ZEM_FIELD(TrsCodeRec, TcdSel1),
    ZEM_FIELD(TrsCodeRec, TcdSel2),
    ZEM_FIELD(TrsCodeRec, TcdSel3),
    ZEM_FIELD(TrsCodeRec, TcdPsnKey),
    ZEM_FIELD(TrsCodeRec, TcdGrubKey),
    ZEM_FIELD(TrsCodeRec, TcdJiyokKey),
    ZEM_FIELD(TrsCodeRec, TcdUpjongKey),
    ZEM_FIELD(TrsCodeRec, TcdBuru1Key),
    ZEM_FIELD(TrsCodeRec, TcdBuru2Key),
    ZEM_FIELD(TrsCodeRec, TcdBuru3Key),
    ZEM_FIELD(TrsCodeRec, TcdStDate),
    ZEM_FIELD(TrsCodeRec, TcdEdDate),
    ZEM_FIELD(TrsCodeRec, TcdFirst),
    ZEM_FIELD(TrsCodeRec, TcdLast),
    ZEM_FIELD(TrsCodeRec, TcdInDate),
    ZEM_FIELD(TrsCodeRec, TcdUpDate),
    ZEM_FIELD(TrsCodeRec, TcdBigo1),
    ZEM_FIELD(TrsCodeRec, TcdBigo2),
    ZEM_FIELD(TrsCodeRec, TcdWrtDate),
    ZEM_FIELD(TrsCodeRec, TcdWrtTime),
    ZEM_FIELD(TrsCodeRec, TcdSss1),
    ZEM_FIELD(TrsCodeRec, TcdSss2),
    ZEM_FIELD(TrsCodeRec, TcdSss3),
    ZEM_FIELD(TrsCodeRec, TcdSss4),
    ZEM_FIELD(TrsCodeRec, TcdSss5),
    ZEM_FIELD(TrsCodeRec, TcdSss6),
    ZEM_FIELD(TrsCodeRec, TcdSss7),
    ZEM_FIELD(TrsCodeRec, TcdSss8),
    ZEM_FIELD(TrsCodeRec, TcdSss9),
    ZEM_FIELD(TrsCodeRec, TcdSss10),
});

const auto trsPrisTable = std::to_array<zem::RecordField<TrsPrisRec>>({
    ZEM_FIELD(TrsPrisRec, TpsTrsKey),
    ZEM_FIELD(TrsPrisRec, TpsGdsKey),
    ZEM_FIELD(TrsPrisRec, TpsMeip1),
    ZEM_FIELD(TrsPrisRec, TpsMeip2),
    ZEM_FIELD(TrsPrisRec, TpsMipDate),
    ZEM_FIELD(TrsPrisRec, TpsMech1),
    ZEM_FIELD(TrsPrisRec, TpsMech2),
    ZEM_FIELD(TrsPrisRec, TpsMchDate),
    ZEM_FIELD(TrsPrisRec, TpsSu),
    ZEM_FIELD(TrsPrisRec, TpsKigan),
    ZEM_FIELD(TrsPrisRec, TpsBarcode),
    ZEM_FIELD(TrsPrisRec, TpsBarcdChk),
    ZEM_FIELD(TrsPrisRec, TpsBigo),
    ZEM_FIELD(TrsPrisRec, TpsWrtDate),
    ZEM_FIELD(TrsPrisRec, TpsWrtTime),
    ZEM_FIELD(TrsPrisRec, TpsSss1),
    ZEM_FIELD(TrsPrisRec, TpsSss2),
    ZEM_FIELD(TrsPrisRec, TpsSss3),
    ZEM_FIELD(TrsPrisRec, TpsSss4),
    ZEM_FIELD(TrsPrisRec, TpsSss5),
});

} // namespace

namespace zem {

std::span<const RecordField<TrsCodeRec>> trsCodeFields()
{
    return trsCodeTable;
}

std::span<const RecordField<TrsPrisRec>> trsPrisFields()
{
    return trsPrisTable;
}

} // namespace zem

bool LoadTrsCode(Money key, qint32 number)
{
    if (!key.isZero())
        return zem::loadRecord(MainCn,
            QStringLiteral("Select * From TrsCode Where TcdIO=1 And TcdKey=? "
                           "Order By TcdKey"),
            {zem::sqlParam(key)}, trsCodeTable, gTrsCode);
    return zem::loadRecord(MainCn,
        QStringLiteral("Select * From TrsCode Where TcdIO=1 "
                       "And TcdKey<>8800000000 And TcdKey<>8800000001 "
                       "And TcdNo=? Order By TcdKey"),
        {number}, trsCodeTable, gTrsCode);
}

void LoadTrsName(Money key)
{
    giTrsPrtNo = 0;
    gsTrsPrtName.clear();
    TrsCodeRec row;
    if (!zem::loadRecord(MainCn, QStringLiteral("Select * From TrsCode Where TcdKey=?"),
            {zem::sqlParam(key)}, trsCodeTable, row))
        return;
    giTrsPrtNo = row.TcdNo;
    gsTrsPrtName = row.TcdName;
}

bool LoadTrsPris(Money trsKey, Money gdsKey)
{
    return zem::loadRecord(MainCn,
        QStringLiteral("Select * From TrsPris Where TpsTrsKey=? "
                       "And TpsGdsKey=?"),
        {zem::sqlParam(trsKey), zem::sqlParam(gdsKey)}, trsPrisTable, gTrsPris);
}

void ReadTrsCode(const QSqlQuery &query)
{
    zem::RowReader<TrsCodeRec>(query, trsCodeTable).read(query, gTrsCode);
}

void ReadTrsPris(const QSqlQuery &query)
{
    zem::RowReader<TrsPrisRec>(query, trsPrisTable).read(query, gTrsPris);
}

void ClearTrsCode()
{
    gTrsCode = TrsCodeRec();
}

void ClearTrsPris()
{
    gTrsPris = TrsPrisRec();
}
