/*
 * Drives the payment logic without a window: FakeHost answers the card and receipt dialogs by
 * writing the outcome into shared globals, either from replies a test queued or from a request to
 * the card network. PayTest puts the globals into a known state, and a test then calls sale(),
 * open() and type() or payCash() in that order. Replies must be queued before the step that asks
 * for them, since the dialogs answer within the call.
 */
#include "paytest.h"

#include "foundation/notifier.h"
#include "foundation/runstate.h"
#include "foundation/settings.h"
#include "foundation/shopsettings.h"
#include "records/companies.h"
#include "sale/chitbuild.h"
#include "sale/customerdisplay.h"
#include "sale/printer.h"
#include "sale/saleslots.h"
#include "sale/savehooks.h"
#include "store/sliprecords.h"
#include "van/common/vantranrec.h"
#include "van/vanrequest.h"

#include <QEventLoop>
#include <QFile>
#include <QTimer>

namespace paytest {

namespace {

// An empty list declines, so a request the test did not plan for is never approved.
Reply next(QList<Reply> &replies)
{
    if (replies.isEmpty())
        return Reply {false, {}, {}};
    return replies.takeFirst();
}

// One request through the network, as a dialog sends it; its result (-1: no end in time).
qint32 networkRequest(zem::VanKind kind)
{
    zem::VanRequest request(kind);
    request.prepare();
    qint32 result = -1;
    QEventLoop loop;
    QObject::connect(&request, &zem::VanRequest::finished, &loop, [&](qint32 value) {
        result = value;
        loop.quit();
    });
    // Bounds the wait at 30 seconds; on expiry result stays -1, which the callers count as not
    // approved.
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    request.start();
    // An answer may come inside start() already. Quitting a loop that is not yet running has no
    // effect, so exec() would then sit until the timer.
    if (result < 0)
        loop.exec();
    return result;
}

} // namespace

// Returns true for a decline as well: the outcome lies in giVanCardOk and giVanCardResult.
bool FakeHost::cardDialog()
{
    const int request = ++cardRequests;
    cardAmounts << giSetVanCardHab;
    if (!giSetVanCardOrgCmitNo.isEmpty())
        cancelledApprovals << giSetVanCardOrgCmitNo;
    if (throughNetwork) {
        // An amount above zero asks for an approval, anything else for a cancel: -4000 gives 1.
        giVanCardCancel = giSetVanCardHab > Money() ? 0 : 1;
        giVanCardOk = networkRequest(zem::VanKind::Card) == 1 ? 1 : 0;
        if (duringCard)
            duringCard(request);
        return true;
    }
    const Reply reply = next(cards);
    if (reply.approve) {
        giVanCardResult = 1;
        giVanCardOk = 1;
        // Without a number in its reply, the second request is approved as "C2".
        giSetVanCardCmitNo = reply.cmitNo.isEmpty() ? QStringLiteral("C%1").arg(request)
                                                    : reply.cmitNo;
        giSetVanCardCmitDate = reply.cmitDate;
        giSetVanCardComNo = QStringLiteral("12");
        giSetVanCardComName = QStringLiteral("국민카드");
        giSetVanCardNo = QStringLiteral("123456******1234");
        giSetVanCardDanID = QStringLiteral("T0001");
        giSetVanCardGamyNo = QStringLiteral("G0001");
        giSetVanCardMsg1 = QStringLiteral("0000");
        giSetVanCardMsg2 = QStringLiteral("정상승인");
    } else {
        giVanCardResult = 2;
        giSetVanCardMsg1 = QStringLiteral("8000");
        giSetVanCardMsg2 = QStringLiteral("거절");
    }
    if (duringCard)
        duringCard(request);
    return true;
}

bool FakeHost::moneyDialog()
{
    ++receiptRequests;
    receiptAmounts << giSetVanMoneyHab;
    if (!giSetVanMoneyOrgCmitNo.isEmpty())
        cancelledApprovals << giSetVanMoneyOrgCmitNo;
    if (throughNetwork) {
        giVanMoneyCancel = giSetVanMoneyHab > Money() ? 0 : 1;
        giVanMoneyOk = networkRequest(zem::VanKind::Money) == 1 ? 1 : 0;
        return true;
    }
    const Reply reply = next(receipts);
    if (!reply.approve) {
        giVanMoneyResult = 2;
        return true;
    }
    giVanMoneyResult = 1;
    giVanMoneyOk = 1;
    if (giSetVanMoneyNo.isEmpty())
        giSetVanMoneyNo = QStringLiteral("01012345678");
    giSetVanMoneyDanID = QStringLiteral("T0001");
    giSetVanMoneyCmitNo = reply.cmitNo.isEmpty() ? QStringLiteral("M%1").arg(receiptRequests)
                                                 : reply.cmitNo;
    giSetVanMoneyCmitDate = reply.cmitDate;
    giSetVanMoneyMsg1 = QStringLiteral("0000");
    return true;
}

bool FakeHost::supyoDialog()
{
    ++supyoRequests;
    return false;
}

void FakeHost::printQuestion()
{
    ++printQuestions;
    giPrintOnOffAns = printAnswer;
}

void PayTest::SetUp()
{
    zem::resetShopSettings();
    zem::resetVanTran();
    savetest::SaveTest::SetUp();
    // A skip or fatal failure in the base SetUp ends only that function, so it has to be checked
    // here.
    if (IsSkipped() || HasFatalFailure())
        return;
    zem::CashierNotifier::clear();
    zem::gsSetPrnDevice.clear();
    zem::giSetDeviceWait = 2;
    PrtCodesInit();
    gsSetPrnPort = m_dir.filePath(QStringLiteral("printer.bin"));
    giSetPrint = 5;
    giSetDraw = 2;
    giSetCoin = 0;
    giSetVan = 10;
    giSetPrintMenu = 1;
    giSetDrawAuto = 0;
    GiSelectPrintOnOff = 0;
    SelectPrintOnOff = 0;
    SelectDrawOnOff = 0;
    SelectCoinOnOff = 0;
    PcdNo = 17;
    PcdName = QStringLiteral("김영희");
    gComCode = ComCodeRec();
    gComCode.ComName = QStringLiteral("행복마트");
    gComCode.ComSaupNo = QStringLiteral("1234567890");
    // These globals outlive a test: a payment without receipt, for one, leaves giReceiptSkip at 1.
    giSaleRecovered = 0;
    giCashCard1Lock = 0;
    giCashCard2Lock = 0;
    giReceiptSkip = 0;
    DisplayCstClear();
}

void PayTest::TearDown()
{
    pay.reset();
    // Tests set this global hook to lambdas that capture their locals by reference, so it must not
    // outlast the test.
    zem::beforeOnLineCheck = nullptr;
    savetest::SaveTest::TearDown();
}

void PayTest::sale(std::initializer_list<qint32> goodsSlots, qint64 price)
{
    savetest::fillSale(goodsSlots, price);
    PanChitBuild();
    // A finished payment leaves giCashMode at 1, so each new sale sets it back.
    giCashMode = 0;
}

zem::CashPayment &PayTest::open()
{
    // One payment window at a time, as on the till: the earlier one is gone first.
    pay.reset();
    // The host is kept, so its counters run on: closed is 2 after a second finished payment.
    pay = std::make_unique<zem::CashPayment>(host);
    pay->Form_Load();
    pay->Form_Activate();
    return *pay;
}

void PayTest::type(zem::PayFocus box, const QString &text)
{
    // Entering a box can fill in an amount, as a card box does with the part still owed; leaving a
    // card box with an amount sends the card request.
    pay->BoxGotFocus(box);
    pay->BoxLostFocus(box, text);
}

void PayTest::payCash(const QString &received)
{
    type(zem::PayFocus::Recv, received);
    pay->ZemWriteBtn_GotFocus();
    pay->ZemWriteBtn_Click();
}

QByteArray PayTest::printed() const
{
    // Holds everything printed since the file was last removed; a missing file reads as nothing
    // printed.
    QFile file(gsSetPrnPort);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace paytest
