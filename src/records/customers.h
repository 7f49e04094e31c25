#pragma once

#include "foundation/money.h"
#include "records/masterrow.h"

#include <QString>

#include <span>

// One row of CstCode (the table's CcdEMail is the field CcdEmail).
struct CstCodeRec
{
    Money CcdKey;
    Money CcdNo;
    QString CcdName;
    QString CcdBarcode;
    QString CcdBarcdChk;
    qint32 CcdSex = 0;
    qint32 CcdDegree = 0;
    QString CcdJumin;
    QString CcdJuminChk;
    QString CcdBirth;
    QString CcdBirthSel;
    QString CcdPost;
    QString CcdJuso;
    QString CcdTel;
    QString CcdHp;
    QString CcdEmail;
    QString CcdSaupNo;
    QString CcdSaupChk;
    QString CcdUpte;
    QString CcdJongmok;
    QString CcdBank;
    QString CcdBankNo;
    QString CcdBankPsn;
    Money CcdBruKey;
    QString CcdBruName;
    QString CcdLpDate;
    qint32 CcdTCnt = 0;
    Money CcdTPanme;
    Money CcdTJumsu;
    qint32 CcdCnt = 0;
    Money CcdPanme;
    Money CcdJumsu;
    QString CcdInDate;
    QString CcdUpDate;
    Money CcdTrsKey;
    QString CcdBigo;
    qint32 CcdSss1 = 0;
    qint32 CcdSss2 = 0; // use counter: period (4 digits) and count (2 digits)
    qint32 CcdSss3 = 0;
    qint32 CcdSss4 = 0;
    qint32 CcdSss5 = 0; // status: 0 normal, 1 deleted, 2 stopped, 3 on hold
};

inline CstCodeRec gCstCode; // the sale's customer
inline CstCodeRec gCstCodeSave; // the history window's copy of gCstCode
inline CstCodeRec gCstCodeEdit; // registration and edit buffer

// Print fields of one customer.
inline Money gcCstPrtNo;
inline QString gsCstPrtName;
inline QString gsCstPrtJuso;
inline QString gsCstPrtTel;
inline QString gsCstPrtHp;
inline QString gsCstPrtEmail;
inline qint32 giCstPrtDegree = 0;
inline QString gsCstPrtBarcode;
inline QString gsCstPrtPost;
inline QString gsCstPrtBank;

class QSqlQuery;

// By key, or by number when key is 0; true when a row was read. Clears nothing.
bool LoadCstCode(Money key, Money no);
void GetCstPoint(Money key, Money no, Money &custNo, QString &custName, qint32 &grade,
    Money &salesTotal, Money &points);
// True when the use is granted and counted; false when the limit was reached in
// this period or the count could not be stored.
bool StepCstUseCount(Money key, const QString &period, qint32 limit);
void LoadCstPrintInfo(Money key);
// Stores the first 20 bytes of text as the customer's cash-receipt number.
bool UpdateCstBank(Money key, const QString &text);
void LoadCstPanmeJumsu(Money key);
void ReadCstCode(const QSqlQuery &query);
void ClearCstCode();
void ClearCstCodeEdit();

// Registration writes, on the edit buffer and MainCn.
void NextCstNo();
bool CstKeyIsFree();
bool InsertCstCode();
bool UpdateCstCode();

namespace zem {
std::span<const RecordField<CstCodeRec>> cstCodeFields();
}
