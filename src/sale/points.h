#pragma once

#include "foundation/money.h"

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
// The customer-grade premium (CstPntUpCnt), offered while the customer's use count of main's
// day is below the rule's limit; the save grants and counts the use.
void CstPointDegreeAdd();

struct ChitHead;
namespace zem {
// Whether the save of head counts one use of the grade premium (granted under a limit).
[[nodiscard]] bool pointUpUseCounted(const ChitHead &head);
// The daily limit of the grade premium's rule for giCstDegree (0: none).
[[nodiscard]] qint32 pointUpDailyLimit();
// The sale in head goes without its grade premium (the main database refused its use): the
// points figures as the payment would have made them without it.
void withdrawPointUp(ChitHead &head);
// The customer's running figures of head as the main database holds them with its sale
// (sales total panme, points jumsu), with what they are worth in won.
void setCstStanding(ChitHead &head, Money panme, Money jumsu);
// The figures of a sale head that its save may change (its grade premium withdrawn, the
// customer's standing read back): each attempt of the save starts from the payment's.
class SalePointFigures
{
public:
    explicit SalePointFigures(const ChitHead &head);
    void restore(ChitHead &head) const;

private:
    Money m_pntUpCnt, m_addPnt, m_nGum, m_nPnt, m_useAbleGumWon, m_useAblePntWon;
    qint32 m_chk = 0;
};
// What value (points, or a sales total) is worth in won at per of it for worth won; 0 when
// either setting is 0.
[[nodiscard]] Money pointsMoney(Money value, qint32 per, qint32 worth);
} // namespace zem
