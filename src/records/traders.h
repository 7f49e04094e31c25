#pragma once

#include "foundation/money.h"
#include "records/masterrow.h"

#include <QString>

#include <span>

// One row of TrsCode, a trading partner attached to a sale.
struct TrsCodeRec
{
    Money TcdKey;
    qint32 TcdIO = 0; // only kind 1 is loaded
    qint32 TcdNo = 0;
    QString TcdName;
    QString TcdPsn;
    QString TcdHanja;
    QString TcdJumin;
    QString TcdJuminChk;
    QString TcdDepyo;
    QString TcdHomePage;
    QString TcdEmail;
    QString TcdUpjong;
    qint32 TcdTax = 0;
    QString TcdBirthSel;
    QString TcdBirth;
    QString TcdSaupNo;
    QString TcdSaupChk;
    QString TcdUpte;
    QString TcdJongmok;
    QString TcdPost;
    QString TcdJuso;
    QString TcdTele1;
    QString TcdTele2;
    QString TcdMbTele;
    QString TcdFax;
    QString TcdHPost;
    QString TcdHJuso;
    QString TcdHTele1;
    QString TcdHTele2;
    QString TcdDamdang;
    QString TcdDamTele;
    QString TcdCompNo;
    QString TcdJangbi;
    qint32 TcdDegree = 0; // status: 0, 91, 92, 99
    Money TcdPanme;
    Money TcdBonusKey;
    Money TcdPrisKey;
    Money TcdKyoljeKey;
    QString TcdBank;
    QString TcdBankNo;
    QString TcdBankPsn;
    QString TcdKyolSel;
    QString TcdJangryo;
    qint32 TcdSugumDay = 0;
    qint32 TcdSugumDcGbn = 0;
    Money TcdSugumDc;
    qint32 TcdSel1 = 0;
    qint32 TcdSel2 = 0; // price level 1..7
    qint32 TcdSel3 = 0;
    Money TcdPsnKey;
    Money TcdGrubKey;
    Money TcdJiyokKey;
    Money TcdUpjongKey;
    Money TcdBuru1Key;
    Money TcdBuru2Key;
    Money TcdBuru3Key;
    QString TcdStDate;
    QString TcdEdDate;
    QString TcdFirst;
    QString TcdLast;
    QString TcdInDate;
    QString TcdUpDate;
    QString TcdBigo1;
    QString TcdBigo2;
    QString TcdWrtDate;
    QString TcdWrtTime;
    qint32 TcdSss1 = 0;
    qint32 TcdSss2 = 0;
    qint32 TcdSss3 = 0;
    qint32 TcdSss4 = 0;
    qint32 TcdSss5 = 0;
    qint32 TcdSss6 = 0;
    qint32 TcdSss7 = 0;
    qint32 TcdSss8 = 0;
    qint32 TcdSss9 = 0;
    qint32 TcdSss10 = 0;
};

// One row of TrsPris: a trading partner's price of one goods item.
struct TrsPrisRec
{
    Money TpsTrsKey;
    Money TpsGdsKey;
    Money TpsMeip1;
    Money TpsMeip2;
    QString TpsMipDate;
    Money TpsMech1;
    Money TpsMech2;
    QString TpsMchDate;
    Money TpsSu;
    qint32 TpsKigan = 0;
    QString TpsBarcode;
    QString TpsBarcdChk;
    QString TpsBigo;
    QString TpsWrtDate;
    QString TpsWrtTime;
    qint32 TpsSss1 = 0;
    qint32 TpsSss2 = 0;
    qint32 TpsSss3 = 0;
    qint32 TpsSss4 = 0;
    qint32 TpsSss5 = 0;
};

inline TrsCodeRec gTrsCode;
inline TrsPrisRec gTrsPris;

// Print fields of one trading partner.
inline qint32 giTrsPrtNo = 0;
inline QString gsTrsPrtName;

class QSqlQuery;

// By key, or by number when key is 0 (never the reserved keys 8800000000 and
// 8800000001); kind 1 only. True when a row was read. Clears nothing.
bool LoadTrsCode(Money key, qint32 number);
void LoadTrsName(Money key);
bool LoadTrsPris(Money trsKey, Money gdsKey);
void ReadTrsCode(const QSqlQuery &query);
void ReadTrsPris(const QSqlQuery &query);
void ClearTrsCode();
void ClearTrsPris();

namespace zem {
std::span<const RecordField<TrsCodeRec>> trsCodeFields();
std::span<const RecordField<TrsPrisRec>> trsPrisFields();
} // namespace zem
