#pragma once

// The end of a payment: the slip completed from the split and the customer's standing,
// the sale stored, the recovery slip dropped, the drawer, the coins and the printed slips.

#include "foundation/money.h"

#include <QString>
#include <QtGlobal>

#include <functional>
#include <utility>

namespace zem {

class TenderSplit;

// The payment save is repeated while the on-line state changes under it, and on errors
// up to this many times, before the cashier is told.
inline constexpr int SaveErrorAttempts = 3;
inline constexpr int SaveAttemptLimit = 12;
// The sale could not be stored.
inline const QString SaveFailedText = QStringLiteral("* 판매저장 오류발생 - 다시 기록하세요 !");
// The sale was stored without its grade premium: the day's uses were taken at another
// checkout meanwhile, or a count of the next day (sent late by a till ahead) stands.
inline const QString PointUpWithdrawnText
    = QStringLiteral("* 고객 추가점수(%1)는 하루 횟수가 다 되어 빼고 기록했습니다 !");
inline const QString PointUpLaterDayText
    = QStringLiteral("* 고객 추가점수(%1)는 다음 날 횟수가 이미 있어 빼고 기록했습니다 !");

// The customer's standing as the payment read it on opening.
struct CustomerStanding
{
    Money panme;
    Money jumsu;
    qint32 degree = 0;
    bool mainBusy = false; // the opening met a busy main database: the finish waits no more
};

// Points or sales total in whole won of points money: value / per x worth, cut at each step.
Money pointsMoney(Money value, qint32 per, qint32 worth);

// At start: each sale the till completed but stopped before its print step was over (its
// receipt still owed) is named to the cashier through tell, its slip and total. Its receipt
// is then printed, or offered through ask (a yes/no question) when the receipt toggle is off
// or the print question is set; the drawer stays shut, and it is owed no more.
void owedReceiptsAtStart(const std::function<void(const QString &text)> &tell,
    const std::function<bool(const QString &question)> &ask);

class PaymentCompletion
{
public:
    // printQuestion asks the cashier whether to print (it leaves giPrintOnOffAns).
    explicit PaymentCompletion(std::function<void()> printQuestion)
        : m_printQuestion(std::move(printQuestion))
    {
    }

    // True while the sale is stored: a second Write is ignored, the window stays.
    bool saving() const { return m_saving; }
    // False when the sale could not be stored (the cashier was told).
    [[nodiscard]] bool finish(
        const TenderSplit &split, bool isReturn, const CustomerStanding &standing, bool printNot);
private:
    // After the sale in gPanChitCs is stored: the drawer, the coins and the printed slips.
    void handOver();
    bool saveSale();
    void payCoins();
    void printSlips();

    std::function<void()> m_printQuestion;
    bool m_saving = false;
    bool m_printQuestionBusy = false;
};

} // namespace zem
