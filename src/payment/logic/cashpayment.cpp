/*
 * Drives one payment over the global slip gPanChitCs, for a sale, a return or a credit repayment.
 * Form_Load fills the tender split, the approvals and the view from the slip; leaving a box then
 * enters its amount, rebalances the split and, for a card box, asks for the approval at once.
 * CashComplete is the common end for the Write button and for an approved card: it wants a settled
 * split, gets the approvals still open, stores the slip and only then releases the approvals and
 * closes. Requests and answers to the dialogs travel through the giSetVan and giVan globals, so an
 * Ok flag is reset before its dialog opens. Dialogs can let further window events in, which is why
 * busy flags guard the steps that open them.
 */
#include "payment/logic/cashpayment.h"

#include "entry/saleparties.h"
#include "foundation/connections.h"
#include "foundation/dates.h"
#include "foundation/notifier.h"
#include "foundation/numbers.h"
#include "foundation/runstate.h"
#include "foundation/settings.h"
#include "foundation/shopsettings.h"
#include "foundation/text.h"
#include "foundation/timings.h"
#include "records/customers.h"
#include "records/traders.h"
#include "session/logon.h"
#include "records/poslogs.h"
#include "sale/actionlog.h"
#include "sale/customerdisplay.h"
#include "sale/slipid.h"
#include "store/approvalasks.h"
#include "store/sliprecords.h"
#include "van/common/vantranrec.h"

namespace zem {

namespace {

// The values of giCashMode that the payment tells apart. Form_Load copies the global into m_mode
// once, so that CashComplete can write 1 into it at the end without changing the mode of the
// running payment.
constexpr qint32 SaleMode = 0;
constexpr qint32 ReturnMode = -1;
constexpr qint32 RepaymentMode = -2;

const QString AmountText = QStringLiteral("* 금액을 숫자로 입력하세요 !");
const QString CancelCheckQuestion
    = QStringLiteral("* 이 승인의 카드취소가 응답 없이 끝났습니다 !\n"
                     "단말기에서 취소되었는지 확인하고 고르세요 !");
// In the order of CancelStep: a digit key each.
const QStringList CancelCheckAnswers {QStringLiteral("취소됨 - 카드취소로 기록 (관리자)"),
    QStringLiteral("취소되지 않음 - 다시 취소 (관리자)"), QStringLiteral("모름 - 반품 보류")};
const QString CancelNotSentText
    = QStringLiteral("* 카드취소를 보내지 않았습니다 - 취소되었는지 단말기에서 확인하세요 !");
const QString CancelUnreadText
    = QStringLiteral("* 카드취소 요청기록을 읽을 수 없습니다 - 다시 기록하세요 !");
const QString LimitText = QStringLiteral("* 입력금액 한도초과 !");

// Digits with group commas and blanks, a minus only in front: "1-2" is no number, and
// must not be read as 12.
bool typedNumber(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (!(c.isDigit() || c == u',' || c == u' ' || (c == u'-' && i == 0)))
            return false;
    }
    // Empty text passes too, so a box left blank is not refused as a wrong entry. "-1,200" passes,
    // while "1-2" stops at its second character.
    return true;
}

} // namespace

PayBox typedBox(PayFocus focus)
{
    switch (focus) {
    case PayFocus::Recv:
        return PayBox::Recv;
    case PayFocus::Card1:
        return PayBox::Card1;
    case PayFocus::Card2:
        return PayBox::Card2;
    case PayFocus::CSobi:
        return PayBox::CSobi;
    case PayFocus::JaSang:
        return PayBox::JaSang;
    case PayFocus::TaSang:
        return PayBox::TaSang;
    case PayFocus::Point:
        return PayBox::Point;
    default:
        // Hab stands for "not a typed box" here: BoxLostFocus tests for it and leaves without
        // entering anything.
        return PayBox::Hab;
    }
}

// The completion gets a callback that holds this object's address, one reason why the class must
// not be copied. The host is kept by reference and has to outlive the payment.
CashPayment::CashPayment(PaymentHost &host)
    : m_host(host)
    , m_completion([this] { m_host.printQuestion(); })
{
}

bool CashPayment::focusEnabled(PayFocus target) const
{
    switch (target) {
    case PayFocus::WriteBtn:
    case PayFocus::ExitBtn:
    case PayFocus::RecvBtn:
    case PayFocus::Caption:
        return true;
    case PayFocus::None:
        return false;
    default:
        // Buttons and captions can take the focus at any time, but a box only while the split has
        // it enabled. Locking a box in the split therefore also stops the shortcut keys from
        // reaching it.
        return boxEnabled(typedBox(target));
    }
}

void CashPayment::focusIfEnabled(PayFocus target)
{
    if (focusEnabled(target))
        m_host.focus(target);
}

// --- Opening ---------------------------------------------------------------------------

void CashPayment::Form_Load()
{
    // A reference, not a copy: what is written to head below changes the global slip itself.
    ChitHead &head = gPanChitCs;
    m_mode = giCashMode;
    m_view.ZemTitleLbl = QStringLiteral("계산하기");
    m_view.ZemChtNoLbl = QStringLiteral("000000");
    giReceiptSkip = 0;
    // Only this payment's approvals are dropped with the slips that store them.
    zem::forgetAnsweredAsks();
    DisplayCashClear();

    m_split.setEnabled(PayBox::CSobi, Hanulshop4 != 1);
    m_split.setEnabled(PayBox::JaSang, Hanulshop6 != 1);
    m_split.setEnabled(PayBox::TaSang, Hanulshop7 != 1);

    if (SelectPrintOnOff == 1) {
        m_view.ZemPrintNotChk = 1;
        m_view.printNotChkEnabled = giSetPrint != 0;
    }

    // Copied before the split and the return branch work on the head, so gPanChitCsOrg keeps the
    // slip as it was when the payment opened, with its own date and number.
    gPanChitCsOrg = head;

    m_split.fromHead(head);

    if (m_mode == ReturnMode) {
        DspPayShow = 1;
        m_view.ZemTitleLbl = QStringLiteral("계산하기 (반품)");
        // Taken before ChtNo is replaced further down, so the label shows the number of the slip
        // being returned and not that of the new one.
        m_view.ZemChtNoLbl = LngFmt6(head.ChtNo, 0);
        for (PayBox box : {PayBox::Recv, PayBox::Money, PayBox::Card1, PayBox::Card2,
                 PayBox::CSobi, PayBox::JaSang, PayBox::TaSang, PayBox::Point, PayBox::Coin})
            m_split.setEnabled(box, false);
        // Nothing is typed in a return: the received box takes the whole InMoney amount and the
        // change is set to zero.
        m_split.enter(PayBox::Recv, amount(PayBox::InMoney));
        m_split.enter(PayBox::Send, Money());
        if (m_approvals.returnReceiptFromHead(head))
            m_view.ZemMoneyChk = 1;
        else
            m_view.moneyChkEnabled = false;
        // The return becomes a new slip of today.
        head.Year = StrToLng(StrMid(head.WrtDate, 1, 4));
        // The positions count from 1 in a year, month, day text: a WrtDate of "20240315" gives
        // 2024, 3 and 15.
        head.Mon = StrToLng(StrMid(head.WrtDate, 5, 2));
        head.Day = StrToLng(StrMid(head.WrtDate, 7, 2));
        head.Date = head.WrtDate;
        head.ChtNo = PanChtNoBase(head.WrtTime);
    } else if (m_mode == RepaymentMode) {
        DspPayShow = 1;
        m_view.ZemTitleLbl = QStringLiteral("계산하기 (외상입금)");
        m_view.ZemChtNoLbl = LngFmt6(head.ChtNo, 0);
        CashBalance();
    } else {
        DspPayShow = 0;
        // With a total of zero or below there is nothing to charge to a card, so both card boxes
        // and the receipt check box are locked.
        if (amount(PayBox::Hab) <= Money()) {
            m_split.setEnabled(PayBox::Card1, false);
            m_split.setEnabled(PayBox::Card2, false);
            m_view.moneyChkEnabled = false;
        }
        CashBalance();
    }

    m_approvals.cardsFromHead(head, giSaleRecovered == 1);
    m_approvals.lockCards(giCashCard1Lock == 1, giCashCard2Lock == 1);
    // An approval covers one fixed amount. Its box is locked so that the amount cannot be typed
    // over afterwards.
    if (cardApproved(0))
        m_split.setEnabled(PayBox::Card1, false);
    if (cardApproved(1))
        m_split.setEnabled(PayBox::Card2, false);
    PanMoneyCsClear();
    if (giSaleRecovered == 1 && m_approvals.recoveredReceipt()) {
        // A cash receipt approved before the interruption: kept, never asked for again.
        m_view.ZemMoneyChk = 1;
        m_view.moneyChkEnabled = false;
    }

    // A busy main database holds the opening no longer than it may hold the finish, and
    // what the opening met counts as the payment's one wait (the clock's sends meanwhile
    // do not).
    const BusyMainOnce busyOnce;
    const LockWaitScope bounded(MainCn, timings().busyWaitMs);
    loadCustomer();
    loadTrader();
    // Read while both scope objects above are still alive, as they last to the end of the
    // function. CashFinish hands the result to the completion.
    m_openingMetBusy = mainMetBusy();
}

void CashPayment::loadCustomer()
{
    ChitHead &head = gPanChitCs;
    if (!head.CstKey.isZero()) {
        GetCstPoint(head.CstKey, Money(), cCstNo, sCstName, iCstDegree, cCstPanme, cCstJumsu);
        if (PosBnsMnySel == 1) {
            // Points become money only under this setting. Otherwise cCstUsable keeps its initial
            // zero and the test further down locks the points box.
            cCstUsable = pointsMoney(cCstJumsu, PosBnsJumsu, PosBnsMoney);
            m_view.CstMoneyLbl = CurFmtInt(cCstUsable, 1);
        }
        m_view.CstNameLbl = CurToStr(cCstNo, 0, 0) + QStringLiteral(" : ") + sCstName;
        m_view.CstBigoLbl = QStringLiteral("금액") + CurFmtInt(cCstPanme, 0)
            + QStringLiteral(" 점수") + CurFmtInt(cCstJumsu, 0);
    } else {
        m_split.setEnabled(PayBox::Point, false);
    }
    if (cCstUsable <= Money())
        m_split.setEnabled(PayBox::Point, false);
    // Reached without a customer as well, in which case the slip gets the zeros the fields started
    // with.
    head.CstNGum = cCstPanme;
    head.CstNPnt = cCstJumsu;
}

void CashPayment::loadTrader()
{
    ChitHead &head = gPanChitCs;
    if (head.TrsKey.isZero())
        return;
    // The balances go onto the slip: the cashier learns they read 0 for want of a read.
    if (!LoadTrsBalance(head.TrsKey, 0, iTrsNo, sTrsName, cTrsYMisu, cTrsCMisu))
        CashierNotifier::inform(TraderBalanceFailedText);
    m_view.TrsNameLbl = QString::number(iTrsNo) + QStringLiteral(" : ") + sTrsName;
    m_view.TrsBigoLbl = QStringLiteral("전일") + CurFmtInt(cTrsYMisu, 0) + QStringLiteral(" 현재")
        + CurFmtInt(cTrsCMisu, 0);
    head.TrsYMisu = cTrsYMisu;
    // In a repayment the slip's own Oisang is taken off the balance read: 50,000 with an Oisang of
    // 20,000 puts 30,000 on the slip. The label above still shows the 50,000.
    head.TrsCMisu = m_mode == RepaymentMode ? cTrsCMisu - head.Oisang : cTrsCMisu;
    head.TrsNMisu = head.TrsCMisu;
}

void CashPayment::Form_Activate()
{
    // A window can be activated again, for instance when a dialog over it closes. Without the flag
    // the focus would then jump away from where the cashier was.
    if (activated)
        return;
    activated = true;
    m_host.focus(m_mode == ReturnMode ? PayFocus::WriteBtn : PayFocus::Recv);
}

bool CashPayment::Form_QueryUnload() const
{
    return m_approvals.held() || cardDialogBusy || moneyDialogBusy || supyoDialogBusy
        || m_completion.saving();
}

// --- Tender entry ----------------------------------------------------------------------

void CashPayment::BoxGotFocus(PayFocus box)
{
    // An empty card box is offered what is still missing. If Send stands at -20,000, the box is
    // filled with 20,000, which the cashier can accept or type over.
    if ((box == PayFocus::Card1 || box == PayFocus::Card2) && amount(typedBox(box)).isZero()) {
        m_split.enter(typedBox(box), -amount(PayBox::Send));
        CashBalance();
    }
}

CashPayment::KeyPressResult CashPayment::AmountKeyPress(
    QChar character, const QString &text, qint32 keyboard)
{
    KeyPressResult result;
    // On keyboard model 2 these two keys are shortcuts for zeros: "12" becomes "1200" with "=" and
    // "12000" with ".". On other models both characters are dropped.
    if (keyboard == 2 && (character == u'=' || character == u'.')) {
        result.replace = true;
        result.text = text + (character == u'=' ? QStringLiteral("00") : QStringLiteral("000"));
        return result;
    }
    // Besides digits, the minus and backspace (character 8) pass. The minus is let through at any
    // position here; typedNumber refuses a misplaced one when the box is left.
    result.accept = (character >= u'0' && character <= u'9') || character == u'-'
        || character == QChar(8);
    return result;
}

void CashPayment::pointLimits()
{
    // A negative total skips both limits, so they bind only when points are spent and not when
    // they are given back.
    if (amount(PayBox::Hab) < Money())
        return;
    const Money point = amount(PayBox::Point);
    if (!point.isZero() && point > cCstUsable) {
        m_split.enter(PayBox::Point, Money());
        CashierNotifier::inform(QStringLiteral("* 고객 사용가능금액(") + CurFmtInt(cCstUsable, 0)
            + QStringLiteral(") 초과 !"));
        focusIfEnabled(PayFocus::Recv);
    }
    // The amount is read again because the test above may just have set it to zero, in which case
    // this one stays quiet. With 5,000 usable and a minimum of 1,000, an entry of 6,000 fails the
    // first test and one of 500 fails this one.
    if (!PosBnsMoneyLow.isZero() && !amount(PayBox::Point).isZero()
        && amount(PayBox::Point) < PosBnsMoneyLow) {
        m_split.enter(PayBox::Point, Money());
        CashierNotifier::inform(QStringLiteral("* 고객 최소사용가능금액(")
            + CurFmtInt(PosBnsMoneyLow, 0) + QStringLiteral(") 미만 !"));
        focusIfEnabled(PayFocus::Recv);
    }
}

void CashPayment::BoxLostFocus(PayFocus box, const QString &text)
{
    const PayBox target = typedBox(box);
    if (target == PayBox::Hab || !boxEnabled(target))
        return;
    // While this card's approval is running, its dialog and the focus moves after it can make the
    // box report its leaving again. That second call must neither enter the amount anew nor start
    // another approval.
    if ((box == PayFocus::Card1 && card1LeaveBusy) || (box == PayFocus::Card2 && card2LeaveBusy))
        return;
    // A refused text still goes on as zero rather than ending the method, so the split and the
    // balance do not keep the amount that stood there before.
    Money value = StrToCur(text);
    if (!typedNumber(StrTrim(text))) {
        value = Money();
        CashierNotifier::inform(AmountText);
    } else if (CurAbs(value) > Money::fromInt(TenderLimit)) {
        value = Money();
        CashierNotifier::inform(LimitText);
        // Typed again where it was refused: the next digits must not go astray.
        focusIfEnabled(box);
    }
    if (box == PayFocus::Recv && amount(PayBox::Hab) >= Money() && value < Money()) {
        // Cash is not paid out through the received box of a sale.
        value = Money();
        CashierNotifier::inform(AmountText);
    }
    m_split.enter(target, value);
    switch (box) {
    // Received cash returns before the overPaid test, since a customer may hand over more than is
    // due and get change.
    case PayFocus::Recv:
        DspPayShow = 1;
        CashBalance();
        return;
    // These two also return before the overPaid test, which would set the box back to zero.
    case PayFocus::JaSang:
    case PayFocus::TaSang:
        m_split.followTotalSign(target);
        CashBalance();
        return;
    case PayFocus::Point:
        m_split.followTotalSign(target);
        pointLimits();
        break;
    default:
        m_split.followTotalSign(target);
        break;
    }
    CashBalance();
    // The test needs the balance just computed with the new amount. When the entry is taken back,
    // the balance is computed a second time without it.
    if (m_split.overPaid()) {
        m_split.enter(target, Money());
        CashBalance();
    }
    // The approval comes last, so it is asked for the amount that survived the checks. An entry
    // set to zero above makes cardBoxLeft return at once.
    if (box == PayFocus::Card1)
        cardBoxLeft(0);
    else if (box == PayFocus::Card2)
        cardBoxLeft(1);
}

void CashPayment::cardBoxLeft(qint16 which)
{
    const PayBox box = which == 0 ? PayBox::Card1 : PayBox::Card2;
    if (amount(box).isZero() || cardApproved(which))
        return;
    // Bound to the flag of this one card, so the other card's box can still be left normally and
    // the line at the end clears the right flag.
    bool &busy = which == 0 ? card1LeaveBusy : card2LeaveBusy;
    busy = true;
    m_approvals.setCardAmount(which, amount(box));
    CashCardApprove(which);
    // Without an approval the amount must not stay in the split, or the payment could look settled
    // by a card that was never charged.
    if (!cardApproved(which)) {
        m_split.enter(box, Money());
        CashBalance();
        m_host.focus(PayFocus::ExitBtn);
    } else {
        // A card often pays the rest, so completion is tried right away. If something is still
        // due, CashComplete finds the split unsettled and sends the focus to the received box.
        CashComplete();
    }
    busy = false;
}

bool CashPayment::KeyDown(PayFocus where, int key)
{
    const bool isEnter = key == Qt::Key_Return || key == Qt::Key_Enter;
    const bool isCard = where == PayFocus::Card1 || where == PayFocus::Card2;
    const bool isOther = where == PayFocus::CSobi || where == PayFocus::JaSang
        || where == PayFocus::TaSang || where == PayFocus::Point;
    const bool isButton = where == PayFocus::WriteBtn || where == PayFocus::ExitBtn;
    if (where == PayFocus::Caption || where == PayFocus::RecvBtn) {
        if (key != Qt::Key_Escape)
            return false;
        focusIfEnabled(PayFocus::Recv);
        return true;
    }
    if (isEnter || key == Qt::Key_Escape) {
        if (where == PayFocus::Recv) {
            m_host.focus(PayFocus::WriteBtn);
            return true;
        }
        if (isCard || isOther) {
            // Escape gives the card entry up. With the amount still in the box, leaving it would
            // start an approval through BoxLostFocus.
            if (isCard && key == Qt::Key_Escape)
                m_host.clearText(where);
            m_host.focus(PayFocus::Recv);
            return true;
        }
        if (isButton && key == Qt::Key_Escape) {
            CashClose();
            return true;
        }
        // Enter on a button is not taken here, which leaves the key to the window.
        return false;
    }
    const bool command = (key >= Qt::Key_F1 && key <= Qt::Key_F9) || key == Qt::Key_F11
        || key == Qt::Key_F12 || key == Qt::Key_Home;
    // F10 is reported as taken although it does nothing; other keys that are no command go back to
    // the window.
    if (!command)
        return key == Qt::Key_F10;
    if (where == PayFocus::Recv && key == Qt::Key_F9)
        return true;
    // A command key moves on from the card box. The text is dropped first, as with Escape, so that
    // leaving the box does not ask for an approval.
    if (isCard)
        m_host.clearText(where);
    // The box's own key clears it first.
    const bool ownKey = (where == PayFocus::CSobi && key == Qt::Key_F5)
        || (where == PayFocus::JaSang && key == Qt::Key_F6)
        || (where == PayFocus::TaSang && key == Qt::Key_F7)
        || (where == PayFocus::Point && key == Qt::Key_F8);
    if (ownKey)
        m_host.clearText(where);
    switch (key) {
    case Qt::Key_F1:
        KeyF01Recv();
        break;
    case Qt::Key_F2:
        KeyF02Card();
        break;
    case Qt::Key_F3:
        KeyF03Card2();
        break;
    case Qt::Key_F4:
        KeyF04Oisang();
        break;
    case Qt::Key_F5:
        KeyF05CSobi();
        break;
    case Qt::Key_F6:
        KeyF06JaSang();
        break;
    case Qt::Key_F7:
        KeyF07TaSang();
        break;
    case Qt::Key_F8:
        KeyF08Point();
        break;
    case Qt::Key_F9:
        KeyF09Coin(0);
        break;
    case Qt::Key_F11:
        KeyF11MoneyChk();
        break;
    case Qt::Key_F12:
        KeyF12PrintNot();
        break;
    case Qt::Key_Home:
        KeyHomeSupyo();
        break;
    default:
        break;
    }
    return true;
}

void CashPayment::KeyF01Recv()
{
    focusIfEnabled(PayFocus::Recv);
}

void CashPayment::KeyF02Card()
{
    focusIfEnabled(PayFocus::Card1);
}

void CashPayment::KeyF03Card2()
{
    focusIfEnabled(PayFocus::Card2);
}

void CashPayment::KeyF05CSobi()
{
    if (!boxEnabled(PayBox::CSobi))
        return;
    // An empty box is filled with the whole InMoney amount, so one key puts the full payment on
    // it. An amount already entered is left alone.
    if (amount(PayBox::CSobi).isZero()) {
        m_split.enter(PayBox::CSobi, amount(PayBox::InMoney));
        CashBalance();
    }
    m_host.focus(PayFocus::CSobi);
}

void CashPayment::KeyF06JaSang()
{
    focusIfEnabled(PayFocus::JaSang);
}

void CashPayment::KeyF07TaSang()
{
    focusIfEnabled(PayFocus::TaSang);
}

void CashPayment::KeyF08Point()
{
    if (!gPanChitCs.CstKey.isZero())
        focusIfEnabled(PayFocus::Point);
}

void CashPayment::KeyF09Coin(qint16 flag)
{
    // The coin credit needs its setting and a customer on the slip, and it is not offered in a
    // return.
    if (PosBnsMoneyPoint.isZero() || gPanChitCs.CstKey.isZero()
        || (m_mode != SaleMode && m_mode != RepaymentMode))
        return;
    m_split.toggleCoinCredit(flag);
}

void CashPayment::KeyF11MoneyChk()
{
    if (m_view.moneyChkEnabled)
        ZemMoneyChk_Click(m_view.ZemMoneyChk == 0 ? 1 : 0);
}

void CashPayment::KeyF12PrintNot()
{
    if (m_view.printNotChkEnabled)
        ZemPrintNotChk_Click(m_view.ZemPrintNotChk == 0 ? 1 : 0);
}

void CashPayment::ZemMoneyChk_Click(qint32 value)
{
    // The check is repeated here because a click arrives without passing through the F11 command.
    // Once a receipt is approved the box is disabled, and its tick has to stay.
    if (!m_view.moneyChkEnabled)
        return;
    m_view.ZemMoneyChk = value;
    m_view.moneyChkColour = value == 1 ? 0x0000FF : 0;
}

void CashPayment::ZemPrintNotChk_Click(qint32 value)
{
    if (!m_view.printNotChkEnabled)
        return;
    m_view.ZemPrintNotChk = value;
    m_view.printNotChkColour = value == 1 ? 0xFF0000 : 0;
}

void CashPayment::KeyHomeSupyo()
{
    m_host.focus(PayFocus::WriteBtn);
    // Cleared before the dialog opens so that an Ok left by an earlier one is not taken for this
    // one's answer.
    giVanSupyoOk = 0;
    CashSupyoOpen();
}

// --- Balance and change ----------------------------------------------------------------

void CashPayment::CashBalance()
{
    m_split.balance();
}

void CashPayment::ZemWriteBtn_GotFocus()
{
    m_split.receiveDue();
    if (PosBnsMoneyPointSel == 1) {
        // The call works as a toggle. A credit left from an earlier visit to the button is toggled
        // with flag 0 first, so the call with flag 1 starts from the present split and not on top
        // of the old credit.
        if (!amount(PayBox::Coin).isZero())
            KeyF09Coin(0);
        KeyF09Coin(1);
    }
}

void CashPayment::DisplayCashClear()
{
    for (QString *slot : {&DspPayTitle, &DspPayChtNo, &DspPayCstName, &DspPayCstBigo,
             &DspPayTrsName, &DspPayTrsBigo, &DspPayHab, &DspPayInMoney, &DspPayRecv,
             &DspPaySend, &DspPayMoney, &DspPayCard, &DspPayCard2, &DspPayOisang, &DspPayCSobi,
             &DspPayJaSang, &DspPayTaSang, &DspPayPoint, &DspPayCoin, &DspCard1Name,
             &DspCard1Gbn, &DspCard1Date, &DspCard1Cmit, &DspCard2Name, &DspCard2Gbn,
             &DspCard2Date, &DspCard2Cmit, &DspMnyGbn, &DspMnyDate, &DspMnyCmit, &DspCstMoney})
        slot->clear();
    for (qint32 *slot :
        {&DspCard1Done, &DspCard2Done, &DspMnyDone, &DspMoneyChk, &DspPrintNotChk})
        *slot = 0;
}

void CashPayment::DisplayCashMirror() const
{
    DspPayTitle = m_view.ZemTitleLbl;
    DspPayChtNo = m_view.ZemChtNoLbl;
    DspPayCstName = m_view.CstNameLbl;
    DspPayCstBigo = m_view.CstBigoLbl;
    DspPayTrsName = m_view.TrsNameLbl;
    DspPayTrsBigo = m_view.TrsBigoLbl;
    // Indexed by the PayBox value, so the order must follow that enum. A box added there needs its
    // entry here: a missing one would be a null pointer that the loop below writes through.
    QString *const boxes[PayBoxCount] = {&DspPayHab, &DspPayInMoney, &DspPayRecv, &DspPaySend,
        &DspPayMoney, &DspPayCard, &DspPayCard2, &DspPayOisang, &DspPayCSobi, &DspPayJaSang,
        &DspPayTaSang, &DspPayPoint, &DspPayCoin};
    for (int box = 0; box < PayBoxCount; ++box)
        *boxes[box] = boxText(PayBox(box));
    DspCard1Done = m_approvals.cardOk(0);
    DspCard2Done = m_approvals.cardOk(1);
    DspMnyDone = m_approvals.moneyOk();
    const ApprovalLabels &card1 = m_approvals.cardLabels(0);
    DspCard1Name = card1.name;
    DspCard1Gbn = card1.gbn;
    DspCard1Date = card1.date;
    DspCard1Cmit = card1.cmit;
    const ApprovalLabels &card2 = m_approvals.cardLabels(1);
    DspCard2Name = card2.name;
    DspCard2Gbn = card2.gbn;
    DspCard2Date = card2.date;
    DspCard2Cmit = card2.cmit;
    const ApprovalLabels &money = m_approvals.moneyLabels();
    DspMnyGbn = money.gbn;
    DspMnyDate = money.date;
    DspMnyCmit = money.cmit;
    DspCstMoney = m_view.CstMoneyLbl;
    DspMoneyChk = m_view.ZemMoneyChk;
    DspPrintNotChk = m_view.ZemPrintNotChk;
}

// --- Approvals and completion ------------------------------------------------------------

void CashPayment::ZemWriteBtn_Click()
{
    // The flag drops a second press of the button that arrives while the first is still inside a
    // dialog or the save.
    if (writeBusy || m_completion.saving())
        return;
    writeBusy = true;
    CashComplete();
    writeBusy = false;
}

void CashPayment::CashComplete()
{
    if (completeBusy || m_completion.saving())
        return;
    completeBusy = true;
    // The destructor clears the flag on each way out, including the early returns below. A flag
    // left set would block every later attempt to complete.
    const struct Clear
    {
        bool &flag;
        ~Clear() { flag = false; }
    } clear {completeBusy};

    if (!m_split.settled()) {
        focusIfEnabled(PayFocus::Recv);
        return;
    }
    // Returns true when nothing stands in the way: no receipt wanted, no cash in the split, or
    // moneyOk already set. False means that a receipt was asked for and not approved.
    const auto receipt = [this] {
        const Money cash = amount(PayBox::Money);
        if (m_view.ZemMoneyChk != 1 || cash.isZero() || m_approvals.moneyOk() != 0)
            return true;
        if (m_mode != ReturnMode)
            m_approvals.setReceiptAmount(cash);
        CashMoneyApprove();
        return m_approvals.moneyOk() == 1;
    };
    // In a sale each card was approved when its box was left. A return has its boxes locked, so
    // its card cancels are made here, one after the other.
    if (m_mode == ReturnMode) {
        for (qint16 which : {qint16(0), qint16(1)}) {
            const Money card = amount(which == 0 ? PayBox::Card1 : PayBox::Card2);
            if (card.isZero() || cardApproved(which))
                continue;
            m_approvals.setCardAmount(which, card);
            CashCardApprove(which);
            // If the second card fails, the first cancel stays held. The next attempt passes over
            // it through cardApproved and asks only for the one still open.
            if (!cardApproved(which)) {
                m_host.focus(PayFocus::ExitBtn);
                return;
            }
        }
    }
    if (!receipt()) {
        m_host.focus(PayFocus::ExitBtn);
        return;
    }
    m_host.setBusyCursor(true);
    const bool finished = CashFinish();
    m_host.setBusyCursor(false);
    // The approvals stay held when the slip could not be stored, so pressing Write again tries the
    // save without charging or cancelling anything anew.
    if (!finished) {
        m_host.focus(PayFocus::WriteBtn);
        return;
    }
    // Must come before CashClose, because Form_QueryUnload refuses to close while an approval is
    // held.
    m_approvals.release();
    giCashMode = 1;
    CashClose();
}

void CashPayment::CashCardApprove(qint16 which)
{
    // Fills the giSetVan request globals that the tests below and the dialog work with. An amount
    // of zero there means there is nothing to ask.
    m_approvals.cardRequest(which, m_mode == ReturnMode);
    if (giSetVanCardHab.isZero() || cardDialogBusy)
        return;
    qint32 unanswered = 0;
    if (m_mode == ReturnMode) {
        switch (cardCancelStep(unanswered)) {
        case CancelStep::Send:
            break;
        case CancelStep::Record:
            // The cashier has seen the cancel on the terminal, so no dialog opens: the reply is
            // made up from the request and then goes the same way as an answered one.
            PaymentApprovals::cardCancelFromRequest(which, gPanChitCs);
            PosLogNote(PlgState, QStringLiteral("카드취소확인"),
                QStringLiteral("%1 %2 %3 %4")
                    .arg(giSetVanCardNo, giSetVanCardOrgCmitNo, giSetVanCardOrgCmitDate,
                        CurToStr(giSetVanCardHab, 0, 0)),
                gsPanDay, 0, 0, QString());
            cardTakenInto(which, unanswered);
            return;
        case CancelStep::Wait:
            // The card stays unapproved, which is how CashComplete learns that it has to stop the
            // return.
            return;
        }
    }
    cardDialogBusy = true;
    giVanCardOk = 0;
    // Applies only while the dialog runs. It is put back to 0 afterwards, so that a later request
    // does not take the place of this unanswered one.
    replaceAskWhenKept(unanswered);
    const bool answered = m_host.cardDialog();
    replaceAskWhenKept(0);
    cardDialogBusy = false;
    // Both are needed: the dialog must report an answer, and the flag must say that it was an
    // approval.
    if (!answered || giVanCardOk != 1)
        return;
    cardTakenInto(which, unanswered);
}

void CashPayment::cardTakenInto(qint16 which, qint32 unanswered)
{
    // A cancel of this approval that never got its answer (the one the cashier settled
    // above, or one given up in the dialog before a manual entry) is settled by this one:
    // it goes with the slip that stores this one.
    noteAnsweredAsk(unanswered);
    if (m_mode == ReturnMode) {
        const CardBlock &block = m_approvals.card(which);
        qint32 givenUp = 0;
        if (findUnansweredCardCancel(block.CbCmitNo, block.CbCmitDate, block.CbHab, givenUp))
            noteAnsweredAsk(givenUp);
    }
    m_approvals.cardTaken(which, gPanChitCs);
    m_split.setEnabled(which == 0 ? PayBox::Card1 : PayBox::Card2, false);
    // Comes after cardTaken, so the recovery slip already holds this approval if the program is
    // interrupted before the slip is stored.
    m_approvals.keepRecoverySlip();
}

CashPayment::CancelStep CashPayment::cardCancelStep(qint32 &unanswered)
{
    // A false result means the records could not be read, which is not the same as finding none:
    // then nothing is sent, since an earlier cancel may exist.
    if (!findUnansweredCardCancel(giSetVanCardOrgCmitNo, giSetVanCardOrgCmitDate,
            giSetVanCardHab, unanswered)) {
        CashierNotifier::inform(CancelUnreadText);
        return CancelStep::Wait;
    }
    if (unanswered == 0)
        return CancelStep::Send;
    // A second cancel refunds twice if the first went through, and a cancel recorded that
    // did not go through refunds nothing: either only once the cashier has looked at the
    // terminal and the supervisor agrees. Not known, the return waits.
    const int answer = m_host.askChoice(CancelCheckQuestion, CancelCheckAnswers);
    // The index follows the order of CancelCheckAnswers. Any other value, including the -1 of a
    // question closed without an answer, makes the return wait.
    const CancelStep step = answer == 0 ? CancelStep::Record
        : answer == 1                   ? CancelStep::Send
                                        : CancelStep::Wait;
    // The supervisor code is asked for only when there is a step to agree to; waiting needs no
    // consent.
    const bool agreed
        = step != CancelStep::Wait && supervisorCodeMatches(m_host.askSupervisorCode());
    // Logged before the outcome is acted on, so refused and undecided cases leave a trace too.
    // value() gives an empty text for an answer of -1, where plain indexing would be out of range.
    qInfo("card cancel request %d (approval %s of %s, %s won) left without its answer: "
          "\"%s\" answered by %s at %s %s, %s",
        unanswered, qUtf8Printable(giSetVanCardOrgCmitNo), qUtf8Printable(giSetVanCardOrgCmitDate),
        qUtf8Printable(CurToStr(giSetVanCardHab, 0, 0)),
        qUtf8Printable(CancelCheckAnswers.value(answer)), qUtf8Printable(LogID),
        qUtf8Printable(FormatYmd(TodayYmd())), qUtf8Printable(FormatHms(NowHms())),
        step == CancelStep::Wait ? "the return waits"
            : agreed             ? "the supervisor agreed"
                                 : "the supervisor code did not match");
    // On this way out unanswered keeps its number, so the caller can settle the old request
    // together with the new or recorded cancel.
    if (agreed)
        return step;
    unanswered = 0;
    CashierNotifier::inform(CancelNotSentText);
    return CancelStep::Wait;
}

void CashPayment::CashMoneyApprove()
{
    m_approvals.receiptRequest(m_mode == ReturnMode, gPanChitCs);
    if (giSetVanMoneyHab.isZero() || moneyDialogBusy)
        return;
    moneyDialogBusy = true;
    // Reset for the same reason as the card flag: a 1 from an earlier receipt would pass for an
    // approval of this one.
    giVanMoneyOk = 0;
    const bool answered = m_host.moneyDialog();
    moneyDialogBusy = false;
    if (!answered || giVanMoneyOk != 1)
        return;
    m_approvals.receiptTaken(gPanChitCs);
    // The receipt now exists for this cash amount, so its tick can no longer be taken off.
    m_view.moneyChkEnabled = false;
    // An approved receipt must survive an interruption as a card approval does: the split
    // as it now stands and the receipt go into the recovery slip.
    if (m_mode != ReturnMode)
        CashToChit();
    m_approvals.keepRecoverySlip();
}

void CashPayment::CashSupyoOpen()
{
    if (supyoDialogBusy)
        return;
    supyoDialogBusy = true;
    m_host.supyoDialog();
    supyoDialogBusy = false;
}

void CashPayment::CashToChit()
{
    m_split.toHead(gPanChitCs);
}

bool CashPayment::CashFinish()
{
    // Passes on what the opening read of the customer, and whether it met a busy database, so the
    // completion works from the same figures the cashier saw.
    return m_completion.finish(m_split, m_mode == ReturnMode,
        {cCstPanme, cCstJumsu, iCstDegree, m_openingMetBusy}, m_view.ZemPrintNotChk == 1);
}

void CashPayment::CashClose()
{
    // The refusal is silent and leaves the window open, so an approval that no stored slip carries
    // yet cannot be left behind by closing.
    if (Form_QueryUnload())
        return;
    m_host.close();
}

} // namespace zem
