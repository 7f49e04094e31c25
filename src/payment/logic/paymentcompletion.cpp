#include "payment/logic/paymentcompletion.h"

#include "foundation/connections.h"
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
#include "store/sliprecords.h"

namespace zem {

Money pointsMoney(Money value, qint32 per, qint32 worth)
{
    if (per == 0 || worth == 0)
        return Money();
    const Money units = CurDiv(value, Money::fromInt(per), 1);
    return CurMul(units, Money::fromInt(worth), 1);
}

bool PaymentCompletion::finish(
    const TenderSplit &split, bool isReturn, const CustomerStanding &standing, bool printNot)
{
    ChitHead &head = gPanChitCs;
    if (isReturn) {
        head.RGum = split.amount(PayBox::Recv);
        head.CGum = split.amount(PayBox::Send);
    } else {
        split.toHead(head);
        CstPointCalc();
    }
    // From the standing taken at opening, so a repeated finish adds this sale once.
    head.CstNGum = standing.panme + head.CstAddGum;
    head.CstNPnt = standing.jumsu + head.CstAddPnt;
    head.TrsNMisu = head.TrsCMisu + head.Oisang;
    head.CstUseAbleGumWon = Money();
    head.CstUseAblePntWon = Money();
    if (PosBnsMoney != 0) {
        head.CstUseAbleGumWon = pointsMoney(head.CstNGum, PosBnsGum, PosBnsMoney);
        head.CstUseAblePntWon = pointsMoney(head.CstNPnt, PosBnsJumsu, PosBnsMoney);
    }
    giCstDegree = standing.degree;
    if (!saveSale())
        return false;
    // The save already removed the recovery slip in its own commit; this repeat can only
    // find nothing left, so its failure changes nothing.
    (void)ZeroChitSave(0, 0, 0);
    handOver(printNot);
    return true;
}

void PaymentCompletion::handOver(bool printNot)
{
    const ChitHead &head = gPanChitCs;
    if (!(giSetDrawAuto != 0 && head.Hab == head.Card))
        OpenCashDrawer(0);
    payCoins();
    if (printNot)
        giReceiptSkip = 1;
    if (giReceiptSkip != 0)
        return;
    printSlips();
}

bool PaymentCompletion::saveSale()
{
    m_saving = true;
    int errors = 0;
    bool saved = false;
    for (int attempt = 0; attempt < SaveAttemptLimit && errors < SaveErrorAttempts; ++attempt) {
        LastErrMark.clear();
        if (PanSaleSave()) {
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
