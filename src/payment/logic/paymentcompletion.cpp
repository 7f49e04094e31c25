#include "payment/logic/paymentcompletion.h"

#include "foundation/connections.h"
#include "foundation/dates.h"
#include "foundation/notifier.h"
#include "foundation/numbers.h"
#include "foundation/runstate.h"
#include "foundation/settings.h"
#include "foundation/shopsettings.h"
#include "payment/logic/tendersplit.h"
#include "sale/cashreceiptslip.h"
#include "sale/coin.h"
#include "sale/drawer.h"
#include "sale/points.h"
#include "sale/receipt.h"
#include "sale/salesave.h"
#include "sale/sidewrites.h"
#include "sale/slipreload.h"
#include "store/owedreceipts.h"
#include "store/sliprecords.h"

namespace zem {

namespace {

const QString OwedReceiptText = QStringLiteral("* 영수증을 출력하기 전에 종료된 판매가 있습니다 !\n\n"
                                               "%1  판매전표 %2번  %3원\n\n"
                                               "* 계산은 끝났습니다 - 다시 계산하지 마세요 !");
const QString OwedReceiptQuestion = QStringLiteral("* 판매전표 %1번의 영수증을 출력할까요 ?");

} // namespace

void owedReceiptsAtStart(const std::function<void(const QString &text)> &tell,
    const std::function<bool(const QString &question)> &ask)
{
    QList<OwedReceipt> owed;
    if (!readOwedReceipts(owed)) {
        qWarning("start: the receipts owed could not be read");
        return;
    }
    const bool printer = giSetPrint == 4 || giSetPrint == 5;
    const bool question = printer
        && (SelectPrintOnOff == 1 || giSetPrintMenu == 0 || GiSelectPrintOnOff == 1);
    for (const OwedReceipt &receipt : std::as_const(owed)) {
        // The date apart from the number: a run of digits would be masked as a card number.
        qWarning("start: sale %d of %s (%s won) was completed before its receipt was printed",
            receipt.chtNo, qUtf8Printable(FormatYmd(receipt.date)),
            qUtf8Printable(CurToStr(receipt.total, 0, 0)));
        QString text = OwedReceiptText.arg(
            FormatYmd(receipt.date), QString::number(receipt.chtNo), CurFmtInt(receipt.total, 0));
        if (printer && !question)
            text += QStringLiteral("\n* 영수증을 출력합니다 !");
        tell(text);
        const bool print = printer
            && (!question || ask(OwedReceiptQuestion.arg(receipt.chtNo)));
        // Asked for, it prints as the reprint key does; otherwise as the payment would have.
        if (print && question)
            PrtReceipt(receipt.date, receipt.chtNo, 1);
        else if (print && PanChitLoadById(receipt.date, receipt.chtNo, 0) == -1)
            PrtReceipt(receipt.date, receipt.chtNo, 0);
        qInfo("start: receipt of sale %d of %s %s (%s logged on)", receipt.chtNo,
            qUtf8Printable(FormatYmd(receipt.date)), print ? "printed" : "not printed",
            qUtf8Printable(LogID));
        if (!dropOwedReceipt(receipt.date, receipt.chtNo))
            qWarning("start: receipt of sale %d stays owed", receipt.chtNo);
    }
}

bool PaymentCompletion::finish(
    const TenderSplit &split, bool isReturn, const CustomerStanding &standing, bool printNot)
{
    // From the points to the printed receipt, a busy main database holds the payment once,
    // the opening's wait included.
    const BusyMainOnce busyOnce(standing.mainBusy);
    ChitHead &head = gPanChitCs;
    if (isReturn) {
        head.RGum = split.amount(PayBox::Recv);
        head.CGum = split.amount(PayBox::Send);
    } else {
        split.toHead(head);
        CstPointCalc();
    }
    // From the standing taken at opening, so a repeated finish adds this sale once.
    setCstStanding(head, standing.panme + head.CstAddGum, standing.jumsu + head.CstAddPnt);
    head.TrsNMisu = head.TrsCMisu + head.Oisang;
    giCstDegree = standing.degree;
    // Known before the save: its completion row tells it. Read at each write, so a write
    // the local database refused leaves the choice free for the next one.
    giReceiptSkip = printNot ? 1 : 0;
    if (!saveSale())
        return false;
    // The receipt goes without it: the cashier tells the customer before handing it over.
    if (const PointUpWithdrawal withdrawn = pointUpWithdrawn(); !withdrawn.premium.isZero())
        CashierNotifier::inform(
            (withdrawn.cause == CstUseGrant::LaterDay ? PointUpLaterDayText : PointUpWithdrawnText)
                .arg(CurFmtInt(withdrawn.premium, 0)));
    // The save already removed the recovery slip in its own commit; this repeat can only
    // find nothing left, so its failure changes nothing.
    (void)ZeroChitSave(0, 0, 0);
    handOver();
    return true;
}

void PaymentCompletion::handOver()
{
    const ChitHead &head = gPanChitCs;
    if (!(giSetDrawAuto != 0 && head.Hab == head.Card))
        OpenCashDrawer(0);
    payCoins();
    if (giReceiptSkip == 0)
        printSlips();
    // Printed or not wanted: a start finds nothing owed. Left, the next start prints it again.
    if (!dropOwedReceipt(head.Date, head.ChtNo))
        qWarning("receipt of slip %d stays owed: the next start prints it again", head.ChtNo);
}

bool PaymentCompletion::saveSale()
{
    m_saving = true;
    int errors = 0;
    bool saved = false;
    // A resumed checkout's row carries no snapshot.
    const SaveCompletionRow completion {QString(), giSaleRecovered == 0};
    for (int attempt = 0; attempt < SaveAttemptLimit && errors < SaveErrorAttempts; ++attempt) {
        LastErrMark.clear();
        if (PanSaleSave(completion)) {
            saved = true;
            break;
        }
        // A change of the on-line state is repeated; anything else counts as an error.
        if (OnOffLineSel == giSaveOnOffLine)
            ++errors;
    }
    m_saving = false;
    if (!saved)
        CashierNotifier::inform(withLocalWriteFault(SaveFailedText));
    return saved;
}

void PaymentCompletion::payCoins()
{
    const Money coins = coinPartOfChange(gPanChitCs.CGum);
    if (coins > Money())
        CoinPay(coins, 0);
}

void PaymentCompletion::printSlips()
{
    giPrintOnOffAns = 1;
    if ((giSetPrintMenu == 0 || GiSelectPrintOnOff == 1) && !m_printQuestionBusy) {
        m_printQuestionBusy = true;
        m_printQuestion();
        m_printQuestionBusy = false;
    }
    if (giPrintOnOffAns != 1)
        return;
    PrtReceipt(gPanChitCs.Date, gPanChitCs.ChtNo, 0);
    if (!gPanMoneyCs.Date.isEmpty() && gPanMoneyCs.ChtNo != 0)
        PrtMoneySlip(gPanMoneyCs.Date, gPanMoneyCs.ChtNo, 0);
}

} // namespace zem
