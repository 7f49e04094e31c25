#pragma once

#include <QString>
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
// The customer-grade premium (CstPntUpCnt), granted while the customer's daily use count
// on the main database is below the rule's limit; the save counts the use.
void CstPointDegreeAdd();

struct ChitHead;
namespace zem {
// Whether the save of head counts one use of the grade premium (granted under a limit), and
// in which period of the count.
[[nodiscard]] bool pointUpUseCounted(const ChitHead &head, QString &period);
} // namespace zem
