#include "paytest.h"

#include "foundation/connections.h"
#include "foundation/dates.h"
#include "foundation/dialect.h"
#include "foundation/numbers.h"
#include "foundation/runstate.h"
#include "foundation/settings.h"
#include "foundation/shopsettings.h"
#include "foundation/text.h"
#include "sale/customerdisplay.h"
#include "sale/outbox.h"
#include "sale/points.h"
#include "sale/printer.h"
#include "sale/receipt.h"
#include "sale/salesave.h"
#include "sale/savehooks.h"
#include "sale/slipreload.h"
#include "schema/createtables.h"
#include "store/approvalasks.h"
#include "store/slipreaders.h"
#include "store/sliprecords.h"
#include "support/dbfixture.h"
#include "support/testsupport.h"
#include "van/common/vantranrec.h"
#include "van/smartro/smartrocontrol.h"
#include "van/vanrequest.h"

#include <QDir>
#include <QSqlError>
#include <QSqlQuery>
#include <QFile>
#include <QFileInfo>
#include <QTimeZone>

#include <future>
#include <thread>

using savetest::won;
using zem::PayBox;
using zem::PayFocus;

namespace paytest {
namespace {

// --- Balance and change, without a database ----------------------------------------------

class NoDbHost : public FakeHost
{
};

int count(const QSqlDatabase &db, const QString &sql, const QVariantList &values = {})
{
    return savetest::number(db, sql, values);
}

// The older-format sale lines gone from the main database: every save fails there.
// The local database refuses to commit a stored sale slip (not the recovery slip) until
// takeLocalRefusalBack(): a deferred foreign key a trigger breaks.
void refuseLocalSaleSlips()
{
    zemtest::armCommitRefusal(PosCn);
    QSqlQuery trigger(PosCn);
    EXPECT_TRUE(trigger.exec(
        QStringLiteral("Create Trigger RefuseSlips After Insert On PanChitCs When New.PctYear<>0 "
                       "Begin Insert Into FaultChild Values (1); End")))
        << trigger.lastError().text().toStdString();
}

void takeLocalRefusalBack()
{
    QSqlQuery drop(PosCn);
    EXPECT_TRUE(drop.exec(QStringLiteral("Drop Trigger RefuseSlips")));
}

struct BalanceCase
{
    const char *name;
    qint64 hab;
    qint64 recv;
    bool coinKey;
    qint64 coin;
    qint64 inMoney;
    qint64 send;
};

TEST(CashBalance, ChangeAndCreditedChange)
{
    const BalanceCase cases[] = {
        {"change", 9870, 10000, false, 0, 9870, 130},
        {"credit odd change", 9870, 10000, true, 30, 9900, 100},
        {"credit shortfall", 9870, 9700, true, -70, 9800, -100},
        {"odd five", 9995, 10000, true, 5, 10000, 0},
        {"short five", 10005, 10000, true, -5, 10000, 0},
        {"whole hundred", 9900, 10000, true, 0, 9900, 100},
        {"nothing received", 9870, 0, false, 0, 9870, -9870},
    };
    for (const BalanceCase &c : cases) {
        SCOPED_TRACE(c.name);
        zem::TenderSplit split;
        split.enter(PayBox::Hab, won(c.hab));
        split.enter(PayBox::Recv, won(c.recv));
        split.balance();
        if (c.coinKey)
            split.toggleCoinCredit(0);
        EXPECT_EQ(split.amount(PayBox::Coin), won(c.coin));
        EXPECT_EQ(split.amount(PayBox::InMoney), won(c.inMoney));
        EXPECT_EQ(split.amount(PayBox::Send), won(c.send));
    }
}

// A total split among cards, gift certificates, goods vouchers and points: what is left
// in cash, what is due after the vouchers, the change, and whether the Write may go.
TEST(CashBalance, SplitTenderLeavesCashDueAndChange)
{
    const struct
    {
        const char *name;
        qint64 hab, card1, card2, cSobi, jaSang, point, recv;
        qint64 money, inMoney, send;
        bool overPaid, settled;
    } cases[] = {
        {"cash only", 10000, 0, 0, 0, 0, 0, 10000, 10000, 10000, 0, false, true},
        {"card and cash", 10000, 6000, 0, 0, 0, 0, 5000, 4000, 4000, 1000, false, true},
        {"two cards", 10000, 6000, 4000, 0, 0, 0, 0, 0, 0, 0, false, true},
        {"every tender", 10000, 3000, 2000, 1000, 500, 500, 5000, 4000, 3000, 2000, false, true},
        {"cash short", 10000, 6000, 0, 0, 0, 0, 3000, 4000, 4000, -1000, false, false},
        {"cards over", 10000, 6000, 5000, 0, 0, 0, 0, -1000, -1000, 1000, true, true},
        {"return", -10000, -6000, 0, 0, 0, 0, -4000, -4000, -4000, 0, false, true},
        {"return not paid out", -10000, -6000, 0, 0, 0, 0, 0, -4000, -4000, 4000, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        zem::TenderSplit split;
        split.enter(PayBox::Hab, won(c.hab));
        split.enter(PayBox::Card1, won(c.card1));
        split.enter(PayBox::Card2, won(c.card2));
        split.enter(PayBox::CSobi, won(c.cSobi));
        split.enter(PayBox::JaSang, won(c.jaSang));
        split.enter(PayBox::Point, won(c.point));
        split.enter(PayBox::Recv, won(c.recv));
        split.balance();
        EXPECT_EQ(split.amount(PayBox::Money), won(c.money));
        EXPECT_EQ(split.amount(PayBox::InMoney), won(c.inMoney));
        EXPECT_EQ(split.amount(PayBox::Send), won(c.send));
        EXPECT_EQ(split.overPaid(), c.overPaid);
        EXPECT_EQ(split.settled(), c.settled);
    }
}

// A tender typed with the wrong sign follows the total; nothing typed is taken as the amount
// due; the split goes into the slip's tender fields.
TEST(CashBalance, TenderSignReceivedDueAndTheSlip)
{
    zem::TenderSplit split;
    split.enter(PayBox::Hab, won(-10000));
    split.enter(PayBox::Card1, won(3000));
    EXPECT_TRUE(split.followTotalSign(PayBox::Card1));
    EXPECT_EQ(split.amount(PayBox::Card1), won(-3000));
    EXPECT_FALSE(split.followTotalSign(PayBox::Card1));
    split.balance();
    split.receiveDue();
    EXPECT_EQ(split.amount(PayBox::Recv), won(-7000));
    EXPECT_EQ(split.amount(PayBox::Send), Money());
    EXPECT_TRUE(split.settled());

    ChitHead head;
    split.toHead(head);
    EXPECT_EQ(head.Card1, won(-3000));
    EXPECT_EQ(head.Card, won(-3000));
    EXPECT_EQ(head.Money, won(-7000));
    EXPECT_EQ(head.RGum, won(-7000));
    EXPECT_EQ(head.CGum, Money());
    head.Hab = won(-10000);
    zem::TenderSplit again;
    again.fromHead(head);
    EXPECT_EQ(again.amount(PayBox::Money), won(-7000));
    EXPECT_EQ(again.amount(PayBox::Card1), won(-3000));
    EXPECT_FALSE(again.boxEnabled(PayBox::Send)) << "shown only";
    EXPECT_EQ(again.boxText(PayBox::Send), QString());
    EXPECT_EQ(again.boxText(PayBox::Recv), "-7,000");
}

TEST(CashBalance, CreditNeedsCustomerSettingAndSaleMode)
{
    NoDbHost host;
    for (int variant = 0; variant < 3; ++variant) {
        zem::resetShopSettings();
        PosBnsMoneyPoint = variant == 1 ? Money() : won(1);
        gPanChitCs = ChitHead();
        gPanChitCs.CstKey = variant == 0 ? Money() : won(5);
        giCashMode = variant == 2 ? -1 : 0;
        gPanChitCs.Hab = won(9870);
        zem::CashPayment pay(host);
        pay.Form_Load();
        pay.BoxLostFocus(PayFocus::Recv, QStringLiteral("10000"));
        pay.KeyF09Coin(0);
        EXPECT_EQ(pay.amount(PayBox::Coin), Money()) << variant;
    }
    giCashMode = 0;
}

TEST(CashBalance, KeyFilterOfThePosKeyboard)
{
    using R = zem::CashPayment::KeyPressResult;
    const R pos = zem::CashPayment::AmountKeyPress(u'.', QStringLiteral("5"), 2);
    EXPECT_TRUE(pos.replace);
    EXPECT_EQ(pos.text, "5000");
    EXPECT_EQ(zem::CashPayment::AmountKeyPress(u'=', QStringLiteral("5"), 2).text, "500");
    EXPECT_FALSE(zem::CashPayment::AmountKeyPress(u'.', QStringLiteral("5"), 0).accept);
    EXPECT_FALSE(zem::CashPayment::AmountKeyPress(u'a', QString(), 0).accept);
    EXPECT_TRUE(zem::CashPayment::AmountKeyPress(u'-', QString(), 0).accept);
    EXPECT_EQ(zem::coinPartOfChange(won(1230)), won(230));
    EXPECT_EQ(zem::coinPartOfChange(won(1005)), Money());
    EXPECT_EQ(zem::coinPartOfChange(won(2000)), Money());
}

// --- Approvals, without a database -------------------------------------------------------

// A recalled slip's card shows grey and holds the window only when the sale was recovered;
// a return asks to cancel the approval it names; an answer goes into the slip.
TEST(PaymentApprovals, CardFromTheSlipRequestedAndTaken)
{
    zem::resetVanTran();
    ChitHead head;
    head.Card1 = won(6000);
    head.CardNo1 = QStringLiteral("123456******1234");
    head.CdComName1 = QStringLiteral("국민카드");
    head.CdGubun1 = QStringLiteral("03");
    head.CmitNo1 = QStringLiteral("A0");
    head.CmitDate1 = QStringLiteral("20240110");
    zem::PaymentApprovals recovered;
    recovered.cardsFromHead(head, true);
    EXPECT_TRUE(recovered.held());

    zem::PaymentApprovals approvals;
    approvals.cardsFromHead(head, false);
    EXPECT_FALSE(approvals.held());
    EXPECT_EQ(approvals.cardLabels(0).cmit, "A0");
    EXPECT_EQ(approvals.cardLabels(0).gbn, "03");
    EXPECT_EQ(approvals.cardLabels(0).colour, zem::LabelGrey);
    EXPECT_EQ(approvals.cardOk(0), 0);

    approvals.setCardAmount(0, won(-6000));
    approvals.cardRequest(0, true);
    EXPECT_EQ(giSetVanCardHab, won(-6000));
    EXPECT_EQ(giSetVanCardOrgCmitNo, "A0");
    EXPECT_EQ(giSetVanCardOrgCmitDate, "20240110");
    EXPECT_EQ(giSetVanCardHalbu, 3);
    approvals.cardRequest(0, false);
    EXPECT_TRUE(giSetVanCardOrgCmitNo.isEmpty());
    EXPECT_TRUE(giSetVanCardNo.isEmpty());

    approvals.setCardAmount(1, won(4000));
    approvals.cardRequest(1, false);
    giSetVanCardComNo = QStringLiteral("12");
    giSetVanCardComName = QStringLiteral("신한카드");
    giSetVanCardCmitNo = QStringLiteral("B1");
    giSetVanCardCmitDate = QStringLiteral("20240115");
    approvals.cardTaken(1, head);
    EXPECT_EQ(approvals.cardOk(1), 1);
    EXPECT_EQ(approvals.cardOk(0), 0);
    EXPECT_TRUE(approvals.held());
    EXPECT_EQ(approvals.cardLabels(1).name, "신한카드");
    EXPECT_EQ(approvals.cardLabels(1).gbn, "00");
    EXPECT_EQ(approvals.cardLabels(1).cmit, "B1");
    EXPECT_EQ(approvals.cardLabels(1).colour, zem::LabelBlack);
    EXPECT_EQ(approvals.cardTitleColour(1), zem::TitleBlue);
    EXPECT_EQ(approvals.cardTitleColour(0), 0u);
    EXPECT_EQ(head.Card2, won(4000));
    EXPECT_EQ(head.CdComNo2, 12);
    EXPECT_EQ(head.CmitNo2, "B1");
    EXPECT_EQ(head.CmitNo1, "A0") << "the other card stays";
    approvals.release();
    EXPECT_FALSE(approvals.held());
    zem::resetVanTran();
}

// A cash receipt asks for the cash part with the slip's taxes; its answer becomes the money
// slip and the labels, and holds the window.
TEST(PaymentApprovals, CashReceiptRequestedAndTaken)
{
    zem::resetVanTran();
    gPanMoneyCs = PanMoneyCsRec();
    ChitHead head;
    head.Hab = won(10000);
    head.Gum = won(9091);
    head.Buga = won(909);
    zem::PaymentApprovals approvals;
    approvals.setReceiptAmount(won(4000));
    approvals.receiptRequest(false, head);
    EXPECT_EQ(giSetVanMoneyHab, won(4000));
    EXPECT_EQ(giSetVanMoneyGum, won(9091));
    EXPECT_EQ(giSetVanMoneyBuga, won(909));
    EXPECT_TRUE(giSetVanMoneyOrgCmitNo.isEmpty());
    giSetVanMoneyCmitNo = QStringLiteral("M1");
    giSetVanMoneyCmitDate = QStringLiteral("20240115");
    approvals.receiptTaken(head);
    EXPECT_EQ(approvals.moneyOk(), 1);
    EXPECT_TRUE(approvals.held());
    EXPECT_EQ(approvals.moneyTitleColour(), zem::TitleBlue);
    EXPECT_EQ(approvals.moneyLabels().gbn, "개인");
    EXPECT_EQ(approvals.moneyLabels().cmit, "M1");
    EXPECT_EQ(gPanMoneyCs.Money, won(4000));
    EXPECT_EQ(gPanMoneyCs.Hab, won(10000));
    EXPECT_EQ(gPanMoneyCs.Tax, won(10000));
    EXPECT_EQ(gPanMoneyCs.CmitNo, "M1");
    gPanMoneyCs = PanMoneyCsRec();
    zem::resetVanTran();
}

// --- Payments over the databases ----------------------------------------------------------

class Payment : public PayTest
{
};

QString goldenPath(const QString &name)
{
    return QFileInfo(QStringLiteral(__FILE__))
        .dir()
        .filePath(QStringLiteral("../golden/") + name + QStringLiteral(".bin"));
}

void expectGolden(const QByteArray &bytes, const QString &name)
{
    zemtest::expectGoldenBytes(bytes, goldenPath(name));
}

struct Tender
{
    PayFocus box;
    const char *text;
};

struct MixCase
{
    const char *name;
    std::initializer_list<Tender> tenders;
    bool cashReceipt;
    // Stored: cash part, received, change, cards, own gift certificates, in-house.
    qint64 money, recv, change, card1, card2, jaSang, cSobi;
};

TEST_P(Payment, TenderMixesAreStoredAndPrinted)
{
    const MixCase cases[] = {
        {"cash_exact", {}, false, 10000, 10000, 0, 0, 0, 0, 0},
        {"cash_change", {{PayFocus::Recv, "20000"}}, false, 10000, 20000, 10000, 0, 0, 0, 0},
        {"card_whole", {{PayFocus::Card1, "10000"}}, false, 0, 0, 0, 10000, 0, 0, 0},
        {"card_and_cash", {{PayFocus::Card1, "6000"}, {PayFocus::Recv, "5000"}}, false, 4000,
            5000, 1000, 6000, 0, 0, 0},
        {"two_cards", {{PayFocus::Card1, "4000"}, {PayFocus::Card2, "6000"}}, false, 0, 0, 0,
            4000, 6000, 0, 0},
        {"gift_surplus", {{PayFocus::JaSang, "12000"}}, false, 10000, -2000, 0, 0, 0, 12000, 0},
        {"in_house", {{PayFocus::CSobi, "3000"}, {PayFocus::Recv, "7000"}}, false, 7000, 7000, 0,
            0, 0, 0, 3000},
        {"cash_receipt", {{PayFocus::Recv, "10000"}}, true, 10000, 10000, 0, 0, 0, 0, 0},
    };
    int number = 0;
    for (const MixCase &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(gsSetPrnPort);
        host = FakeHost();
        host.cards = {Reply(), Reply()};
        host.receipts = {Reply()};
        gsPanTimeNo = QStringLiteral("10%1").arg(10 + number++, 2, 10, QLatin1Char('0'))
            + QStringLiteral("00");
        sale({1}, 9999);
        open();
        for (const Tender &t : c.tenders)
            type(t.box, QString::fromLatin1(t.text));
        if (host.closed == 0) {
            if (c.cashReceipt)
                pay->KeyF11MoneyChk();
            pay->ZemWriteBtn_GotFocus();
            pay->ZemWriteBtn_Click();
        }
        ASSERT_EQ(host.closed, 1);
        EXPECT_EQ(giCashMode, 1);
        const QString where = QStringLiteral(" From PanChitCs Where PctDate='20240115' "
                                             "And PctChtNo=%1 ").arg(gPanChitCs.ChtNo);
        const auto stored = [&](const char *column) {
            return savetest::money(PosCn, QStringLiteral("Select ") + column + where);
        };
        EXPECT_EQ(stored("PctHab"), won(10000));
        EXPECT_EQ(stored("PctMoney"), won(c.money));
        EXPECT_EQ(stored("PctRGum"), won(c.recv));
        EXPECT_EQ(stored("PctCGum"), won(c.change));
        EXPECT_EQ(stored("PctCard1"), won(c.card1));
        EXPECT_EQ(stored("PctCard2"), won(c.card2));
        EXPECT_EQ(stored("PctCard"), won(c.card1 + c.card2));
        EXPECT_EQ(stored("PctJaSangpum"), won(c.jaSang));
        EXPECT_EQ(stored("PctCSobi"), won(c.cSobi));
        EXPECT_EQ(count(MainCn,
                      QStringLiteral("Select Count(*) From PanChit Where PctDate='20240115' "
                                     "And PctChtNo=?"),
                      {gPanChitCs.ChtNo}),
            1);
        EXPECT_EQ(count(PosCn,
                      QStringLiteral("Select Count(*) From PanMoneyCs Where PmoChtNo=? "
                                     "And PmoYear=2024"),
                      {gPanChitCs.ChtNo}),
            c.cashReceipt ? 1 : 0);
        EXPECT_EQ(count(PosCn, QStringLiteral("Select Count(*) From PanChitCs Where PctYear=0")),
            0);
        if (c.cashReceipt) {
            EXPECT_EQ(host.receiptAmounts, QList<Money>({won(10000)}));
            EXPECT_NE(stored("PctMoneyBillNo"), Money());
        }
        if (GetParam() == savetest::Setup::SqliteMain)
            expectGolden(printed(), QStringLiteral("pay_") + QLatin1String(c.name));
    }
}

TEST_P(Payment, BoxRules)
{
    sale({1}, 9999);
    open();
    type(PayFocus::CSobi, QStringLiteral("12000"));
    EXPECT_EQ(pay->amount(PayBox::CSobi), Money()) << "beyond what is due";
    type(PayFocus::CSobi, QStringLiteral("-3000"));
    EXPECT_EQ(pay->amount(PayBox::CSobi), won(3000)) << "sign of the total";
    type(PayFocus::CSobi, QString());
    type(PayFocus::JaSang, QStringLiteral("12000"));
    EXPECT_EQ(pay->amount(PayBox::JaSang), won(12000));
    EXPECT_EQ(pay->amount(PayBox::Send), won(2000));
    type(PayFocus::JaSang, QString());
    type(PayFocus::Recv, QStringLiteral("4000"));
    host.cards = {Reply {false, {}, {}}};
    pay->BoxGotFocus(PayFocus::Card1);
    EXPECT_EQ(pay->amount(PayBox::Card1), won(6000)) << "the part still owed";
    pay->BoxLostFocus(PayFocus::Card1, pay->boxText(PayBox::Card1));
    EXPECT_EQ(host.cardAmounts, QList<Money>({won(6000)}));
    EXPECT_EQ(pay->amount(PayBox::Card1), Money()) << "declined";
    EXPECT_EQ(host.focused, PayFocus::ExitBtn);
    EXPECT_EQ(host.closed, 0);
    EXPECT_FALSE(pay->Form_QueryUnload());

    // Bad figures: a message and nothing taken.
    const char *bad[] = {"12a00", "1000000000", "-500"};
    for (const char *text : bad) {
        host.messages.clear();
        type(PayFocus::Recv, QString::fromLatin1(text));
        EXPECT_EQ(pay->amount(PayBox::Recv), Money()) << text;
        EXPECT_EQ(host.messages.size(), 1) << text;
    }
    // A card box reads its figure by the same rule: no card is asked for 12 won of "1-2".
    host.cardAmounts.clear();
    for (const char *text : {"1-2", "5-", "--5"}) {
        host.messages.clear();
        type(PayFocus::Card1, QString::fromLatin1(text));
        EXPECT_EQ(pay->amount(PayBox::Card1), Money()) << text;
        EXPECT_EQ(host.messages.size(), 1) << text;
    }
    EXPECT_TRUE(host.cardAmounts.isEmpty());
    pay->KeyF04Oisang();
    EXPECT_EQ(pay->amount(PayBox::Oisang), Money());
}

TEST_P(Payment, ZeroOrNegativeSaleHasNoCardsNorReceipt)
{
    sale({1}, 9999);
    gPanChitCs.Hab = Money();
    open();
    EXPECT_FALSE(pay->boxEnabled(PayBox::Card1));
    EXPECT_FALSE(pay->boxEnabled(PayBox::Card2));
    EXPECT_FALSE(pay->view().moneyChkEnabled);
}

TEST_P(Payment, PointsLimits)
{
    savetest::exec(MainCn,
        QStringLiteral("Insert Into CstCode (CcdKey, CcdNo, CcdName, CcdJumsu, CcdPanme) "
                       "Values (5, 5, '홍길동', 5000, 0)"));
    PosBnsMnySel = 1;
    PosBnsJumsu = 1;
    PosBnsMoney = 1;
    PosBnsMoneyLow = won(1000);
    sale({1}, 9999);
    gPanChitCs.CstKey = won(5);
    open();
    EXPECT_EQ(pay->customerUsable(), won(5000));
    EXPECT_EQ(pay->view().CstNameLbl, "5 : 홍길동");
    type(PayFocus::Point, QStringLiteral("6000"));
    EXPECT_EQ(pay->amount(PayBox::Point), Money());
    type(PayFocus::Point, QStringLiteral("500"));
    EXPECT_EQ(pay->amount(PayBox::Point), Money());
    EXPECT_EQ(host.messages,
        QStringList({"* 고객 사용가능금액(5,000) 초과 !", "* 고객 최소사용가능금액(1,000) 미만 !"}));
    type(PayFocus::Point, QStringLiteral("3000"));
    EXPECT_EQ(pay->amount(PayBox::InMoney), won(7000));
}

TEST_P(Payment, CardApprovalsKeepTheRecoverySlip)
{
    giSetDrawAuto = 1;
    sale({1}, 9999);
    open();
    host.cards = {
        Reply {true, QStringLiteral("A111"), {}}, Reply {true, QStringLiteral("A222"), {}}};
    type(PayFocus::Card1, QStringLiteral("6000"));
    EXPECT_EQ(host.closed, 0);
    EXPECT_EQ(pay->amount(PayBox::Send), won(-4000));
    EXPECT_EQ(host.focused, PayFocus::Recv);
    EXPECT_FALSE(pay->boxEnabled(PayBox::Card1));
    EXPECT_EQ(pay->approvals().cardLabels(0).cmit, "A111");
    EXPECT_EQ(pay->approvals().cardTitleColour(0), zem::TitleBlue);
    const auto commit = [] {
        return count(PosCn, QStringLiteral("Select PctCommit From PanChitCs Where PctYear=0 "
                                          "And PctChtNo=0"));
    };
    EXPECT_EQ(commit(), 10);
    pay->CashClose();
    EXPECT_EQ(host.closed, 0) << "an approval is held";
    type(PayFocus::Card2, QStringLiteral("4000"));
    EXPECT_EQ(host.closed, 1) << "the second card covers the rest";
    EXPECT_EQ(savetest::text(PosCn,
                  QStringLiteral("Select PctCmitNo2 From PanChitCs Where PctYear=2024")),
        "A222");
    EXPECT_EQ(commit(), -1) << "recovery slip gone";
    // Paid wholly by card with the automatic drawer: the drawer stays shut.
    EXPECT_FALSE(printed().contains(QByteArray("\x1b\x70", 2)));
}

// A card the network declines takes nothing: the box is emptied, the balance is as before,
// no recovery slip is written and the window may close.
TEST_P(Payment, DeclinedCardLeavesTheBoxEmptyAndTheWindowFree)
{
    sale({1}, 9999);
    open();
    host.cards = {Reply {false, {}, {}}};
    type(PayFocus::Card1, QStringLiteral("6000"));
    EXPECT_EQ(host.cardRequests, 1);
    EXPECT_EQ(pay->approvals().cardOk(0), 0);
    EXPECT_FALSE(pay->approvals().held());
    EXPECT_EQ(pay->amount(PayBox::Card1), Money());
    EXPECT_EQ(pay->amount(PayBox::Send), won(-10000));
    EXPECT_TRUE(pay->boxEnabled(PayBox::Card1));
    EXPECT_EQ(host.focused, PayFocus::ExitBtn);
    EXPECT_EQ(count(PosCn, QStringLiteral("Select Count(*) From PanChitCs Where PctYear=0")), 0);
    pay->CashClose();
    EXPECT_EQ(host.closed, 1);
}

// Each card or cash-receipt request is kept before it goes out: the recovery slip that
// stores an approval drops it with the same commit; a decline or a request given up keeps
// none (the one given up is logged at once).
TEST_P(Payment, ApprovalRequestsAreKeptUntilTheAnswerIsStored)
{
    giSetVan = 5;
    zem::gsSetSmartroControl = QStringLiteral("standin");
    zem::smartroControlFactory = nullptr;
    zem::giSetVanStandInDelay = 0;
    const zemtest::TimingsScope shortWait({.cardWaitMs = zemtest::ShortCardWaitMs});
    host.throughNetwork = true;
    const QString kept = QStringLiteral("Select Count(*) From VanAskCs");
    int keptDuring = -1;
    host.duringCard = [&](int) { keptDuring = count(PosCn, kept); };
    const QString logged = QStringLiteral("Select Count(*) From PosLogs Where PlgText2=?");
    sale({1}, 9999);
    open();

    for (const char *answer : {"decline", "timeout"}) {
        SCOPED_TRACE(answer);
        zem::gsSetVanStandIn = QString::fromLatin1(answer);
        type(PayFocus::Card1, QStringLiteral("6000"));
        EXPECT_EQ(pay->approvals().cardOk(0), 0);
        EXPECT_EQ(keptDuring, 0);
        EXPECT_EQ(count(PosCn, kept), 0);
    }
    EXPECT_EQ(count(MainCn, logged, {QStringLiteral("카드승인미처리")}), 1) << "the timeout";

    zem::gsSetVanStandIn = QStringLiteral("approve");
    type(PayFocus::Card1, QStringLiteral("6000"));
    EXPECT_EQ(pay->approvals().cardOk(0), 1);
    EXPECT_EQ(keptDuring, 1) << "kept until the recovery slip holds the answer";
    EXPECT_EQ(count(PosCn, kept), 0);
    EXPECT_EQ(count(PosCn, QStringLiteral("Select PctCommit From PanChitCs Where PctYear=0")),
        10);

    pay->KeyF11MoneyChk();
    type(PayFocus::Recv, QStringLiteral("4000"));
    pay->ZemWriteBtn_GotFocus();
    pay->ZemWriteBtn_Click();
    EXPECT_EQ(host.closed, 1);
    EXPECT_EQ(host.receiptRequests, 1);
    EXPECT_EQ(count(PosCn, QStringLiteral("Select Count(*) From PanMoneyCs Where PmoYear=2024")),
        1);
    EXPECT_EQ(count(PosCn, kept), 0);
    EXPECT_TRUE(zem::vanAsksLeftOver().isEmpty());
    EXPECT_EQ(count(MainCn, logged, {QStringLiteral("카드승인미처리")}), 1);
}

// A request kept on purpose (a time-out the log did not take, a dialog gone before the
// answer) is no later payment's, nor is one granted to a receipt that was never stored:
// a cash sale and a card sale after them drop only their own requests, and the next
// start reports both.
TEST_P(Payment, KeptRequestOutlivesTheSalesAfterIt)
{
    giSetVan = 5;
    zem::gsSetSmartroControl = QStringLiteral("standin");
    zem::smartroControlFactory = nullptr;
    zem::giSetVanStandInDelay = 0;
    zem::gsSetVanStandIn = QStringLiteral("approve");
    host.throughNetwork = true;
    zem::ApprovalAsk left;
    left.amount = won(7000);
    left.network = 5;
    left.date = QStringLiteral("20240115");
    left.time = QStringLiteral("101459");
    zem::ApprovalAsk unstored = left;
    unstored.kind = zem::AskKind::Money;
    unstored.time = QStringLiteral("101500");
    ASSERT_TRUE(zem::keepApprovalAsk(left));
    ASSERT_TRUE(zem::keepApprovalAsk(unstored));
    zem::noteAnsweredAsk(unstored.no);
    const QString kept = QStringLiteral("Select Count(*) From VanAskCs Where VakNo In (?, ?)");
    const QString sales = QStringLiteral("Select Count(*) From PanChitCs Where PctYear=2024");

    gsPanTimeNo = QStringLiteral("101000");
    sale({1}, 9999);
    open();
    payCash(QStringLiteral("10000"));
    ASSERT_EQ(host.closed, 1);
    EXPECT_EQ(count(PosCn, kept, {left.no, unstored.no}), 2) << "after a cash sale";

    gsPanTimeNo = QStringLiteral("102000");
    sale({1}, 9999);
    open();
    type(PayFocus::Card1, QStringLiteral("10000"));
    ASSERT_EQ(pay->approvals().cardOk(0), 1);
    if (host.closed == 1) {
        pay->ZemWriteBtn_GotFocus();
        pay->ZemWriteBtn_Click();
    }
    ASSERT_EQ(host.closed, 2);
    EXPECT_EQ(count(PosCn, sales), 2);
    EXPECT_EQ(count(PosCn, QStringLiteral("Select Count(*) From VanAskCs")), 2)
        << "the card's own request went with its sale";
    EXPECT_EQ(count(PosCn, kept, {left.no, unstored.no}), 2) << "after a card sale";

    EXPECT_EQ(zem::vanAsksLeftOver(),
        QStringLiteral("* 응답을 받기 전에 종료된 승인요청이 있습니다 !\n\n"
                       "2024-01-15 10:14:59  SMARTRO  카드승인  7,000원\n"
                       "2024-01-15 10:15:00  SMARTRO  현금영수증승인  7,000원\n\n"
                       "* 단말기의 마지막 승인을 확인하고, 승인되었으면 단말기에서 취소하세요 !"));
    EXPECT_EQ(count(PosCn, QStringLiteral("Select Count(*) From VanAskCs")), 0);
}

// An approval the recovery slip could not keep is spent at the network and kept nowhere:
// the cashier is told, and the window stays until the sale is stored.
TEST_P(Payment, ApprovalTheRecoverySlipCannotKeepIsReported)
{
    sale({1}, 9999);
    open();
    QSqlQuery refuse(PosCn);
    ASSERT_TRUE(refuse.exec(QStringLiteral(
        "Create Trigger NoRecoverySlip Before Insert On PanChitCs When NEW.PctYear=0 Begin "
        "Select Raise(Abort, 'no room'); End")));
    host.cards = {Reply {true, QStringLiteral("A111"), {}}};
    type(PayFocus::Card1, QStringLiteral("6000"));
    EXPECT_EQ(pay->approvals().cardLabels(0).cmit, "A111");
    EXPECT_EQ(host.messages,
        QStringList {
            QStringLiteral("* 승인내역 보관 오류발생 - 결제를 마치거나 승인을 취소하세요 !")});
    pay->CashClose();
    EXPECT_EQ(host.closed, 0) << "an approval is held";
    payCash(QStringLiteral("4000"));
    EXPECT_EQ(host.closed, 1);
    EXPECT_EQ(savetest::text(
                  PosCn, QStringLiteral("Select PctCmitNo1 From PanChitCs Where PctYear=2024")),
        "A111");
}

TEST_P(Payment, CoinsAndNoReceipt)
{
    giSetCoin = 0;
    sale({1}, 9999);
    open();
    pay->KeyF12PrintNot();
    payCash(QStringLiteral("11230"));
    EXPECT_EQ(host.closed, 1);
    EXPECT_EQ(giReceiptSkip, 1);
    EXPECT_EQ(gPanChitCs.CGum, won(1230));
    EXPECT_LT(printed().size(), 16) << "the drawer only";
}

// The no-receipt box counts at the write that stores the sale: ticked at a write the local
// database refused, then cleared, the receipt prints and the completion row asks for none.
TEST_P(Payment, ReceiptAskedForAfterARefusedWriteIsPrinted)
{
    gsPanTimeNo = QStringLiteral("101000"); // the golden receipt's time
    sale({1}, 9999);
    open();
    pay->KeyF12PrintNot();
    pay->ZemWriteBtn_GotFocus();
    refuseLocalSaleSlips();
    pay->ZemWriteBtn_Click();
    EXPECT_EQ(host.closed, 0);
    EXPECT_TRUE(printed().isEmpty());
    takeLocalRefusalBack();
    pay->KeyF12PrintNot();
    pay->ZemWriteBtn_Click();
    ASSERT_EQ(host.closed, 1);
    EXPECT_EQ(giReceiptSkip, 0);
    EXPECT_EQ(savetest::text(MainCn,
                  QStringLiteral("Select PlgText1 From PosLogs Where PlgText2='계산완결'")),
        QStringLiteral("판매금액:10000"));
    if (GetParam() == savetest::Setup::SqliteMain)
        expectGolden(printed(), QStringLiteral("pay_cash_exact"));
    else
        EXPECT_GT(printed().size(), 200) << "the receipt";
}

TEST_P(Payment, ReceiptDeclinedLeavesTheSaleOpen)
{
    sale({1}, 9999);
    open();
    host.receipts = {Reply {false, {}, {}}};
    pay->KeyF11MoneyChk();
    payCash(QStringLiteral("10000"));
    EXPECT_EQ(host.closed, 0);
    EXPECT_EQ(host.focused, PayFocus::ExitBtn);
    EXPECT_EQ(count(PosCn, QStringLiteral("Select Count(*) From PanChitCs")), 0);
    pay->KeyF11MoneyChk();
    pay->ZemWriteBtn_Click();
    EXPECT_EQ(host.closed, 1);
    EXPECT_EQ(host.receiptRequests, 1);
}

TEST_P(Payment, ApprovedReceiptIsKeptWithTheRecoverySlip)
{
    if (GetParam() == savetest::Setup::Offline)
        GTEST_SKIP() << "needs a main database of its own";
    sale({1}, 9999);
    open();
    host.receipts = {Reply()};
    pay->KeyF11MoneyChk();
    type(PayFocus::Recv, QStringLiteral("10000"));
    pay->ZemWriteBtn_GotFocus();
    // The save fails after the receipt was approved: the receipt waits in the recovery slip
    // and the window cannot be left.
    refuseLocalSaleSlips();
    pay->ZemWriteBtn_Click();
    EXPECT_EQ(host.closed, 0);
    EXPECT_EQ(count(PosCn, QStringLiteral("Select Count(*) From PanChitCs Where PctYear=0")), 1);
    EXPECT_EQ(savetest::text(PosCn,
                  QStringLiteral("Select PmoCmitNo From PanMoneyCs Where PmoYear=0")),
        "M1");
    EXPECT_EQ(savetest::money(PosCn,
                  QStringLiteral("Select PctRGum From PanChitCs Where PctYear=0")),
        won(10000));
    pay->CashClose();
    EXPECT_EQ(host.closed, 0);
    takeLocalRefusalBack();
    pay->ZemWriteBtn_Click();
    EXPECT_EQ(host.closed, 1);
    EXPECT_EQ(host.receiptRequests, 1);
    EXPECT_EQ(count(PosCn, QStringLiteral("Select Count(*) From PanMoneyCs Where PmoYear=0")), 0);
    EXPECT_EQ(count(PosCn, QStringLiteral("Select Count(*) From PanMoneyCs Where PmoYear=2024")),
        1);
    EXPECT_EQ(count(PosCn, QStringLiteral("Select Count(*) From PanChitCs Where PctYear=0")), 0);
}

TEST_P(Payment, SecondWriteWhileSavingStoresOnce)
{
    sale({1}, 9999);
    open();
    type(PayFocus::Recv, QStringLiteral("10000"));
    pay->ZemWriteBtn_GotFocus();
    int nested = 0;
    zem::beforeOnLineCheck = [&] {
        ++nested;
        pay->ZemWriteBtn_Click();
        pay->CashComplete();
        EXPECT_TRUE(pay->Form_QueryUnload());
    };
    pay->ZemWriteBtn_Click();
    zem::beforeOnLineCheck = nullptr;
    EXPECT_EQ(nested, 1);
    EXPECT_EQ(host.closed, 1);
    EXPECT_EQ(count(PosCn, QStringLiteral("Select Count(*) From PanChitCs")), 1);
}

TEST_P(Payment, SaveRepeatsWhenTheLineDropsAndStopsOnErrors)
{
    if (GetParam() == savetest::Setup::Offline)
        GTEST_SKIP() << "needs a main database of its own";
    sale({1}, 9999);
    open();
    host.cards = {Reply()};
    type(PayFocus::Card1, QStringLiteral("6000"));
    type(PayFocus::Recv, QStringLiteral("4000"));
    pay->ZemWriteBtn_GotFocus();

    // The local database refuses the sale: a bounded number of tries, then the cashier is
    // told; the approval stays in the recovery slip and the window open.
    refuseLocalSaleSlips();
    int tries = 0;
    zem::beforeOnLineCheck = [&] { ++tries; };
    pay->ZemWriteBtn_Click();
    EXPECT_EQ(host.closed, 0);
    EXPECT_EQ(host.messages, QStringList({"* 판매저장 오류발생 - 다시 기록하세요 !"}));
    EXPECT_EQ(count(PosCn, QStringLiteral("Select PctCommit From PanChitCs Where PctYear=0")), 10);
    EXPECT_EQ(count(PosCn, QStringLiteral("Select Count(*) From PanChitCs Where PctYear=2024")), 0);
    EXPECT_TRUE(pay->Form_QueryUnload());

    // Refusal gone; the line drops during the next save: repeated, stored once.
    takeLocalRefusalBack();
    tries = 0;
    zem::beforeOnLineCheck = [&] {
        if (++tries <= 2)
            OnOffLineSel = OnOffLineSel == 1 ? 2 : 1;
    };
    pay->ZemWriteBtn_Click();
    zem::beforeOnLineCheck = nullptr;
    EXPECT_EQ(host.closed, 1);
    EXPECT_EQ(tries, 3);
    EXPECT_EQ(count(PosCn, QStringLiteral("Select Count(*) From PanChitCs")), 1);
    EXPECT_EQ(savetest::text(PosCn, QStringLiteral("Select PctCmitNo1 From PanChitCs")), "C1");
}

// Another program holds the customers' table: from before the payment window opens (its
// opening reads the customer's standing) or only while the cashier takes the tenders. The
// payment waits for the main database once (the opening read or the point-up count finds it
// busy), then its sale goes to the outbox without waiting again, and reaches the main
// database once later.
TEST_P(Payment, BusyCustomerTableHoldsThePaymentOnce)
{
    if (GetParam() == savetest::Setup::Offline)
        GTEST_SKIP() << "needs a main database of its own";
    const zemtest::TimingsScope shorter({.busyWaitMs = 100});
    savetest::exec(MainCn,
        QStringLiteral("Insert Into CstCode (CcdKey, CcdNo, CcdName, CcdSss2) "
                       "Values (5, 5, '홍길동', 0)"));
    // Grade 0 gets 100 points more, twice a day at the most.
    PosCstPointUpSelt00 = 1;
    PosCstPointUpAdd00 = 100;
    PosCstPointUpCnt00 = 2;
    const struct
    {
        const char *what;
        bool lockedAtOpening;
    } cases[] = {
        {"locked from before the window opens through the finish", true},
        {"locked only at the finish", false},
    };
    int stored = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        host.closed = 0;
        sale({1}, 9999);
        gPanChitCs.CstKey = won(5);
        std::optional<zemtest::MainLockHolder> lock;
        const zemtest::Warnings warnings;
        if (c.lockedAtOpening)
            lock.emplace(QStringLiteral("CstCode"));
        open();
        type(PayFocus::Recv, QStringLiteral("10000"));
        pay->ZemWriteBtn_GotFocus();
        if (!c.lockedAtOpening)
            lock.emplace(QStringLiteral("CstCode"));
        ASSERT_TRUE(lock->isHeld());
        pay->ZemWriteBtn_Click();
        lock.reset();
        qint32 busyWaits = 0;
        const QString refused = QStringLiteral("statement refused on ") + zem::MainConnectionName;
        for (const QString &line : std::as_const(zemtest::Warnings::caught()))
            busyWaits += line.startsWith(refused) ? 1 : 0;
        EXPECT_LE(busyWaits, 1);
        EXPECT_EQ(host.closed, 1) << "the sale is stored";
        ++stored;
        EXPECT_TRUE(zem::sendWaiting());
        EXPECT_EQ(count(MainCn, QStringLiteral("Select Count(*) From PanChit")), stored);
        EXPECT_EQ(count(PosCn, QStringLiteral("Select Count(*) From PanChitCs")), stored);
    }
}

// The payment offered the grade premium, but the main database refuses its use at the save:
// another checkout's sale to the customer, not yet committed when the payment looked,
// commits while this save waits for the customer's row. It took main's last use of the day,
// or (a till ahead sending late) left a count of the next day. The cashier is told which;
// the receipt and the customer's points go without it.
TEST_P(Payment, PremiumWithdrawnAtTheSaveIsTold)
{
    if (GetParam() != savetest::Setup::PostgresMain)
        GTEST_SKIP() << "a look past another's open write needs PostgreSQL";
    const QDate day(2026, 12, 17);
    zem::setServerDateForTest(day);
    const struct
    {
        const char *name;
        QDate counted; // the other checkout's count
        QString message;
    } cases[] = {
        {"main's last use of the day", day, zem::PointUpWithdrawnText},
        {"a count of the next day", day.addDays(1), zem::PointUpLaterDayText},
    };
    savetest::exec(MainCn,
        QStringLiteral("Insert Into CstCode (CcdKey, CcdNo, CcdName, CcdJumsu, CcdSss2) "
                       "Values (5, 5, '홍길동', 0, 0)"));
    // Grade 0 gets 100 points more, once a day.
    PosCstPointUpSelt00 = 1;
    PosCstPointUpAdd00 = 100;
    PosCstPointUpCnt00 = 1;
    const QString mainName = QSqlDatabase(MainCn).connectionName();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        host.closed = 0;
        host.messages.clear();
        savetest::exec(
            MainCn, QStringLiteral("Update CstCode Set CcdSss2=0, CcdSss3=0, CcdJumsu=0"));
        sale({1}, 9999);
        gPanChitCs.CstKey = won(5);
        open();
        std::promise<bool> written;
        std::thread other([&] {
            const QString name = QStringLiteral("OtherTill");
            {
                QSqlDatabase db = QSqlDatabase::cloneDatabase(mainName, name);
                QSqlQuery query(db);
                const bool ok = db.open() && db.transaction()
                    && query.exec(QStringLiteral("Update CstCode Set CcdSss2=%1, CcdSss3=%2")
                                      .arg((c.counted.month() * 100 + c.counted.day()) * 100 + 1)
                                      .arg(c.counted.toString(u"yyyyMMdd")));
                written.set_value(ok);
                if (ok)
                    (void)zemtest::waitUntilBlockingAnother(db);
                db.commit();
                db.close();
            }
            QSqlDatabase::removeDatabase(name);
        });
        const bool otherWrote = written.get_future().get();
        payCash(QStringLiteral("10000"));
        other.join();
        ASSERT_TRUE(otherWrote);
        EXPECT_EQ(host.closed, 1);
        EXPECT_EQ(host.messages, QStringList {c.message.arg(QStringLiteral("100"))});
        EXPECT_TRUE(gPanChitCs.CstPntUpCnt.isZero());
        const QByteArray receipt = printed();
        EXPECT_FALSE(receipt.contains(zem::toKoreanBytes(QStringLiteral("추가점수{+}"))));
        EXPECT_TRUE(receipt.contains(zem::toKoreanBytes(zem::prtLabelLine(
            QStringLiteral("현 재 점 수 : "), zem::prtAmount(gPanChitCs.CstAddPnt)))));
        EXPECT_EQ(count(MainCn, QStringLiteral("Select Cast(CcdJumsu As Integer) From CstCode")),
            gPanChitCs.CstAddPnt.toInt());
    }
}

// The main database refuses the commits of two sales to one customer while the till stays
// on-line. The first sale's grade premium, printed on its receipt, waits with its use for
// the send and counts against the day's limit as main's own uses do: the second sale gets
// the premium only below the limit, and its receipt says so. After the send main holds
// every premium given, never more than the limit, under main's day also where the till's
// clock runs in another zone (UTC at 08:16 in Seoul: a day before main's) or a day ahead,
// and a sale main takes then gets none.
TEST_P(Payment, WaitingPremiumsCountAgainstTheDayLimit)
{
    if (!online())
        GTEST_SKIP() << "off-line no sale gets the grade premium";
    const QDate day(2024, 1, 15); // the sales' day, by the till's clock
    savetest::exec(MainCn,
        QStringLiteral("Insert Into CstCode (CcdKey, CcdNo, CcdName, CcdJumsu) "
                       "Values (5, 5, '홍길동', 0)"));
    PosCstPointUpSelt00 = 1;
    PosCstPointUpAdd00 = 100;
    const struct
    {
        const char *name;
        qint32 limit;
        qint32 usedOnMain; // the day's uses main held before (another checkout's)
        bool secondPremium;
        QDate mainDay;
    } cases[] = {
        {"once a day", 1, 0, false, day},
        {"twice a day", 2, 0, true, day},
        {"twice a day, one used on main", 2, 1, false, day},
        {"once a day, the till's clock in UTC, main's in Seoul", 1, 0, false, day.addDays(1)},
        {"once a day, the till's clock a day ahead", 1, 0, false, day.addDays(-1)},
    };
    const QString premiumLine = QStringLiteral("추가점수{+} : ");
    const auto pay = [&](bool premium) {
        host.closed = 0;
        sale({1}, 9999);
        gPanChitCs.CstKey = won(5);
        QFile::remove(gsSetPrnPort);
        open();
        payCash(QStringLiteral("10000"));
        ASSERT_EQ(host.closed, 1);
        EXPECT_EQ(gPanChitCs.CstPntUpCnt, premium ? won(100) : Money());
        EXPECT_EQ(printed().contains(zem::toKoreanBytes(premiumLine)), premium);
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        zem::setClockForTest(QDateTime(day, QTime(23, 16), QTimeZone::utc()));
        zem::setServerDateForTest(c.mainDay);
        const qint32 mainDate = c.mainDay.toString(u"yyyyMMdd").toInt();
        const qint32 mainPeriod = mainDate % 10000 * 100;
        PosCstPointUpCnt00 = c.limit;
        savetest::exec(MainCn, QStringLiteral("Update CstCode Set CcdSss2=?, CcdSss3=?"),
            {c.usedOnMain == 0 ? 0 : mainPeriod + c.usedOnMain, mainDate});
        savetest::holdMainSaleFault();
        for (const bool premium : {true, c.secondPremium}) {
            pay(premium);
            EXPECT_TRUE(zem::lastSaveWaits());
        }
        EXPECT_TRUE(host.messages.isEmpty()) << host.messages.join(u'\n').toStdString();
        savetest::dropMainSaleFault();
        EXPECT_TRUE(zem::sendWaiting());
        EXPECT_EQ(count(MainCn, QStringLiteral("Select CcdSss2 From CstCode")),
            mainPeriod + c.usedOnMain + 1 + (c.secondPremium ? 1 : 0));
        EXPECT_EQ(count(MainCn, QStringLiteral("Select CcdSss3 From CstCode")), mainDate);
        EXPECT_EQ(count(PosCn, QStringLiteral("Select Count(*) From PctWaitCs")), 0);
        // The day's limit reached on main.
        pay(false);
        EXPECT_FALSE(zem::lastSaveWaits());
    }
}

// The main database does not take the save of a customer's sale (it refuses the commit, or
// the rows themselves): the sale waits in the outbox, and its receipt is an off-line sale's,
// byte for byte, without the points the main database may never hold. Off-line the same sale
// makes the receipt compared with.
class WaitingSaleReceipt : public PayTest
{
protected:
    static void addCustomer()
    {
        savetest::exec(MainCn,
            QStringLiteral("Insert Into CstCode (CcdKey, CcdNo, CcdName, CcdJumsu, CcdPanme) "
                           "Values (5, 5, '홍길동', 279, 0)"));
    }

    void payTheCustomersSale(const std::function<void()> &breakMain)
    {
        gsPanTimeNo = QStringLiteral("101000"); // the golden receipt's time
        addCustomer();
        sale({1}, 9999);
        gPanChitCs.CstKey = won(5);
        open();
        if (online())
            breakMain();
        payCash(QStringLiteral("10000"));
        ASSERT_EQ(host.closed, 1) << "the sale is stored";
        EXPECT_EQ(count(PosCn, QStringLiteral("Select Count(*) From PanChitCs")), 1);
        if (online())
            EXPECT_EQ(count(MainCn, QStringLiteral("Select Count(*) From PanChit")), 0);
        EXPECT_FALSE(gPanChitCs.CstAddPnt.isZero()) << "points added";
        expectGolden(printed(), QStringLiteral("pay_waiting_points"));
        // A reprint goes by the stored slip: off-line too.
        EXPECT_EQ(count(PosCn, QStringLiteral("Select PctOnLineChk From PanChitCs")), 2);
    }
};

TEST_P(WaitingSaleReceipt, MainRefusedTheCommit)
{
    payTheCustomersSale([] { savetest::holdMainSaleFault(); });
}

TEST_P(WaitingSaleReceipt, MainRefusedTheRows)
{
    payTheCustomersSale([] { savetest::refuseMainSaleRows(); });
}

// The customer's credit sale, stored, loaded back and paid with a cash receipt; then a sale
// of the customer's with one. Each save marks the slips it wrote as the main database took
// them, the repayment the credit sale's slip it rewrote with its own figures too: the
// slip's reprint is the receipt its last save printed, with the points main held then or,
// off-line, none.
class WaitingSlipMarks : public WaitingSaleReceipt
{
protected:
    void storeCreditSale()
    {
        addCustomer();
        sale({1}, 9999);
        gPanChitCs.CstKey = won(5);
        gPanChitCs.Money = Money();
        gPanChitCs.Oisang = gPanChitCs.Hab;
        ASSERT_TRUE(PanSaleSave());
    }

    // Pays the credit slip in gPanChitCs back (as the credit key loads it), or a new sale of
    // the customer's, with a cash receipt: the receipt printed after the drawer's pulse.
    QByteArray payWithCashReceipt(bool repayment)
    {
        host = FakeHost();
        host.receipts = {Reply()};
        if (repayment) {
            EXPECT_EQ(PanChitLoadById(gPanChitCs.Date, gPanChitCs.ChtNo, 0), -1);
            gPanChitCs.Oisang = Money();
            giCashMode = -2;
        } else {
            sale({1}, 9999);
            gPanChitCs.CstKey = won(5);
        }
        QFile::remove(gsSetPrnPort);
        open();
        pay->KeyF11MoneyChk();
        payCash(QStringLiteral("10000"));
        EXPECT_EQ(host.closed, 1);
        const QByteArray drawer("\x1bp\0@P", 5);
        const QByteArray out = printed();
        EXPECT_TRUE(out.startsWith(drawer));
        return out.mid(drawer.size());
    }

    // The stored slip's mark; its reprint is receipt again under the lines of a reprint (an
    // off-line sale's without the customer's points).
    void expectSlip(const QString &date, qint32 chtNo, qint32 mark, const QByteArray &receipt)
    {
        EXPECT_EQ(count(PosCn,
                      QStringLiteral("Select PctOnLineChk From PanChitCs Where PctDate=? "
                                     "And PctChtNo=?"),
                      {date, chtNo}),
            mark);
        QFile::remove(gsSetPrnPort);
        PrtReceipt(date, chtNo, 1);
        QByteArray reprint = printed();
        for (const QString &reprintOnly :
            {QStringLiteral("(재 발 행 영 수 증)"), QStringLiteral("재발행됨  Date: ")}) {
            const qsizetype at = reprint.indexOf(zem::toKoreanBytes(reprintOnly));
            ASSERT_GE(at, 0) << reprintOnly.toStdString();
            reprint.remove(at, reprint.indexOf('\n', at) + 1 - at);
        }
        // At the payment the cash receipt's copy followed.
        EXPECT_EQ(receipt.left(reprint.size()), reprint);
        const bool offLine = mark == 2;
        EXPECT_EQ(
            receipt.contains(zem::toKoreanBytes(QStringLiteral("오프라인에서 계산한 영수증"))),
            offLine);
        EXPECT_EQ(receipt.contains(zem::toKoreanBytes(QStringLiteral("현 재 점 수 : "))), !offLine);
    }

    void payBoth(const std::function<void()> &breakMain)
    {
        storeCreditSale();
        if (online())
            breakMain();
        for (const bool repayment : {true, false}) {
            SCOPED_TRACE(repayment ? "credit repayment" : "sale");
            const QByteArray receipt = payWithCashReceipt(repayment);
            expectSlip(gPanChitCs.Date, gPanChitCs.ChtNo, 2, receipt);
            EXPECT_EQ(count(PosCn,
                          QStringLiteral("Select PmoOnLineChk From PanMoneyCs Where PmoYear<>0 "
                                         "And PmoNo=?"),
                          {gPanMoneyCs.No}),
                2);
        }
        EXPECT_EQ(
            count(PosCn, QStringLiteral("Select Count(*) From PanMoneyCs Where PmoYear<>0")), 2);
    }
};

TEST_P(WaitingSlipMarks, MainRefusedTheCommit)
{
    payBoth([] { savetest::holdMainSaleFault(); });
}

TEST_P(WaitingSlipMarks, MainRefusedTheRows)
{
    payBoth([] { savetest::refuseMainSaleRows(); });
}

// The other way round: the main database refused the credit sale's commit, and takes the
// repayment, whose save sends the credit sale ahead of it. The credit slip is on-line now,
// and its reprint prints the points main holds.
TEST_P(WaitingSlipMarks, RepaymentTakenAfterTheCreditSaleWaited)
{
    if (!online())
        GTEST_SKIP() << "needs a main database of its own";
    savetest::holdMainSaleFault();
    storeCreditSale();
    ASSERT_TRUE(zem::lastSaveWaits());
    EXPECT_EQ(count(PosCn, QStringLiteral("Select PctOnLineChk From PanChitCs")), 2);
    savetest::dropMainSaleFault();
    const QByteArray receipt = payWithCashReceipt(true);
    ASSERT_FALSE(zem::lastSaveWaits());
    expectSlip(gPanChitCs.Date, gPanChitCs.ChtNo, 1, receipt);
    const Money onMain
        = won(count(MainCn, QStringLiteral("Select Cast(CcdJumsu As Integer) From CstCode")));
    EXPECT_TRUE(receipt.contains(zem::toKoreanBytes(
        zem::prtLabelLine(QStringLiteral("현 재 점 수 : "), zem::prtAmount(onMain)))));
}

INSTANTIATE_TEST_SUITE_P(Setups, WaitingSlipMarks,
    ::testing::Values(
        savetest::Setup::SqliteMain, savetest::Setup::PostgresMain, savetest::Setup::Offline),
    savetest::setupName);

INSTANTIATE_TEST_SUITE_P(Setups, WaitingSaleReceipt,
    ::testing::Values(
        savetest::Setup::SqliteMain, savetest::Setup::PostgresMain, savetest::Setup::Offline),
    savetest::setupName);

TEST_P(Payment, DisplayMirror)
{
    sale({1}, 9999);
    open();
    type(PayFocus::Recv, QStringLiteral("20000"));
    pay->DisplayCashMirror();
    EXPECT_EQ(DspPayShow, 1);
    EXPECT_EQ(DspPayHab, "10,000");
    EXPECT_EQ(DspPayRecv, "20,000");
    EXPECT_EQ(DspPaySend, "10,000");
    EXPECT_EQ(DspPayCard, "");
    EXPECT_EQ(DspPayTitle, "계산하기");
    zem::CashPayment::DisplayCashClear();
    EXPECT_EQ(DspPayHab, "");
}

INSTANTIATE_TEST_SUITE_P(Setups, Payment,
    ::testing::Values(
        savetest::Setup::SqliteMain, savetest::Setup::PostgresMain, savetest::Setup::Offline),
    savetest::setupName);

} // namespace
} // namespace paytest
