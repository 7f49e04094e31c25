#pragma once

#include "foundation/money.h"

#include <QString>
#include <QtGlobal>

// Shop-wide settings read from ZemRegistry, one variable per key, named like the
// key. A key without a row reads as 0 or "". Only the keys the sale engine reads
// so far are declared here; the loaders add the rest.

// Sale-day promotion state, worked out from SleDate against the business date.
inline qint32 giSaleDayOn = 0;
inline QString gsSaleDayText;

// Customer points.
inline qint32 PosGdsBnsPoint = 0;
inline qint32 PosBnsSangpumJa = 0;
inline qint32 PosBnsSangpumTa = 0;
inline qint32 PosCstJumsu = 0;
inline qint32 PosCstJumsu2 = 0;
inline qint32 PosCstJumsuPoint = 0;
inline qint32 PosBnsMoneyCard = 0;
inline qint32 ZemSetCstIrt = 0;
inline qint32 PosCstCard = 0;
inline qint32 PosBnsGum = 0;
inline qint32 PosBnsJumsu = 0;
inline qint32 PosBnsMoney = 0;
inline Money PosBnsMoneyPoint;

// Points premium by date, weekday, amount and time of day.
inline qint32 PosCstJumSel = 0;
inline QString PosCstJumDate;
inline QString PosCstJumYoil;
inline qint32 PosCstJumMul = 0;
inline qint32 PosCstJumGumD1 = 0;
inline qint32 PosCstJumGumD2 = 0;
inline qint32 PosCstJumGumD3 = 0;
inline qint32 PosCstJumMulD1 = 0;
inline qint32 PosCstJumMulD2 = 0;
inline qint32 PosCstJumMulD3 = 0;
inline QString PosCstJumTime1;
inline QString PosCstJumTime2;
inline QString PosCstJumTime3;
inline qint32 PosCstJumMul1 = 0;
inline qint32 PosCstJumMul2 = 0;
inline qint32 PosCstJumMul3 = 0;
inline qint32 PosCstJumGumT11 = 0;
inline qint32 PosCstJumGumT12 = 0;
inline qint32 PosCstJumGumT13 = 0;
inline qint32 PosCstJumGumT21 = 0;
inline qint32 PosCstJumGumT22 = 0;
inline qint32 PosCstJumGumT23 = 0;
inline qint32 PosCstJumGumT31 = 0;
inline qint32 PosCstJumGumT32 = 0;
inline qint32 PosCstJumGumT33 = 0;
inline qint32 PosCstJumMulT11 = 0;
inline qint32 PosCstJumMulT12 = 0;
inline qint32 PosCstJumMulT13 = 0;
inline qint32 PosCstJumMulT21 = 0;
inline qint32 PosCstJumMulT22 = 0;
inline qint32 PosCstJumMulT23 = 0;
inline qint32 PosCstJumMulT31 = 0;
inline qint32 PosCstJumMulT32 = 0;
inline qint32 PosCstJumMulT33 = 0;

// Points premium by customer grade: rules 00 to 04.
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
