#pragma once

#include "foundation/money.h"

#include <QString>
#include <QtGlobal>

// Shop-wide settings in the table ZemRegistry (selector 0), and per-POS copies of the
// per-POS settings in ZemKorea (any other selector), both through MainCn, one row per
// key. A key without a row reads as 0 or "". A failing statement sets LastErrMark to "?"
// and gives 0 or ""; a failing write leaves the table as it was and returns false.

qint32 RegGetInt(const QString &key, qint32 selector);
QString RegGetChar(const QString &key, qint32 selector);
QString RegGetText(const QString &key, qint32 selector);
[[nodiscard]] bool RegSetInt(const QString &key, qint32 value, qint32 selector);
[[nodiscard]] bool RegSetChar(
    const QString &key, const QString &value, qint32 selector); // 50 bytes, no quotes
[[nodiscard]] bool RegSetText(const QString &key, const QString &value, qint32 selector);

// Loads the variables below once, at the main window's first activation.
void GetSetupShop();
// Reloads the sale day, the receipt texts and the points schedule (one-second timer).
void GetSetupPrnCst();
// Row 1 of SleDate into the Sld variables; without that row they keep their values.
void GetSetupSaleDay();

// Per-POS copy of this POS's settings, each key under the POS number as prefix ("3").
// The remembered log-on password is never copied: its row is written empty.
[[nodiscard]] bool SetupBackupSave(const QString &prefix);
// Takes a copy back into the per-POS setting variables (the password stays as it is).
// A number without a copy (no version row) changes nothing and sets LastErrMark to "?".
// False when nothing was taken.
[[nodiscard]] bool SetupBackupLoad(const QString &prefix);
// Blanks every row of a copy; missing rows are created empty.
[[nodiscard]] bool SetupBackupClear(const QString &prefix);

namespace zem {

// The version text a copy is stamped with, also shown in the main window's caption.
inline const QString ProgramVersionText = QStringLiteral("Ver 2021.10.20");

// Puts every variable below back to 0 or "" (start of the run, tests).
void resetShopSettings();

} // namespace zem

// Read once by GetSetupShop, in this order.
inline qint32 Hanulshop2 = 0;
inline qint32 Hanulshop3 = 0;
inline qint32 Hanulshop4 = 0; // 1: no in-house use at payment
inline qint32 Hanulshop5 = 0; // not 0: no credit sale
inline qint32 Hanulshop6 = 0; // 1: no own gift certificates
inline qint32 Hanulshop7 = 0; // 1: no other companies' gift certificates
inline qint32 Hanulshop8 = 0; // not 0: no points from a receipt
inline qint32 Hanulshop9 = 0; // not 0: no payment of a recalled credit-sale slip
inline qint32 PosGdsUpdate = 0; // 0: goods and customer editing allowed (on-line)
inline qint32 PosGdsDangaNot = 0; // 1: unit price masked in goods editing
inline qint32 PosGdsDanga = 0;
inline qint32 PosHabMove = 0;
inline qint32 PosJulGumSize1 = 0; // scale barcode of prefix n: not 0 four-digit goods number
inline qint32 PosJulGumSize2 = 0;
inline qint32 PosJulGumSize3 = 0;
inline qint32 PosJulGumSize4 = 0;
inline qint32 PosJulGumSize5 = 0;
inline qint32 PosJulGumSize6 = 0;
inline qint32 PosJulRound = 0; // scale amount: 0 cuts the won digit, else adds 4 first
inline qint32 PosDateChange = 0;
inline qint32 PosPanmeDelYear = 0;
inline qint32 PosPanmeDelMon = 0;
inline qint32 PosCstJumsuUp = 0;
inline qint32 PosCstDisplayNot = 0;
inline qint32 PosCstPrintNot = 0;
inline qint32 PosCstJumsu = 0; // sale amount per point, without card (0 counts as 1000)
inline qint32 PosCstJumsu2 = 0; // sale amount per point, by card (0 counts as 1000)
inline qint32 PosCstJumsuPoint = 0; // points multiplier (0 counts as 1)
inline qint32 PosBnsMoneyPointSel = 0;
inline Money PosBnsMoneyPoint; // change credited as points; 0 switches it off
inline qint32 PosBnsMnySel = 0;
inline qint32 PosBnsJumsu = 0;
inline qint32 PosBnsGum = 0;
inline qint32 PosBnsMoney = 0;
inline qint32 ZemSetCstIrt = 0; // points rounding: 0 adds 0.9, 1 adds 0.5
inline qint32 PosCstPanPrt = 0;
inline qint32 PosCstCard = 0; // 1: no points on a sale with a card payment
inline qint32 PosGdsBnsPoint = 0; // 1: goods bonus points count
inline qint32 PosBnsOisangCard = 0;
inline qint32 PosBnsMoneyCard = 0;
inline qint32 PosBnsSangpumJa = 0; // 1: own gift certificates earn no points
inline qint32 PosBnsSangpumTa = 0; // 1: other companies' gift certificates earn no points
inline qint32 PosBnsOisangNot = 0;
inline qint32 PosWriteSpeed = 0;
inline qint32 PosPrnFreeze = 0;
inline qint32 PosCardFreeze = 0;
inline qint32 PosCardCnt = 0;
inline qint32 ZemPosPrtCount = 0;
inline qint32 ZemPosPrtSize = 0;
inline qint32 PosMechDisp = 0;
inline qint32 PosDcPrint = 0;
inline qint32 PosPrtTjumsu = 0;
inline qint32 PosChitNoSeq = 0;
inline qint32 MoneyTelAutoNot = 0;
inline Money PosBnsMoneyLow; // smallest amount of points a customer may use

// Sale day: row 1 of SleDate and the state worked out from it by GetSetupPrnCst.
inline qint32 SldSaleSel = 0; // 9: no sale day
inline QString SldStDate; // "yyyymmdd"
inline QString SldEdDate;
inline qint32 SldSaleGbn1 = 0;
inline qint32 SldSaleGbn2 = 0;
inline qint32 giSaleDayOn = 0; // 1 while the business date lies in the period
inline QString gsSaleDayText; // "yyyy-mm-dd~yyyy-mm-dd", "" when both dates are 0

// Reloaded by GetSetupPrnCst, in this order.
inline QString PosPrnHead1; // receipt header lines
inline QString PosPrnHead2;
inline QString PosPrnHead3;
inline QString PosPrnMsg1; // receipt footer lines
inline QString PosPrnMsg2;
inline QString PosPrnMsg3;
inline QString PosPrnMsg4;
inline QString PosPrnMsg5;

// Points premium by date, weekday, amount and time of day.
inline qint32 PosCstJumSel = 0; // 1: the schedule is in force
inline QString PosCstJumDate; // start "yyyymmdd" in the first eight, end in the last eight
inline QString PosCstJumYoil; // seven flags, Sunday first
inline qint32 PosCstJumMul = 0;
inline qint32 PosCstJumGumD1 = 0;
inline qint32 PosCstJumGumD2 = 0;
inline qint32 PosCstJumGumD3 = 0;
inline qint32 PosCstJumMulD1 = 0;
inline qint32 PosCstJumMulD2 = 0;
inline qint32 PosCstJumMulD3 = 0;
inline QString PosCstJumTime1; // start "hhmm" in the first four, end in the last four
inline qint32 PosCstJumMul1 = 0;
inline qint32 PosCstJumGumT11 = 0;
inline qint32 PosCstJumGumT12 = 0;
inline qint32 PosCstJumGumT13 = 0;
inline qint32 PosCstJumMulT11 = 0;
inline qint32 PosCstJumMulT12 = 0;
inline qint32 PosCstJumMulT13 = 0;
inline QString PosCstJumTime2;
inline qint32 PosCstJumMul2 = 0;
inline qint32 PosCstJumGumT21 = 0;
inline qint32 PosCstJumGumT22 = 0;
inline qint32 PosCstJumGumT23 = 0;
inline qint32 PosCstJumMulT21 = 0;
inline qint32 PosCstJumMulT22 = 0;
inline qint32 PosCstJumMulT23 = 0;
inline QString PosCstJumTime3;
inline qint32 PosCstJumMul3 = 0;
inline qint32 PosCstJumGumT31 = 0;
inline qint32 PosCstJumGumT32 = 0;
inline qint32 PosCstJumGumT33 = 0;
inline qint32 PosCstJumMulT31 = 0;
inline qint32 PosCstJumMulT32 = 0;
inline qint32 PosCstJumMulT33 = 0;

// Point-up rules 00 to 04: Selt 1 switches the rule on, Multi extra points in percent,
// Add fixed extra points, Cnt a figure applied with the sale's month and day.
inline qint32 PosCstPointUpSelt00 = 0;
inline qint32 PosCstPointUpMulti00 = 0;
inline qint32 PosCstPointUpAdd00 = 0;
inline qint32 PosCstPointUpCnt00 = 0;
inline qint32 PosCstPointUpSelt01 = 0;
inline qint32 PosCstPointUpMulti01 = 0;
inline qint32 PosCstPointUpAdd01 = 0;
inline qint32 PosCstPointUpCnt01 = 0;
inline qint32 PosCstPointUpSelt02 = 0;
inline qint32 PosCstPointUpMulti02 = 0;
inline qint32 PosCstPointUpAdd02 = 0;
inline qint32 PosCstPointUpCnt02 = 0;
inline qint32 PosCstPointUpSelt03 = 0;
inline qint32 PosCstPointUpMulti03 = 0;
inline qint32 PosCstPointUpAdd03 = 0;
inline qint32 PosCstPointUpCnt03 = 0;
inline qint32 PosCstPointUpSelt04 = 0;
inline qint32 PosCstPointUpMulti04 = 0;
inline qint32 PosCstPointUpAdd04 = 0;
inline qint32 PosCstPointUpCnt04 = 0;
