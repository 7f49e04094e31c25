#include "paytest.h"

#include "foundation/connections.h"
#include "foundation/dates.h"
#include "foundation/runstate.h"
#include "foundation/settings.h"
#include "records/customers.h"
#include "records/poslogs.h"
#include "records/traders.h"
#include "sale/chitbuild.h"
#include "sale/cashreceiptslip.h"
#include "sale/printer.h"
#include "sale/receipt.h"
#include "sale/outbox.h"
#include "sale/salesave.h"
#include "sale/saleslots.h"
#include "sale/slipreload.h"
#include "store/slipreaders.h"
#include "store/sliprecords.h"
#include "session/logon.h"
#include "store/approvalasks.h"
#include "store/heldstore.h"
#include "sale/slipstoring.h"
#include "support/smalldisk.h"
#include "support/vantest.h"
#include "van/common/vantranrec.h"
#include "van/vanrequest.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QProcessEnvironment>

using savetest::won;
using zem::PayBox;
using zem::PayFocus;

namespace paytest {
namespace {

int countRows(const QSqlDatabase &db, const QString &sql, const QVariantList &values = {})
{
    return savetest::number(db, sql, values);
}

// The sales window as the checkout sees it; its payment window is the payment logic on a
// fake host, played by `pay` (nothing: the cashier cancels).
class FakeWindow : public zem::CheckoutHost
{
public:
    void showCashFrm() override
    {
        ++shown;
        zem::CashPayment payment(payHost);
        payment.Form_Load();
        payment.Form_Activate();
        if (pay)
            pay(payment);
    }
    QString askSupervisorCode() override
    {
        ++asked;
        return code;
    }
    void panLineFirstFree() override { ++firstFree; }
    void focusRefresh() override { ++refreshed; }
    void saleCompleted(Money total, Money received, Money change) override
    {
        completed = {total, received, change};
    }
    void storedSlipPaid(Money total, Money received, Money change) override
    {
        slipPaid = {total, received, change};
    }

    FakeHost payHost;
    std::function<void(zem::CashPayment &)> pay;
    QString code;
    QStringList messages;
    zemtest::CashierRecorder recorder {&messages};
    int shown = 0;
    int asked = 0;
    int firstFree = 0;
    int refreshed = 0;
    std::optional<std::array<Money, 3>> completed;
    std::optional<std::array<Money, 3>> slipPaid;
};

// Cash of the whole amount due, then Write.
void payInCash(zem::CashPayment &payment)
{
    payment.BoxLostFocus(PayFocus::Recv, payment.boxText(PayBox::InMoney));
    payment.ZemWriteBtn_GotFocus();
    payment.ZemWriteBtn_Click();
}

class CheckoutTest : public PayTest
{
protected:
    void SetUp() override
    {
        PayTest::SetUp();
        ClearCstCode();
        ClearTrsCode();
        gsLastChtDate.clear();
        giLastChtNo = 0;
    }
    int logRows(const QString &title)
    {
        return countRows(MainCn, QStringLiteral("Select Count(*) From PosLogs Where PlgSel=9 "
                                            "And PlgText2=?"),
            {title});
    }

    // Starts a crash child on the test's databases with the extra environment, waits until
    // it says the word, then kills it.
    void killChildOnceItSays(const char *program, const QByteArray &word,
        const QList<std::pair<QString, QString>> &extra = {})
    {
        QProcessEnvironment environment
            = zemtest::childEnvironment(db->mainText(), db->localText(), extra);
        environment.insert(QStringLiteral("ZEM_CHILD_ONLINE"), online() ? "1" : "2");
        QProcess child;
        child.setProcessEnvironment(environment);
        child.start(QString::fromLocal8Bit(program));
        ASSERT_TRUE(child.waitForStarted());
        QByteArray said;
        while (!said.contains(word) && child.waitForReadyRead(10000))
            said += child.readAllStandardOutput();
        ASSERT_TRUE(said.contains(word)) << said.toStdString()
                                         << child.readAllStandardError().toStdString();
        child.kill(); // SIGKILL
        ASSERT_TRUE(child.waitForFinished());
        ASSERT_EQ(child.exitStatus(), QProcess::CrashExit);
    }

    FakeWindow window;
    zem::Checkout checkout {window};
};

struct GateCase
{
    const char *name;
    qint64 price; // one line at price + 1
    qint32 limitOff;
    const char *typed;
    bool asks;
    bool opens;
};

TEST_P(CheckoutTest, AmountGate)
{
    const GateCase cases[] = {
        {"at the ceiling", 4999999, 0, "", false, true},
        {"at the negative ceiling", -5000001, 0, "", false, true},
        {"above, right code", 5000000, 0, "5218806", true, true},
        {"above, wrong code", 5000000, 0, "5218807", true, false},
        {"above, code with more", 5000000, 0, "52188061", true, false},
        {"above, no ceiling set", 5000000, 1, "", false, true},
    };
    for (const GateCase &c : cases) {
        SCOPED_TRACE(c.name);
        window.shown = window.asked = window.firstFree = 0;
        giSetPanmeLimit = c.limitOff;
        window.code = QString::fromLatin1(c.typed);
        savetest::fillSale({1}, c.price);
        const int started = logRows(QStringLiteral("계산시작"));
        checkout.PanCalcCheck();
        EXPECT_EQ(window.asked, c.asks ? 1 : 0);
        EXPECT_EQ(window.shown, c.opens ? 1 : 0);
        EXPECT_EQ(window.firstFree, 1);
        EXPECT_EQ(logRows(QStringLiteral("계산시작")) - started, c.opens ? 1 : 0);
    }
    PanLineClear(0);
    window.shown = window.firstFree = 0;
    checkout.PanCalcCheck();
    EXPECT_EQ(window.shown, 0);
    EXPECT_EQ(window.firstFree, 1);
}

TEST_P(CheckoutTest, SaleCompletedOrCancelled)
{
    ASSERT_TRUE(SaveSetupValues(zem::SetupApplication, zem::SetupSection,
        {{"giSetWavStart", "0"}, {"giSetWavCard", "0"}, {"giSetWavAmt", "0"}}));
    savetest::fillSale({1, 2}, 4999);
    checkout.PanCalcCheck();
    EXPECT_EQ(window.shown, 1);
    // The checkout tells the announcer of the customer and the total; the sale's start is
    // told by its first goods line, not here.
    EXPECT_EQ(GetSetupValue(zem::SetupApplication, zem::SetupSection, "giSetWavStart"), "0");
    EXPECT_EQ(GetSetupValue(zem::SetupApplication, zem::SetupSection, "giSetWavCard"), "1");
    EXPECT_EQ(GetSetupValue(zem::SetupApplication, zem::SetupSection, "giSetWavAmt"), "10001");
    EXPECT_EQ(logRows(QStringLiteral("계산취소")), 1);
    EXPECT_FALSE(window.completed);
    EXPECT_EQ(PanLineCount(), 2) << "the sale stays on screen";
    EXPECT_EQ(countRows(PosCn, QStringLiteral("Select Count(*) From WatChitCs")), 0)
        << "held copy deleted";

    window.pay = [](zem::CashPayment &payment) {
        EXPECT_EQ(countRows(PosCn, QStringLiteral("Select Count(*) From WatChitCs")), 1)
            << "held copy while paying";
        payment.BoxLostFocus(PayFocus::Recv, QStringLiteral("20000"));
        payment.ZemWriteBtn_GotFocus();
        payment.ZemWriteBtn_Click();
    };
    checkout.PanCalcCheck();
    ASSERT_TRUE(window.completed);
    EXPECT_EQ(*window.completed, (std::array<Money, 3> {won(10001), won(20000), won(9999)}));
    EXPECT_EQ(giCashMode, 1);
    EXPECT_EQ(giLastChtNo, gPanChitCs.ChtNo);
    EXPECT_EQ(gsLastChtDate, "20240115");
    EXPECT_EQ(countRows(PosCn, QStringLiteral("Select Count(*) From WatChitCs")), 0);
    EXPECT_EQ(GetSetupValue(zem::SetupApplication, zem::SetupSection, "giSetWavEnd"), "1");
    EXPECT_EQ(GetSetupValue(zem::SetupApplication, zem::SetupSection, "giSetWavAmt"), "10001");
    EXPECT_EQ(savetest::text(MainCn,
                  QStringLiteral("Select PlgText1 From PosLogs Where PlgText2='계산완결'")),
        "판매금액:10001");
    EXPECT_FALSE(savetest::text(MainCn,
        QStringLiteral("Select PlgText3 From PosLogs Where PlgText2='계산완결'"))
                     .isEmpty());
}

// A line whose quantity was set to 0 is stored and printed as a line of 0 won, also when it
// is the whole sale; the totals stay those of the other lines.
TEST_P(CheckoutTest, LineOfQuantityZeroIsStoredAndPrinted)
{
    const struct
    {
        const char *name;
        std::initializer_list<qint32> goods;
        qint64 total;
    } cases[] = {{"beside a goods line", {1, 2}, 5000}, {"alone", {2}, 0}};
    const QByteArray zeroLine = QByteArrayLiteral("880002            0     5,001            0");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        window.completed.reset();
        QFile::remove(gsSetPrnPort);
        savetest::fillSale(c.goods, 4999);
        gcLinSu[2] = Money();
        gcLinHab[2] = Money();
        gcPanHab = won(c.total);
        window.pay = payInCash;
        checkout.PanCalcCheck();
        ASSERT_TRUE(window.completed);
        EXPECT_EQ((*window.completed)[0], won(c.total));
        const QVariantList slip {gPanChitCs.ChtNo};
        // The local lines, and the main database's own with their amount in PcgGum.
        EXPECT_EQ(
            savetest::number(PosCn, u"Select count(*) From PanGodsCs Where PcgChtNo=?"_qs, slip),
            qint32(c.goods.size()));
        EXPECT_EQ(
            savetest::money(PosCn, u"Select Sum(PcgHab) From PanGodsCs Where PcgChtNo=?"_qs, slip),
            won(c.total));
        EXPECT_EQ(
            savetest::number(MainCn, u"Select count(*) From PanGods Where PcgChtNo=?"_qs, slip),
            qint32(c.goods.size()));
        EXPECT_EQ(
            savetest::money(MainCn, u"Select Sum(PcgGum) From PanGods Where PcgChtNo=?"_qs, slip),
            won(c.total));
        EXPECT_EQ(savetest::money(MainCn, u"Select PctHab From PanChit Where PctChtNo=?"_qs, slip),
            won(c.total));
        EXPECT_TRUE(printed().contains(zeroLine)) << printed().toStdString();
    }
}

// The held copy guards the sale while it is paid: without it no payment starts.
TEST_P(CheckoutTest, NoPaymentWithoutItsHeldCopy)
{
    savetest::fillSale({1, 2}, 4999);
    QSqlQuery drop(PosCn);
    ASSERT_TRUE(drop.exec(QStringLiteral("Drop Table WatGodsCs")));
    checkout.PanCalcCheck();
    EXPECT_EQ(window.shown, 0);
    EXPECT_EQ(window.messages,
        QStringList {QStringLiteral("* 대기전표 저장 오류발생 - 다시 계산하세요 !")});
    EXPECT_EQ(logRows(QStringLiteral("계산시작")), 0);
    EXPECT_EQ(PanLineCount(), 2) << "the sale stays on screen";
    EXPECT_FALSE(checkout.busy());
}

// A held copy that outlived its paid sale could be recalled and paid again: its delete goes
// in the save's own commit, so while it is refused nothing is stored and the payment stays;
// Write once it goes through stores the sale with the held copy gone.
TEST_P(CheckoutTest, HeldCopyGoesWithTheSaveOrNothingIsStored)
{
    savetest::fillSale({1, 2}, 4999);
    qint32 heldNo = 0;
    const QString heldCopies = QStringLiteral("Select Count(*) From WatChitCs");
    const QString sales = QStringLiteral("Select Count(*) From PanChitCs Where PctYear<>0");
    window.pay = [&](zem::CashPayment &payment) {
        heldNo = giPanWatNo;
        zemtest::DbFixture::exec(PosCn,
            {"Create Trigger KeepHeld Before Delete On WatChitCs Begin "
             "Select Raise(Abort, 'kept'); End"});
        payInCash(payment);
        EXPECT_EQ(window.payHost.closed, 0) << "the payment stays";
        EXPECT_EQ(countRows(PosCn, sales), 0);
        EXPECT_EQ(countRows(PosCn, heldCopies), 1);
        zemtest::DbFixture::exec(PosCn, {"Drop Trigger KeepHeld"});
        payment.ZemWriteBtn_GotFocus();
        payment.ZemWriteBtn_Click();
    };
    checkout.PanCalcCheck();
    ASSERT_TRUE(window.completed);
    ASSERT_NE(heldNo, 0);
    EXPECT_EQ(window.messages,
        QStringList {QStringLiteral("* 판매저장 오류발생 - 다시 기록하세요 !")});
    EXPECT_EQ(countRows(PosCn, sales), 1);
    EXPECT_EQ(countRows(PosCn, heldCopies), 0);
    if (online()) {
        EXPECT_EQ(countRows(MainCn, QStringLiteral("Select Count(*) From PanChit")), 1);
    }
}

// A deferred foreign key refuses the local commit of any stored sale head inserted (or of
// the stored heads' writes the trigger names; the recovery slip still goes) until
// SaleFault goes.
void holdLocalSaleFault(const char *writes = "After Insert On PanChitCs")
{
    zemtest::DbFixture::exec(PosCn,
        {"PRAGMA foreign_keys = ON",
            "Create Table If Not Exists FaultParent (Id Integer Primary Key)",
            "Create Table If Not Exists FaultChild (Id Integer References FaultParent (Id) "
            "Deferrable Initially Deferred)",
            QByteArray("Create Trigger SaleFault ") + writes
                + " When New.PctYear<>0 Begin Insert Into FaultChild Values (1); End"});
}

void dropLocalSaleFault()
{
    zemtest::DbFixture::exec(PosCn, {"Drop Trigger If Exists SaleFault"});
}

// The payment, then, while the fault keeps an off-line till's one commit from storing
// anything: the window holds its approvals and cannot be left; the fault goes and Write is
// pressed again.
std::function<void(zem::CashPayment &)> writtenAgainOnceTheFaultGoes(
    FakeWindow &window, std::function<void(zem::CashPayment &)> pay)
{
    return [&window, pay](zem::CashPayment &payment) {
        const int closed = window.payHost.closed;
        pay(payment);
        if (window.payHost.closed != closed)
            return;
        EXPECT_TRUE(payment.Form_QueryUnload()) << "the approvals are held";
        dropLocalSaleFault();
        payment.ZemWriteBtn_GotFocus();
        payment.ZemWriteBtn_Click();
    };
}

// The sale of 10,000 by card 5,000 and cash 5,000 with a cash receipt, completed.
void sellByCardAndCashReceipt(FakeWindow &window, zem::Checkout &checkout)
{
    window.payHost.cards = {Reply {true, QStringLiteral("A111"), QStringLiteral("20240115")}};
    window.payHost.receipts = {Reply {true, QStringLiteral("M111"), QStringLiteral("20240115")}};
    window.pay = [](zem::CashPayment &payment) {
        payment.BoxGotFocus(PayFocus::Card1);
        payment.BoxLostFocus(PayFocus::Card1, QStringLiteral("5000"));
        payment.KeyF11MoneyChk();
        payInCash(payment);
    };
    savetest::fillSale({1}, 9999);
    checkout.PanCalcCheck();
    ASSERT_EQ(giCashMode, 1);
}

// The return of that slip, recalled by the lookup panel: Write, which cancels its card
// and cash receipt at the network (both answered) and saves; with untilStored, Write again
// once a local fault that stopped it goes.
void returnSlip(FakeWindow &window, zem::Checkout &checkout, const QString &date, qint32 number,
    bool untilStored = false)
{
    window.payHost.cards = {Reply()};
    window.payHost.receipts = {Reply()};
    const auto write = [](zem::CashPayment &payment) {
        EXPECT_EQ(payment.view().ZemTitleLbl, "계산하기 (반품)");
        EXPECT_FALSE(payment.boxEnabled(PayBox::Recv));
        EXPECT_EQ(payment.view().ZemMoneyChk, 1);
        EXPECT_EQ(payment.approvals().moneyLabels().cmit, "M111");
        payment.ZemWriteBtn_GotFocus();
        payment.ZemWriteBtn_Click();
    };
    window.pay = untilStored ? writtenAgainOnceTheFaultGoes(window, write) : write;
    gsPanHelpDate = date;
    giPanHelpChtNo = number;
    gsPanTimeNo = QStringLiteral("113000");
    ASSERT_NE(PanChitLoadById(date, number, 0), 0);
    checkout.PanCalcReturn();
}

TEST_P(CheckoutTest, ReturnCancelsCardAndCashReceipt)
{
    sellByCardAndCashReceipt(window, checkout);
    const QString date = gPanChitCs.Date;
    const qint32 number = gPanChitCs.ChtNo;
    window.payHost = FakeHost();
    returnSlip(window, checkout, date, number);
    EXPECT_EQ(giCashMode, 1);
    EXPECT_EQ(window.payHost.cardAmounts, QList<Money>({won(-5000)}));
    EXPECT_EQ(window.payHost.receiptAmounts, QList<Money>({won(-5000)}));
    EXPECT_EQ(window.payHost.cancelledApprovals, QStringList({"A111", "M111"}));
    EXPECT_EQ(savetest::money(PosCn,
                  QStringLiteral("Select PctHab From PanChitCs Where PctChtNo=?"),
                  {gPanChitCs.ChtNo}),
        won(-10000));
    EXPECT_EQ(countRows(PosCn, QStringLiteral("Select PctSss6 From PanChitCs Where PctChtNo=?"),
                  {number}),
        gPanChitCs.ChtNo);
    EXPECT_EQ(giLastChtNo, gPanChitCs.ChtNo);
    EXPECT_EQ(logRows(QStringLiteral("계산완결")), 2);
    // The totals area shows the return, not the sale before it.
    ASSERT_TRUE(window.slipPaid);
    EXPECT_EQ(*window.slipPaid, (std::array<Money, 3> {won(-10000), won(-5000), Money()}));
}

// A return whose card cancel got no answer from the network (the KICC stand-in killed
// while it held the request, or answering after the wait): the cancel may have refunded,
// so a redo of the return sends no second one unless the cashier says the first did not
// go through and the supervisor code follows. Not known, or either answer without the
// code, nothing goes out. Confirmed, the cancel goes out once more, the return is stored
// and the kept request goes with it.
TEST_P(CheckoutTest, InterruptedCardCancelIsSentAgainOnlyWhenConfirmed)
{
    const QString cancelled
        = QStringLiteral("* 카드취소를 보내지 않았습니다 - 취소되었는지 단말기에서 확인하세요 !");
    const QString question = QStringLiteral("* 이 승인의 카드취소가 응답 없이 끝났습니다 !\n"
                                            "단말기에서 취소되었는지 확인하고 고르세요 !");
    const QString kept = QStringLiteral("Select Count(*) From VanAskCs Where VakKind=1 And "
                                        "VakCancel=1 And VakOrgCmitNo='A111' And "
                                        "VakOrgCmitDate='20240115' And VakHab=-5000");
    const QString localReturns
        = QStringLiteral("Select Count(*) From PanChitCs Where PctYear<>0 And PctHab<0");
    for (const bool killed : {true, false}) {
        SCOPED_TRACE(killed ? "agent killed" : "agent answers after the wait");
        window.payHost = FakeHost();
        ASSERT_NO_FATAL_FAILURE(sellByCardAndCashReceipt(window, checkout));
        const QString date = gPanChitCs.Date;
        const qint32 number = gPanChitCs.ChtNo;
        const QTemporaryDir folder;
        const QString log = folder.filePath(QStringLiteral("kicc.log"));
        const int returnsBefore = countRows(PosCn, localReturns);
        const auto cardCancels = [&log] {
            const QStringList lines = vantest::loggedRequests(log);
            return std::count_if(lines.begin(), lines.end(),
                [](const QString &line) { return line.startsWith(QStringLiteral("D4^")); });
        };
        giSetVan = 1;
        const zemtest::TimingsScope wait({.cardWaitMs = killed ? 30000 : 1000});
        auto agent = vantest::startAgent({QStringLiteral("--delay"),
            QString::fromLatin1(killed ? "60000" : "3000"), QStringLiteral("--log"), log});
        QTimer killer;
        if (killed) {
            QObject::connect(&killer, &QTimer::timeout, [&] {
                if (cardCancels() > 0 && agent) {
                    agent.reset();
                    killer.stop();
                }
            });
            killer.start(20);
        }
        window.payHost = FakeHost();
        window.payHost.throughNetwork = true;
        returnSlip(window, checkout, date, number);
        ASSERT_NE(giCashMode, 1);
        EXPECT_EQ(giSetVanCardMsg1, QString::fromLatin1(killed ? "-98" : "-9"));
        EXPECT_EQ(cardCancels(), 1);
        EXPECT_EQ(countRows(PosCn, kept), 1) << "it may have refunded";
        agent = vantest::startAgent({QStringLiteral("--log"), log});

        // Not known, closed, or the code wrong: nothing goes out and the return stays unpaid.
        const struct
        {
            int choice;
            QString code;
        } refusals[] = {{2, zem::supervisorCode()}, {-1, zem::supervisorCode()},
            {1, QStringLiteral("1111")}, {0, QStringLiteral("1111")}};
        for (const auto &refusal : refusals) {
            window.payHost = FakeHost();
            window.payHost.throughNetwork = true;
            window.payHost.choice = refusal.choice;
            window.payHost.supervisorCode = refusal.code;
            window.messages.clear();
            returnSlip(window, checkout, date, number);
            EXPECT_NE(giCashMode, 1);
            EXPECT_EQ(window.payHost.questions, QStringList {question});
            EXPECT_EQ(window.payHost.cardRequests, 0);
            EXPECT_EQ(window.messages, QStringList {cancelled});
            EXPECT_EQ(cardCancels(), 1) << "no second cancel at the network";
            EXPECT_EQ(countRows(PosCn, kept), 1);
            EXPECT_EQ(countRows(PosCn, localReturns), returnsBefore);
        }

        window.payHost = FakeHost();
        window.payHost.throughNetwork = true;
        window.payHost.choice = 1;
        window.payHost.supervisorCode = zem::supervisorCode();
        returnSlip(window, checkout, date, number);
        ASSERT_EQ(giCashMode, 1);
        EXPECT_EQ(window.payHost.questions, QStringList {question});
        EXPECT_EQ(cardCancels(), 2);
        EXPECT_EQ(countRows(PosCn, localReturns), returnsBefore + 1);
        EXPECT_EQ(countRows(PosCn, QStringLiteral("Select Count(*) From VanAskCs")), 0)
            << "replaced, then stored with the return";

    }
}

// The cashier confirmed the first cancel did not go through, then typed the cancel in from
// the terminal (no request to the network): the kept request goes with the stored return,
// as does one given up in the dialog before that manual entry.
TEST_P(CheckoutTest, KeptCardCancelGoesWithTheReturnThatTypesItIn)
{
    ASSERT_NO_FATAL_FAILURE(sellByCardAndCashReceipt(window, checkout));
    const QString date = gPanChitCs.Date;
    const qint32 number = gPanChitCs.ChtNo;
    zem::ApprovalAsk first
        = vantest::cardCancelAsk(won(-5000), QStringLiteral("A111"), QStringLiteral("20240115"));
    first.shown = true;
    ASSERT_TRUE(zem::keepApprovalAsk(first));
    window.payHost = FakeHost();
    window.payHost.choice = 1;
    window.payHost.supervisorCode = zem::supervisorCode();
    window.payHost.duringCard = [&first](int) {
        // The dialog's own request, given up before the manual entry.
        zem::ApprovalAsk givenUp = first;
        givenUp.shown = false;
        ASSERT_TRUE(zem::keepApprovalAsk(givenUp));
    };
    returnSlip(window, checkout, date, number);
    ASSERT_EQ(giCashMode, 1);
    EXPECT_EQ(window.payHost.questions.size(), 1);
    EXPECT_EQ(window.payHost.cardRequests, 1);
    EXPECT_EQ(countRows(PosCn, QStringLiteral("Select Count(*) From VanAskCs")), 0);
}

// A credit sale of 10,000 stored as the credit command stores it.
void storeCreditSale()
{
    savetest::fillSale({1}, 9999);
    PanChitBuild();
    gPanChitCs.Oisang = gPanChitCs.Hab;
    gPanChitCs.Money = Money();
    gPanChitCsOrg = gPanChitCs;
    giCashMode = 0;
    ASSERT_TRUE(PanSaleSave());
}

// A sale, return or credit repayment whose local commit is refused stores nothing anywhere:
// the payment window stays with its approvals until Write goes through once the fault is
// gone, and nothing is asked of the network again. The next customer's sale is paid as
// itself: each write once on each database, nothing left waiting.
TEST_P(CheckoutTest, LocalRefusalKeepsThePaymentUntilWrittenAgain)
{
    const auto payByCard = [](const QString &amount) {
        return [amount](zem::CashPayment &payment) {
            payment.BoxGotFocus(PayFocus::Card1);
            payment.BoxLostFocus(PayFocus::Card1, amount);
        };
    };
    struct Path
    {
        const char *name;
        std::function<void()> act; // the fault set, then the payment
        int cards; // card requests of the act
        int receipts;
        int heads; // heads it stores on each side, the next sale's included
    };
    const Path paths[] = {
        {"card sale",
            [&] {
                holdLocalSaleFault();
                window.payHost.cards = {Reply {true, QStringLiteral("A111"), {}}};
                window.pay = writtenAgainOnceTheFaultGoes(window, payByCard("10001"));
                savetest::fillSale({1, 2}, 4999);
                checkout.PanCalcCheck();
            },
            1, 0, 2},
        {"return",
            [&] {
                sellByCardAndCashReceipt(window, checkout);
                const QString date = gPanChitCs.Date;
                const qint32 number = gPanChitCs.ChtNo;
                window.payHost = FakeHost();
                holdLocalSaleFault();
                returnSlip(window, checkout, date, number, true);
            },
            1, 1, 3},
        {"credit repayment",
            [&] {
                storeCreditSale();
                const QString date = gPanChitCs.Date;
                const qint32 number = gPanChitCs.ChtNo;
                holdLocalSaleFault("After Update On PanChitCs");
                window.payHost.cards = {Reply {true, QStringLiteral("A111"), {}}};
                window.pay = writtenAgainOnceTheFaultGoes(window, payByCard("10000"));
                gsPanHelpDate = date;
                giPanHelpChtNo = number;
                ASSERT_NE(PanChitLoadById(date, number, 0), 0);
                checkout.PanCalcDeposit();
            },
            1, 0, 2},
    };
    const QString localHeads = QStringLiteral("Select Count(*) From PanChitCs Where PctYear<>0");
    const QString mainHeads = QStringLiteral("Select Count(*) From PanChit");
    for (const Path &path : paths) {
        SCOPED_TRACE(path.name);
        const int localBefore = countRows(PosCn, localHeads);
        const int mainBefore = online() ? countRows(MainCn, mainHeads) : 0;
        window.payHost = FakeHost();
        window.messages.clear();
        path.act();
        ASSERT_EQ(giCashMode, 1) << "completed at once";
        EXPECT_EQ(window.payHost.closed, 1);
        EXPECT_EQ(window.payHost.cardRequests, path.cards);
        EXPECT_EQ(window.payHost.receiptRequests, path.receipts);
        EXPECT_EQ(window.messages,
            QStringList {QStringLiteral("* 판매저장 오류발생 - 다시 기록하세요 !")});
        EXPECT_EQ(countRows(PosCn, localHeads) - localBefore, path.heads - 1);
        if (online()) {
            EXPECT_EQ(countRows(MainCn, mainHeads) - mainBefore, path.heads - 1);
        }
        const QString paid = gsLastChtDate + QString::number(giLastChtNo);

        dropLocalSaleFault();
        window.pay = payInCash;
        window.completed.reset();
        savetest::fillSale({3}, 2999);
        checkout.PanCalcCheck();
        ASSERT_TRUE(window.completed);
        EXPECT_EQ((*window.completed)[0], won(3002)) << "the next sale is paid as itself";
        EXPECT_NE(gsLastChtDate + QString::number(giLastChtNo), paid);
        EXPECT_EQ(countRows(PosCn, localHeads) - localBefore, path.heads);
        if (online()) {
            EXPECT_EQ(countRows(MainCn, mainHeads) - mainBefore, path.heads);
        }
        EXPECT_EQ(window.payHost.cardRequests, path.cards) << "asked of the network once";
        EXPECT_EQ(window.payHost.receiptRequests, path.receipts);
        if (online()) {
            // The clock tick drops the copy the main database took.
            (void)zem::forgetDroppedCopies(1);
            EXPECT_EQ(countRows(PosCn, mainHeads), 0) << "no copy left in the outbox";
            EXPECT_EQ(countRows(PosCn, QStringLiteral("Select Count(*) From PctWaitCs")), 0);
        }
    }
}

TEST_P(CheckoutTest, CreditRepayment)
{
    storeCreditSale();
    const QString date = gPanChitCs.Date;
    const qint32 number = gPanChitCs.ChtNo;
    gsPanHelpDate = date;
    giPanHelpChtNo = number;

    if (!online()) {
        // Off-line, a slip already sent cannot be repaid.
        savetest::exec(MainCn, QStringLiteral("Delete From PanChit"));
        ASSERT_NE(PanChitLoadById(date, number, 0), 0);
        checkout.PanCalcDeposit();
        EXPECT_EQ(window.messages, QStringList({"* 판매전표 미전송분 없음 (오프라인) !"}));
        EXPECT_EQ(window.shown, 0);
        return;
    }
    window.pay = [](zem::CashPayment &payment) {
        EXPECT_EQ(payment.view().ZemTitleLbl, "계산하기 (외상입금)");
        EXPECT_EQ(payment.amount(PayBox::InMoney), won(10000));
        payInCash(payment);
    };
    ASSERT_NE(PanChitLoadById(date, number, 0), 0);
    checkout.PanCalcDeposit();
    EXPECT_EQ(giCashMode, 1);
    EXPECT_EQ(countRows(PosCn, QStringLiteral("Select Count(*) From PanChitCs")), 1);
    EXPECT_EQ(savetest::money(PosCn, QStringLiteral("Select PctOisang From PanChitCs")), Money());
    EXPECT_EQ(savetest::money(PosCn, QStringLiteral("Select PctMoney From PanChitCs")),
        won(10000));
    EXPECT_EQ(countRows(PosCn, QStringLiteral("Select PctSss10 From PanChitCs")), 1);
    ASSERT_TRUE(window.slipPaid);
    EXPECT_EQ((*window.slipPaid)[0], won(10000));
    EXPECT_EQ(savetest::text(MainCn,
                  QStringLiteral("Select PlgText1 From PosLogs Where PlgText2='계산시작'")),
        "외입");
}

// The recovery slip as a start-up finds it: read back into the records, run state reset.
void readRecoverySlip()
{
    PanChitCsClear();
    PanGodsCsClear();
    PanMoneyCsClear();
    PanLineClear(0);
    zem::resetVanTran();
    ASSERT_TRUE(DbPanChitRead(0, 0, 0, 0));
    ASSERT_TRUE(DbPanGodsRead(0, 0, 0, 0));
    giSaleRecovered = giPanChitCnt >= 1 ? 1 : 0;
}

// Finishes the resumed sale with cash, checking the window as the resume opens it.
void finishResumed(FakeWindow &window, bool card1Approved)
{
    window.pay = [card1Approved](zem::CashPayment &payment) {
        EXPECT_EQ(payment.approvals().cardOk(0), card1Approved ? 1 : 0);
        EXPECT_EQ(payment.boxEnabled(PayBox::Card1), !card1Approved);
        EXPECT_EQ(payment.approvals().cardLabels(0).colour, zem::LabelBlack);
        EXPECT_TRUE(payment.Form_QueryUnload()) << "cannot be left";
        payInCash(payment);
    };
}

TEST_P(CheckoutTest, ResumeKeepsTheApprovals)
{
    sale({1}, 9999);
    open();
    host.cards = {Reply {true, QStringLiteral("A111"), {}}};
    type(PayFocus::Card1, QStringLiteral("6000"));
    ASSERT_EQ(host.closed, 0);
    pay.reset(); // the program ends here

    readRecoverySlip();
    ASSERT_EQ(giSaleRecovered, 1);
    finishResumed(window, true);
    checkout.PanCalcResume();
    EXPECT_EQ(giCashMode, 1);
    EXPECT_EQ(giSaleRecovered, 0);
    EXPECT_EQ(countRows(PosCn, QStringLiteral("Select Count(*) From PanChitCs")), 1);
    EXPECT_EQ(savetest::text(PosCn, QStringLiteral("Select PctCmitNo1 From PanChitCs")), "A111");
    EXPECT_EQ(savetest::money(PosCn, QStringLiteral("Select PctMoney From PanChitCs")),
        won(4000));
    EXPECT_EQ(savetest::text(MainCn,
                  QStringLiteral("Select PlgText1 From PosLogs Where PlgText2='계산시작'")),
        "미결");
    EXPECT_TRUE(savetest::text(MainCn,
        QStringLiteral("Select PlgText3 From PosLogs Where PlgText2='계산완결'"))
                    .isEmpty());
    EXPECT_EQ(window.payHost.cardRequests, 0) << "no card asked again";
}

TEST_P(CheckoutTest, KilledAfterTheFirstOfTwoCards)
{
    ASSERT_NO_FATAL_FAILURE(killChildOnceItSays(ZEM_PAYMENT_CRASHCHILD, "approved"));
    readRecoverySlip();
    ASSERT_EQ(giSaleRecovered, 1);
    finishResumed(window, true);
    checkout.PanCalcResume();
    EXPECT_EQ(giCashMode, 1);
    const QString sale = QStringLiteral(" From PanChitCs Where PctYear=2024");
    EXPECT_EQ(countRows(PosCn, QStringLiteral("Select Count(*)") + sale), 1);
    EXPECT_EQ(countRows(MainCn, QStringLiteral("Select Count(*) From PanChit Where PctYear=2024")), 1);
    EXPECT_EQ(countRows(PosCn, QStringLiteral("Select Count(*) From PanChitCs Where PctYear=0")), 0);
    EXPECT_EQ(savetest::text(PosCn, QStringLiteral("Select PctCmitNo1") + sale), "K1");
    EXPECT_EQ(savetest::money(PosCn, QStringLiteral("Select PctCard1") + sale), won(4000));
    EXPECT_EQ(savetest::money(PosCn, QStringLiteral("Select PctMoney") + sale), won(6000));
}

// The till stops in the payment window once a card is approved (the rest of the checkout
// never runs); the start resumes the payment, which is then paid, or left first and paid at
// the start after. Its sale may have been taken back from a held slip of this till. The
// checkout's own held copy of the sale ("※") goes as an ordinary checkout's does, in the
// save or when the payment is left; once paid, the held slip it was taken from is closed
// here and taken for every checkout (on the main database, or in the outbox off-line):
// nothing of the sale is left to be recalled and sold again.
TEST_P(CheckoutTest, ResumedPaymentSettlesItsHeldSlipsAsTheCheckoutWould)
{
    struct Stopped
    {
    };
    const struct
    {
        const char *name;
        bool fromHeldSlip;
        bool leftFirst;
    } cases[] = {
        {"left, then paid", false, true},
        {"paid", false, false},
        {"taken from a held slip, paid", true, false},
        {"taken from a held slip, left, then paid", true, true},
    };
    const QString copies = QStringLiteral("Select Count(*) From WatChitCs Where WctSss9=2");
    // What the held-slip list of this till offers.
    const QString listed
        = QStringLiteral("Select Count(*) From WatChitCs Where WctSss9=0 Or WctSss9=2");
    const QString sales = QStringLiteral("Select Count(*) From PanChitCs Where PctYear<>0");
    const QString recovery = QStringLiteral("Select Count(*) From PanChitCs Where PctYear=0");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString mainSales = QStringLiteral("Select Count(*) From PanChit");
        const qint32 mainBefore = online() ? countRows(MainCn, mainSales) : 0;
        const qint32 salesBefore = countRows(PosCn, sales);
        const qint32 leftBefore = logRows(QStringLiteral("계산취소"));
        window.payHost = FakeHost();
        window.messages.clear();
        qint32 heldNo = 0;
        if (c.fromHeldSlip) {
            savetest::fillSale({2}, 1999);
            ASSERT_TRUE(WatChitSave(0));
            heldNo = gWatChitCs.ChtNo;
            const zem::HeldTake take = zem::takeOwnHeldSlip(2024, 1, 15, heldNo);
            ASSERT_EQ(take, online() ? zem::HeldTake::Marked : zem::HeldTake::Free);
            zem::takenHeldSlip()
                = zem::TakenHeldSlip {2024, 1, 15, giSetPosNo, heldNo, take == zem::HeldTake::Marked};
        }
        window.payHost.cards = {Reply {true, QStringLiteral("A111"), {}}};
        window.pay = [](zem::CashPayment &payment) {
            payment.BoxGotFocus(PayFocus::Card1);
            payment.BoxLostFocus(PayFocus::Card1, QStringLiteral("6000"));
            throw Stopped();
        };
        savetest::fillSale({1}, 9999);
        EXPECT_THROW(checkout.PanCalcCheck(), Stopped);
        ASSERT_EQ(countRows(PosCn, copies), 1);
        ASSERT_EQ(countRows(PosCn, recovery), 1);
        // The next start: nothing of the run before but the databases.
        zem::setPaymentHeldCopy({}, 0);
        zem::takenHeldSlip().reset();
        window.payHost = FakeHost();

        if (c.leftFirst) {
            window.pay = nullptr; // the payment window closed unpaid
            readRecoverySlip();
            ASSERT_EQ(giSaleRecovered, 1);
            checkout.PanCalcResume();
            EXPECT_NE(giCashMode, 1);
            EXPECT_EQ(logRows(QStringLiteral("계산취소")), leftBefore + 1);
            EXPECT_EQ(countRows(PosCn, copies), 0) << "the held copy goes as it would";
            EXPECT_EQ(countRows(PosCn, sales), salesBefore);
            EXPECT_EQ(countRows(PosCn, recovery), 1) << "the sale waits for the next start";
            EXPECT_TRUE(window.messages.isEmpty()) << window.messages.join(u'|').toStdString();
        }
        readRecoverySlip();
        ASSERT_EQ(giSaleRecovered, 1);
        finishResumed(window, true);
        checkout.PanCalcResume();
        ASSERT_EQ(giCashMode, 1);
        EXPECT_EQ(countRows(PosCn, sales), salesBefore + 1);
        EXPECT_EQ(countRows(PosCn, recovery), 0);
        EXPECT_EQ(countRows(PosCn, copies), 0);
        EXPECT_EQ(countRows(PosCn, listed), 0) << "nothing of the sale is offered again";
        EXPECT_EQ(countRows(PosCn, QStringLiteral("Select Count(*) From ZroWatCs")), 0);
        if (online()) {
            EXPECT_EQ(countRows(MainCn, mainSales), mainBefore + 1);
        }
        if (c.fromHeldSlip && online()) {
            EXPECT_EQ(countRows(MainCn,
                          QStringLiteral("Select WctSss9 From TemChit Where WctPosNo=? And "
                                         "WctChtNo=?"),
                          {giSetPosNo, heldNo}),
                1)
                << "taken for every checkout";
        }
        if (c.fromHeldSlip && !online()) {
            EXPECT_EQ(countRows(PosCn,
                          QStringLiteral("Select Count(*) From PctWaitCs Where PcwKind=? And "
                                         "PcwChtNo=? And PcwMark=1"),
                          {qint32(zem::Rewrite::HeldMark), heldNo}),
                1)
                << "its mark waits for the send";
        }
        // Closed by the sale, as a checkout's own held slip is, and logged so.
        EXPECT_EQ(countRows(MainCn,
                      QStringLiteral("Select Count(*) From PosLogs Where PlgSel=? And "
                                     "PlgText1='대기삭제(자동)' And PlgChtNo=?"),
                      {qint32(zem::PlgHoldAutoDelete), heldNo}),
            c.fromHeldSlip ? 1 : 0);
        EXPECT_FALSE(zem::takenHeldSlip());
        EXPECT_EQ(zem::paymentHeldCopy().no, 0);
    }
}

// The main database refuses the card sale's commit: the sale is complete, stored locally
// with the recovery slip's delete, and its copy waits. At the restart nothing is resumed;
// the start's send delivers the sale once the fault is gone, and the next sale is paid as
// itself.
TEST_P(CheckoutTest, StoredSaleIsNeverResumedAfterARestart)
{
    if (!online())
        GTEST_SKIP() << "off-line there is one commit only";
    savetest::holdMainSaleFault();
    window.payHost.cards = {Reply {true, QStringLiteral("A111"), {}}};
    window.pay = [](zem::CashPayment &payment) {
        payment.BoxGotFocus(PayFocus::Card1);
        payment.BoxLostFocus(PayFocus::Card1, QStringLiteral("10001"));
    };
    savetest::fillSale({1, 2}, 4999);
    checkout.PanCalcCheck();
    ASSERT_TRUE(window.completed);
    const QString recoverySlips = QStringLiteral("Select Count(*) From PanChitCs Where PctYear=0");
    const QString localHeads = QStringLiteral("Select Count(*) From PanChitCs Where PctYear<>0");
    const QString heads = QStringLiteral("Select Count(*) From PanChit");
    EXPECT_EQ(countRows(PosCn, recoverySlips), 0);
    EXPECT_EQ(countRows(PosCn, localHeads), 1);
    EXPECT_EQ(countRows(PosCn, heads), 1) << "its copy waits";
    EXPECT_EQ(countRows(MainCn, heads), 0);

    // The restart with the fault still there: nothing to resume, nothing sent.
    readRecoverySlip();
    EXPECT_EQ(giSaleRecovered, 0);
    EXPECT_FALSE(zem::sendWaiting());
    EXPECT_EQ(countRows(MainCn, heads), 0);

    // The next start once it is gone.
    savetest::dropMainSaleFault();
    EXPECT_TRUE(zem::sendWaiting());
    EXPECT_EQ(countRows(PosCn, heads), 0);
    EXPECT_EQ(countRows(PosCn, localHeads), 1);
    EXPECT_EQ(countRows(MainCn, heads), 1);
    EXPECT_EQ(window.payHost.cardRequests, 1);

    window.completed.reset();
    window.pay = payInCash;
    savetest::fillSale({3}, 2999);
    checkout.PanCalcCheck();
    ASSERT_TRUE(window.completed);
    EXPECT_EQ((*window.completed)[0], won(3002));
    EXPECT_EQ(countRows(PosCn, localHeads), 2);
    EXPECT_EQ(countRows(MainCn, heads), 2);
    (void)zem::forgetDroppedCopies(1); // the clock tick
    EXPECT_EQ(countRows(PosCn, heads), 0);
}

// Killed while the network answers an approval or a cancel: the request was kept before it
// went out, so the next start shows it to the cashier and logs it, once. An approval is
// then dropped; a card cancel, which may have refunded, stays kept for the return that
// settles it.
TEST_P(CheckoutTest, KilledWhileTheNetworkAnswersIsReportedAtTheNextStart)
{
    const QString kept = QStringLiteral("Select Count(*) From VanAskCs");
    const QString logged
        = QStringLiteral("Select Count(*) From PosLogs Where PlgText2='카드승인미처리'");
    const struct
    {
        bool cancel;
        const char *shown; // %1: the time the request went out
        int keptAfter;
    } cases[] = {
        {false,
            "* 응답을 받기 전에 종료된 승인요청이 있습니다 !\n\n"
            "%1  SMARTRO  카드승인  4,000원\n\n"
            "* 단말기의 마지막 승인을 확인하고, 승인되었으면 단말기에서 취소하세요 !",
            0},
        {true,
            "* 응답을 받기 전에 종료된 취소요청이 있습니다 !\n\n"
            "%1  SMARTRO  카드취소  -4,000원\n\n"
            "* 취소되었는지 단말기에서 확인하세요 !",
            1},
    };
    int rounds = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.cancel ? "cancel" : "approval");
        ASSERT_NO_FATAL_FAILURE(killChildOnceItSays(ZEM_APPROVAL_CRASHCHILD, "asked",
            {{QStringLiteral("ZEM_CHILD_CANCEL"), c.cancel ? QStringLiteral("1") : QString()}}));
        ++rounds;

        EXPECT_EQ(countRows(PosCn, kept), 1);
        QList<zem::ApprovalAsk> asks;
        ASSERT_TRUE(zem::readApprovalAsks(asks));
        ASSERT_EQ(asks.size(), 1);
        const QString at = FormatYmd(asks[0].date) + u' ' + FormatHms(asks[0].time);
        EXPECT_EQ(zem::vanAsksLeftOver(), QString::fromUtf8(c.shown).arg(at));
        EXPECT_EQ(countRows(MainCn, logged), rounds);
        EXPECT_EQ(countRows(PosCn, kept), c.keptAfter);
        EXPECT_TRUE(zem::vanAsksLeftOver().isEmpty()) << "shown once";
        EXPECT_EQ(countRows(MainCn, logged), rounds);
    }
    EXPECT_TRUE(savetest::text(MainCn,
        QStringLiteral("Select PlgText3 From PosLogs Where PlgText2='카드승인미처리'"
                       " Order By PlgSeq Desc"))
                    .startsWith(QStringLiteral("응답전 종료 SMARTRO 카드취소")));
    EXPECT_EQ(countRows(PosCn,
                  QStringLiteral("Select Count(*) From VanAskCs Where VakOrgCmitNo='K1' And "
                                 "VakOrgCmitDate='20240114' And VakShown=1")),
        1);
    EXPECT_EQ(countRows(PosCn, QStringLiteral("Select Count(*) From PanChitCs")), 0);
}

// An approval asked for while the till stopped: the start's report says where its sale waits,
// as the databases stand at that moment (read inside the card dialog, as the next start
// would read them): its held copy while no approval of the payment is stored yet, on screen
// again once one is (the recovery slip), nothing once the sale is paid.
TEST_P(CheckoutTest, StartReportSaysWhereTheSaleWaits)
{
    const QString instruction
        = QStringLiteral("* 단말기의 마지막 승인을 확인하고, 승인되었으면 단말기에서 취소하세요 !");
    const struct
    {
        const char *name;
        bool secondCard; // asked for the second card, the first one approved
        bool readAfterThePayment;
        const char *where; // %1: the held copy's number; empty: no line
    } cases[] = {
        {"first card", false, false, "* 그 판매는 대기전표 %1번에 있습니다 - 불러와서 다시 계산하세요 !"},
        {"second card", true, false, "* 그 판매는 화면에 다시 불러옵니다 - 이어서 계산하세요 !"},
        {"paid since", false, true, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        window.payHost = FakeHost();
        window.payHost.cards = {Reply(), Reply()};
        const int asking = c.secondCard ? 2 : 1;
        qint32 held = 0;
        QString report;
        window.payHost.duringCard = [&](int request) {
            if (request != asking)
                return;
            // The request as it goes out.
            zem::ApprovalAsk ask = vantest::cardCancelAsk(won(3000), {}, {});
            ask.cancel = false;
            ASSERT_TRUE(zem::keepApprovalAsk(ask));
            held = giPanWatNo;
            if (!c.readAfterThePayment)
                report = zem::vanAsksLeftOver();
        };
        window.pay = [](zem::CashPayment &payment) {
            payment.BoxGotFocus(PayFocus::Card1);
            payment.BoxLostFocus(PayFocus::Card1, QStringLiteral("3000"));
            payment.BoxGotFocus(PayFocus::Card2);
            payment.BoxLostFocus(PayFocus::Card2, QStringLiteral("3000"));
            payInCash(payment);
        };
        savetest::fillSale({1}, 9999);
        checkout.PanCalcCheck();
        ASSERT_EQ(giCashMode, 1);
        ASSERT_NE(held, 0);
        if (c.readAfterThePayment)
            report = zem::vanAsksLeftOver();
        const QStringList lines = report.split(u'\n');
        ASSERT_GE(lines.size(), 2) << report.toStdString();
        EXPECT_TRUE(lines.first().startsWith(QStringLiteral("* 응답을 받기 전에 종료된 승인요청")));
        if (*c.where == 0) {
            EXPECT_EQ(lines.last(), instruction);
        } else {
            EXPECT_EQ(lines.at(lines.size() - 2), instruction);
            QString where = QString::fromUtf8(c.where);
            if (where.contains(QStringLiteral("%1")))
                where = where.arg(held);
            EXPECT_EQ(lines.last(), where);
        }
        EXPECT_EQ(countRows(PosCn, QStringLiteral("Select Count(*) From VanAskCs")), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Setups, CheckoutTest,
    ::testing::Values(
        savetest::Setup::SqliteMain, savetest::Setup::PostgresMain, savetest::Setup::Offline),
    savetest::setupName);

// A full disk in the middle of the day: the cashier learns it is the disk, and which file.
TEST(CheckoutOnAFullDisk, HeldCopyRefusedForWantOfSpaceNamesTheDiskAndTheFile)
{
    const std::optional<QString> said
        = zemtest::onSmallDisk(8 * 1024 * 1024, [](const QString &disk) {
              const auto db = savetest::openSetup(savetest::Setup::Offline);
              if (!db)
                  return QStringLiteral("no databases");
              FakeWindow window;
              zem::Checkout checkout {window};
              savetest::fillSale({1, 2}, 4999);
              if (!zemtest::fillSmallDisk(disk))
                  return QStringLiteral("not filled");
              checkout.PanCalcCheck();
              return window.messages.join(u'|') + u'#' + db->home().file(QStringLiteral("pos.db"))
                  + u'#' + QString::number(window.shown);
          });
    ZEM_REQUIRE_SMALL_DISK(said);
    const QStringList parts = said->split(u'#');
    ASSERT_EQ(parts.size(), 3) << said->toStdString();
    EXPECT_EQ(parts.at(0),
        u"* 대기전표 저장 오류발생 - 다시 계산하세요 !\n* 포스 DB 오류 (디스크 공간 부족) ["_qs
            + parts.at(1) + u"] !"_qs);
    EXPECT_EQ(parts.at(2), u"0") << "no payment without the held copy";
}

} // namespace
} // namespace paytest
