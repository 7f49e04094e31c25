#pragma once

#include <QtGlobal>

// Grade (0..4) of the sale's customer, set by the payment window before it
// computes the points.
inline qint32 giCstDegree = 0;

// Computes every points figure of the finished sale into the head gPanChitCs:
// goods points, points used as payment, change credited as points and the
// goods-bonus, date/time and grade premiums; then CstUp and Chk.
void CstPointCalc();
// The date, weekday, amount and time-of-day premium (CstPntUpMulti).
void CstPointDayMulti();
// The customer-grade premium (CstPntUpCnt); counts its daily use on the main
// database when the rule limits it.
void CstPointDegreeAdd();
