#pragma once

#include "foundation/money.h"
#include "records/masterrow.h"

#include <QString>

#include <span>

// The shop's own company row (the table's ComNo is not held).
struct ComCodeRec
{
    QString ComName;
    QString ComPsn;
    QString ComSaupNo;
    QString ComSaupChk;
    QString ComUptae;
    QString ComJongmok;
    QString ComGubun;
    QString ComPost;
    QString ComAddr;
    QString ComTel;
    QString ComFax;
    QString ComHomePage;
    QString ComEMail;
    QString ComHp;
    QString ComBank;
    QString ComBankNo;
    QString ComBankPsn;
    QString ComPrtName;
    QString ComDay;
    QString ComBigo1;
    QString ComBigo2;
};

// A bundle-sale offer.
struct BsnCodeRec
{
    qint32 BsnNo = 0; // 0: no offer in force
    qint32 BsnSu = 0;
    Money BsnMech;
    qint32 BsnSaleSel = 0; // 9 switches the offer off
    QString BsnStDate;
    QString BsnEdDate;
    qint32 BsnYoil = 0; // 0 every day, 1 Monday .. 7 Sunday
    qint32 BsnSaleGbn1 = 0;
    qint32 BsnSaleGbn2 = 0;
    QString BsnStTime1;
    QString BsnEdTime1;
    qint32 BsnSaleGbn11 = 0;
    qint32 BsnSaleGbn12 = 0;
    QString BsnStTime2;
    QString BsnEdTime2;
    qint32 BsnSaleGbn21 = 0;
    qint32 BsnSaleGbn22 = 0;
    QString BsnStTime3;
    QString BsnEdTime3;
    qint32 BsnSaleGbn31 = 0;
    qint32 BsnSaleGbn32 = 0;
    QString BsnBigo;
    QString BsnGu1;
    QString BsnGu2;
    QString BsnGu3;
    QString BsnGu4;
    QString BsnGu5;
};

// A staff member.
struct PsnCodeRec
{
    Money PcdKey;
    qint32 PcdNo = 0;
    QString PcdName;
    QString PcdHanja;
    QString PcdJumin;
    QString PcdJuminChk;
    QString PcdEmail;
    QString PcdBirthSel;
    QString PcdBirth;
    QString PcdWife;
    QString PcdWifeBirthSel;
    QString PcdWifeBirth;
    QString PcdMarryDate;
    QString PcdBuseo;
    QString PcdJickCheck;
    QString PcdPost;
    QString PcdJuso;
    QString PcdOrgJuso;
    QString PcdTele1;
    QString PcdTele2;
    QString PcdMbTele;
    QString PcdYcomp;
    QString PcdHakryuk;
    QString PcdJungong;
    QString PcdMyonho;
    QString PcdBlood;
    QString PcdLive;
    qint32 PcdFamily = 0;
    QString PcdCarNumber;
    qint32 PcdSangcha = 0;
    QString PcdBank;
    QString PcdBankNo;
    QString PcdBankPsn;
    qint32 PcdSel1 = 0;
    qint32 PcdSel2 = 0;
    qint32 PcdSel3 = 0;
    Money PcdGrubKey;
    Money PcdBuru1Key;
    Money PcdBuru2Key;
    Money PcdBuru3Key;
    QString PcdStDate;
    QString PcdEdDate;
    QString PcdOutBigo;
    QString PcdInDate;
    QString PcdUpDate;
    QString PcdBigo1;
    QString PcdBigo2;
    QString PcdWrtDate;
    QString PcdWrtTime;
    qint32 PcdSss1 = 0;
    qint32 PcdSss2 = 0;
    qint32 PcdSss3 = 0;
    qint32 PcdSss4 = 0;
    qint32 PcdSss5 = 0;
    qint32 PcdSss6 = 0;
    qint32 PcdSss7 = 0;
    qint32 PcdSss8 = 0;
    qint32 PcdSss9 = 0;
    qint32 PcdSss10 = 0;
};

// An outside party; the checkout reads only class 401, the card companies.
struct ExtCodeRec
{
    Money EcdKey;
    qint32 EcdIO = 0;
    Money EcdNo;
    QString EcdName;
    Money EcdYsIrt;
    Money EcdSusu;
    qint32 EcdJata = 0;
    qint32 EcdGrub = 0;
    qint32 EcdSel1 = 0;
    qint32 EcdSel2 = 0;
    qint32 EcdSel3 = 0;
    QString EcdBigo;
    QString EcdWrtDate;
    QString EcdWrtTime;
    qint32 EcdSss1 = 0;
    qint32 EcdSss2 = 0;
    qint32 EcdSss3 = 0;
    qint32 EcdSss4 = 0;
    qint32 EcdSss5 = 0;
    qint32 EcdSss6 = 0;
    qint32 EcdSss7 = 0;
    qint32 EcdSss8 = 0;
    qint32 EcdSss9 = 0;
    qint32 EcdSss10 = 0;
};

inline ComCodeRec gComCode;
inline BsnCodeRec gBsnCode;
inline PsnCodeRec gPsnCode;
inline ExtCodeRec gExtCode;

class QSqlQuery;

// Loaders clear nothing first; with several rows the last one read stays.
void LoadComCode(qint32 useLocal);
void ClearComCode();
bool LoadBsnCode(qint32 bsnNo);
void ClearBsnCode();
bool LoadPsnCode(Money key, qint32 no);
bool LoadExtCode(Money key, qint32 no);
void ReadComCode(const QSqlQuery &query);
void ReadBsnCode(const QSqlQuery &query);
void ReadPsnCode(const QSqlQuery &query);
void ReadExtCode(const QSqlQuery &query);

namespace zem {
std::span<const RecordField<ComCodeRec>> comCodeFields();
std::span<const RecordField<BsnCodeRec>> bsnCodeFields();
std::span<const RecordField<PsnCodeRec>> psnCodeFields();
std::span<const RecordField<ExtCodeRec>> extCodeFields();
} // namespace zem
