#pragma once

#include "foundation/money.h"
#include "records/masterrow.h"

#include <QString>

#include <span>

// One row of GdsCode. The field order differs from the table's in places; every
// read and write goes by column name, so that never reaches the database.
struct GdsCodeRec
{
    Money GcdKey;
    Money GcdNo;
    QString GcdName;
    QString GcdKyg;
    QString GcdDanwi;
    Money GcdJung;
    QString GcdLabel;
    QString GcdBarcode;
    QString GcdBarcdChk;
    QString GcdBoxBarcode;
    QString GcdBoxBarcdChk;
    QString GcdMBoxBarcode;
    QString GcdMBoxBarcdChk;
    QString GcdBBoxBarcode;
    QString GcdBBoxBarcdChk;
    Money GcdBoxSu;
    Money GcdMBoxSu;
    Money GcdBBoxSu;
    qint32 GcdBoxChk = 0;
    qint32 GcdMBoxChk = 0;
    qint32 GcdBBoxChk = 0;
    QString GcdCompNo;
    QString GcdPBoxNo;
    qint32 GcdPBoxSel = 0;
    Money GcdMeip;
    Money GcdDanga;
    Money GcdMeip2;
    Money GcdDanga2;
    Money GcdMeip3;
    Money GcdDanga3;
    Money GcdBoxDanga;
    Money GcdMBoxDanga;
    Money GcdBBoxDanga;
    qint32 GcdSaleDGSel = 0;
    Money GcdSaleDanga;
    qint32 GcdTax = 0;
    qint32 GcdZTax = 0;
    Money GcdYsIrt;
    Money GcdMech;
    Money GcdMech2;
    Money GcdMech3;
    Money GcdBoxMech;
    Money GcdMBoxMech;
    Money GcdBBoxMech;
    Money GcdSpMech;
    Money GcdSpMech2;
    Money GcdSpMech3;
    Money GcdSome;
    Money GcdSome2;
    qint32 GcdMulryu = 0;
    Money GcdAvJego;
    Money GcdAvBank;
    Money GcdAvMejang;
    qint32 GcdSel1 = 0;
    qint32 GcdSel2 = 0;
    qint32 GcdSel3 = 0;
    qint32 GcdPSel1 = 0;
    qint32 GcdPSel2 = 0;
    qint32 GcdPSel3 = 0;
    qint32 GcdPSel4 = 0;
    qint32 GcdCmsSu = 0;
    Money GcdMeipKey;
    Money GcdJejoKey;
    Money GcdBmn1Key;
    Money GcdBmn2Key;
    Money GcdBmn3Key;
    Money GcdLocateKey;
    Money GcdManageKey;
    Money GcdBankKey;
    QString GcdStDate;
    QString GcdEdDate;
    QString GcdInDate;
    QString GcdUpDate;
    qint32 GcdSaleSel = 0;
    QString GcdStDtSale;
    QString GcdEdDtSale;
    qint32 GcdSaleGbn1 = 0;
    qint32 GcdSaleGbn2 = 0;
    QString GcdStTmSale1;
    QString GcdEdTmSale1;
    qint32 GcdSaleGbn11 = 0;
    qint32 GcdSaleGbn12 = 0;
    QString GcdStTmSale2;
    QString GcdEdTmSale2;
    qint32 GcdSaleGbn21 = 0;
    qint32 GcdSaleGbn22 = 0;
    QString GcdStTmSale3;
    QString GcdEdTmSale3;
    qint32 GcdSaleGbn31 = 0;
    qint32 GcdSaleGbn32 = 0;
    Money GcdSalega;
    Money GcdBoxSalega;
    Money GcdMBoxSalega;
    Money GcdBBoxSalega;
    Money GcdGongBng;
    QString GcdFirstIn;
    QString GcdFirstOut;
    QString GcdLastIn;
    QString GcdLastOut;
    QString GcdLastMiChg;
    QString GcdLastMcChg;
    QString GcdWrtDate;
    QString GcdWrtTime;
    QString GcdBigo1;
    QString GcdBigo2;
    qint32 GcdSss1 = 0;
    qint32 GcdSss2 = 0;
    qint32 GcdSss3 = 0;
    qint32 GcdSss4 = 0;
    qint32 GcdSss5 = 0;
    qint32 GcdSss6 = 0;
    qint32 GcdSss7 = 0;
    qint32 GcdSss8 = 0;
    qint32 GcdSss9 = 0;
    qint32 GcdSss10 = 0;
};

struct GdsAbcdRec
{
    Money GabKey;
    QString GabDegree;
    Money GabOdr1;
    Money GabOdr2;
    Money GabPSu;
    Money GabPGum;
    Money GabPIik;
    qint32 GabSss1 = 0;
    qint32 GabSss2 = 0;
    qint32 GabSss3 = 0;
    qint32 GabSss4 = 0;
    qint32 GabSss5 = 0;
};

struct BssCodeRec
{
    qint32 BssNo = 0;
    Money BssNo2;
};

inline GdsCodeRec gGdsCode; // goods item of the last load
inline GdsCodeRec gGdsCodeEdit; // registration and edit buffer
inline GdsAbcdRec gGdsAbcd;
inline BssCodeRec gBssCode;
inline Money gcGdsSaleMech; // sale price chosen for the loaded goods item

// Loads by key, or by goods number when key is 0; true when a row was read.
// Clears nothing first: callers clear the records they rely on.
bool LoadGdsCode(Money key, Money no);
void ClearGdsCode();
void ClearGdsCodeEdit();
void ClearGdsAbcd();
void ClearBssCode();

// Registration writes, on the edit buffer and MainCn.
void NextGdsNo();
bool GdsKeyIsFree();
bool InsertGdsCode();
bool UpdateGdsCode();

namespace zem {

std::span<const RecordField<GdsCodeRec>> gdsCodeFields();
std::span<const RecordField<GdsAbcdRec>> gdsAbcdFields();
std::span<const RecordField<BssCodeRec>> bssCodeFields();

// Smallest goods number at or above no whose three groups (digits 1-3, 4-6 and
// 7-10 of ten) are none all zeros; 0 when there is none up to 9999999999.
Money admissibleGdsNo(Money no);

} // namespace zem
