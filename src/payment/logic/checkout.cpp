#include "payment/logic/checkout.h"

#include "foundation/connections.h"
#include "foundation/dates.h"
#include "foundation/notifier.h"
#include "foundation/numbers.h"
#include "foundation/runstate.h"
#include "foundation/settings.h"
#include "foundation/text.h"
#include "records/customers.h"
#include "records/panchitwriter.h"
#include "records/poslogs.h"
#include "sale/salesave.h"
#include "records/traders.h"
#include "sale/actionlog.h"
#include "sale/chitbuild.h"
#include "sale/saleslots.h"
#include "sale/slipid.h"
#include "sale/slipstoring.h"
#include "session/logon.h"
#include "store/approvalasks.h"
#include "store/heldstore.h"
#include "store/sliprecords.h"

#include <utility>

namespace zem {

namespace {

const QString HeldCopyFailedText = QStringLiteral("* 대기전표 저장 오류발생 - 다시 계산하세요 !");

// The voice announcer's cue: a lost cue only leaves the announcer silent, so a failed
// write is not reported.
void announce(const char *key, const QString &value)
{
    (void)SaveSetupValue(SetupApplication, SetupSection, QLatin1String(key), value);
}

// Clears the busy flag on every way out.
struct BusyGuard
{
    bool &flag;
    ~BusyGuard() { flag = false; }
};

} // namespace

QString checkoutPartiesText()
{
    QString customer;
    if (!gCstCode.CcdNo.isZero())
        customer = QStringLiteral("고객:") + CurToStr(gCstCode.CcdNo, 0, 0) + QStringLiteral(":")
            + StrTrim(gCstCode.CcdName);
    QString supplier;
    if (gTrsCode.TcdNo != 0)
        supplier = QStringLiteral("거래:") + QString::number(gTrsCode.TcdNo)
            + QStringLiteral(":") + StrTrim(gTrsCode.TcdName);
    return StrTrim(customer) + QStringLiteral(" ") + StrTrim(supplier);
}

Checkout::Checkout(CheckoutHost &host)
    : m_host(host)
{
}

bool Checkout::enter()
{
    if (m_busy)
        return false;
    m_busy = true;
    return true;
}

void Checkout::startRow(const QString &prefix)
{
    PosLogNote(PlgCheckout, QStringLiteral("계산시작"), prefix + checkoutPartiesText(), QString(),
        0, 0, QString());
}

void Checkout::cancelRow()
{
    // A completed checkout's row went with its sale, in the save's own commit.
    PosLogNote(PlgCheckout, QStringLiteral("계산취소"), QString(), QString(), 0, 0, QString());
}

void Checkout::completed()
{
    gsLastChtDate = gPanChitCs.Date;
    giLastChtNo = gPanChitCs.ChtNo;
}

void Checkout::PanCalcCheck()
{
    if (PanLineCount() == 0) {
        m_host.panLineFirstFree();
        return;
    }
    const Money ceiling = Money::fromInt(CheckoutCeiling);
    const bool inRange = gcPanHab >= -ceiling && gcPanHab <= ceiling;
    if (!inRange && giSetPanmeLimit == 0 && !supervisorCodeMatches(m_host.askSupervisorCode())) {
        m_host.panLineFirstFree();
        return;
    }
    PanChitBuild();
    PanCalculate();
    m_host.panLineFirstFree();
}

void Checkout::PanCalculate()
{
    if (!enter())
        return;
    const BusyGuard guard {m_busy};
    // The announcer's cues, best effort as in announce().
    (void)SaveSetupValues(SetupApplication, SetupSection,
        {{QStringLiteral("giSetWavCard"),
             gCstCode.CcdKey.isZero() ? QStringLiteral("1") : QStringLiteral("0")},
            {QStringLiteral("giSetWavAmt"), CurToStr(CurAbs(gcPanHab), 0, 0)}});

    m_host.setBusyCursor(true);
    const bool held = WatChitSave(1);
    m_host.setBusyCursor(false);
    // Without its held copy an interrupted payment would lose the sale: no payment then.
    if (!held) {
        CashierNotifier::inform(withLocalWriteFault(HeldCopyFailedText), CashierMessage::Critical);
        m_host.focusRefresh();
        return;
    }
    gsPanWatDate = gWatChitCs.Date;
    giPanWatNo = gWatChitCs.ChtNo;
    // The save that completes the sale removes its held copy in the same commit; a card
    // request left without its answer names it at the next start.
    setPaymentHeldCopy(gsPanWatDate, giPanWatNo);

    giCashMode = 0;
    giCashCard1Lock = 0;
    giCashCard2Lock = 0;
    startRow(QStringLiteral("판매 "));
    m_host.showCashFrm();
    setPaymentHeldCopy({}, 0);

    m_host.setBusyCursor(true);
    const bool copyLeft = giCashMode != 1 && !WatChitDelete(gsPanWatDate, giPanWatNo);
    if (giCashMode == 1)
        saleCompleted();
    else
        cancelRow();
    m_host.setBusyCursor(false);
    // A copy left behind could be recalled and paid a second time: the cashier is told.
    if (copyLeft)
        CashierNotifier::inform(HeldSlipLeftText.arg(giPanWatNo), CashierMessage::Critical);
}

void Checkout::saleCompleted()
{
    announce("giSetWavEnd", QStringLiteral("1"));
    completed();
    m_host.saleCompleted(gPanChitCs.Hab, gPanChitCs.RGum, gPanChitCs.CGum);
}

void Checkout::PanCalcReturn()
{
    if (!enter())
        return;
    const BusyGuard guard {m_busy};
    PanChitDateSet();
    PanChitNegate();
    payStoredSlip(-1, QStringLiteral("반품 "));
}

void Checkout::PanCalcDeposit()
{
    if (OnOffLineSel == 2 && PanChitExists(0, gsPanHelpDate, giPanHelpChtNo) < 1) {
        CashierNotifier::inform(
            QStringLiteral("* 판매전표 미전송분 없음 (오프라인) !"), CashierMessage::Critical);
        m_host.focusRefresh();
        return;
    }
    if (!enter())
        return;
    const BusyGuard guard {m_busy};
    PanChitDateSet();
    gPanChitCs.Oisang = Money();
    payStoredSlip(-2, QStringLiteral("외입 "));
}

void Checkout::payStoredSlip(qint32 mode, const QString &rowPrefix)
{
    giCashMode = mode;
    giCashCard1Lock = 0;
    giCashCard2Lock = 0;
    startRow(rowPrefix);
    m_host.showCashFrm();
    if (giCashMode == 1) {
        completed();
        m_host.storedSlipPaid(gPanChitCs.Hab, gPanChitCs.RGum, gPanChitCs.CGum);
    } else {
        cancelRow();
    }
    m_host.focusRefresh();
}

void Checkout::PanCalcResume()
{
    if (!enter())
        return;
    const BusyGuard guard {m_busy};
    ChitHead &head = gPanChitCs;
    head.Year = StrToLng(StrMid(head.WrtDate, 1, 4));
    head.Mon = StrToLng(StrMid(head.WrtDate, 5, 2));
    head.Day = StrToLng(StrMid(head.WrtDate, 7, 2));
    head.Date = head.WrtDate;
    head.ChtNo = head.OnLineChk;
    PanChitDateSet();
    for (ChitLine &line : gPanGodsCs) {
        if (line.GdsKey.isZero())
            continue;
        zem::copyHeadFields(head, line);
    }
    giCashMode = head.Junsong;
    giCashCard1Lock = head.Commit / 10 % 10 == 1 ? 1 : 0;
    giCashCard2Lock = head.Commit % 10 == 1 ? 1 : 0;
    head.Junsong = 0;
    head.OnLineChk = 0;
    head.Commit = 0;
    // The held copy of the sale and the held slip it was taken from are the payment's own
    // again: the save settles them as it would have before the stop.
    if (!takeRecoveryHeldSlips())
        qWarning("checkout: the held slips of the resumed payment could not be read");
    gsPanWatDate = paymentHeldCopy().date;
    giPanWatNo = paymentHeldCopy().no;
    PosLogNote(PlgCheckout, QStringLiteral("계산시작"), QStringLiteral("미결"), QString(), 0, 0,
        QString());
    m_host.showCashFrm();
    m_host.setBusyCursor(true);
    // Left unpaid, the sale waits in the recovery slip for the next start: a held copy beside
    // it could be recalled and paid a second time.
    const bool copyLeft = giCashMode != 1 && !dropRecoveryHeldCopy();
    setPaymentHeldCopy({}, 0);
    const std::optional<TakenHeldSlip> taken = std::exchange(takenHeldSlip(), std::nullopt);
    if (giCashMode == 1) {
        completed();
        // The save closed this till's own held slip, as a checkout's does; so is it logged.
        if (taken && taken->posNo == giSetPosNo)
            noteHeldSlipSold(MakeYmd(taken->year, taken->month, taken->day), taken->chtNo);
        m_host.saleCompleted(head.Hab, head.RGum, head.CGum);
    } else {
        cancelRow();
    }
    giSaleRecovered = 0;
    m_host.setBusyCursor(false);
    if (copyLeft)
        CashierNotifier::inform(HeldSlipLeftText.arg(giPanWatNo), CashierMessage::Critical);
}

} // namespace zem
