#include "savefixture.h"

#include "foundation/connections.h"
#include "foundation/notifier.h"
#include "foundation/runstate.h"
#include "foundation/settings.h"
#include "records/panchit.h"
#include "records/panchitwriter.h"
#include "records/poslogs.h"
#include "records/sentrecord.h"
#include "records/setaside.h"
#include "records/transfer.h"
#include "schema/createtables.h"
#include "sale/actionlog.h"
#include "sale/outbox.h"
#include "sale/salesave.h"
#include "sale/savehooks.h"
#include "sale/slipreload.h"
#include "store/sliprecords.h"
#include "support/tcpproxy.h"

#include <QThread>

#include <algorithm>

using namespace savetest;

namespace {

constexpr qint32 Customer = 21;

// What waits in the outbox goes to the main database once: the rewrites of stored slips
// (a credit repayment, a cash receipt's mark) as well as the older-format rows, and a send
// that failed rests before a batch send tries again.
class Outbox : public SaveTest
{
protected:
    void SetUp() override
    {
        SaveTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        exec(MainCn,
            "Insert Into CstCode (CcdKey, CcdNo, CcdName, CcdJuso, CcdBarcode, CcdPost, CcdTCnt, "
            "CcdTPanme) Values (?, 301, '홍길동', '서울', '0101234', '12345', 0, 0)",
            {Customer});
        zemtest::armCommitRefusal(MainCn);
    }
    void TearDown() override
    {
        zem::atSavePoint = nullptr;
        SaveTest::TearDown();
        line.reset();
    }
    // The PostgreSQL main database reached through a line of the test's own, which can be
    // cut or lose the answers.
    bool throughLine()
    {
        const auto server = zemtest::pgServer();
        if (!server)
            return false;
        line = std::make_unique<zemtest::TcpProxy>(server->host, quint16(server->port));
        const zem::ConnectionText main = zem::splitConnectionText(db->mainText());
        gsSetMainDB = zem::joinConnectionText(QStringLiteral("127.0.0.1:%1").arg(line->port()),
            main.driver, main.user, main.password, main.database);
        return onLineAgain();
    }
    // Both databases opened again, on-line, as at the next start.
    static bool onLineAgain()
    {
        zem::closeConnections();
        OnOffLineSel = 1;
        return DbConnectAll() == 0 && OnOffLineSel == 1;
    }
    // Everything that waits is sent: kept action rows, then the outbox.
    static void sendAll()
    {
        EXPECT_TRUE(zem::writeKeptActionRows());
        EXPECT_TRUE(zem::sendWaiting());
        nothingWaits();
        EXPECT_FALSE(zem::actionRowsKept());
        EXPECT_EQ(number(PosCn, "Select count(*) From PlgWaitCs"), 0);
        EXPECT_EQ(number(PosCn, "Select count(*) From PosLogs"), 0);
    }
    // Action rows of that kind naming that number on the main database.
    static qint32 actions(qint32 kind, qint32 chtNo, const QString &title = {})
    {
        if (title.isEmpty()) {
            return number(
                MainCn, "Select count(*) From PosLogs Where PlgSel=? And PlgChtNo=?", {kind, chtNo});
        }
        return number(MainCn,
            "Select count(*) From PosLogs Where PlgSel=? And PlgChtNo=? And PlgText2=?",
            {kind, chtNo, title});
    }
    // The main database refuses for good the rows of table that meet when (a condition on
    // one column, named first): a check of its own on PostgreSQL, a trigger on SQLite.
    void refuseForGood(const char *table, const char *when) const
    {
        const QString name = QLatin1String(table);
        const QString condition = QString::fromLatin1(when);
        if (GetParam() == Setup::PostgresMain)
            zemtest::DbFixture::exec(MainCn,
                {QStringLiteral("Alter Table %1 Add Constraint NoSuch%1 Check (Not (%2))")
                        .arg(name, condition)});
        else
            exec(MainCn,
                QStringLiteral("Create Trigger NoSuch%1 Before Insert On %1 When NEW.%2 "
                               "Begin Select Raise(Abort, 'refused'); End")
                    .arg(name, condition));
    }
    static qint32 completions(qint32 chtNo)
    {
        return actions(zem::PlgCheckout, chtNo, QStringLiteral("계산완결"));
    }
    std::unique_ptr<zemtest::TcpProxy> line;
    // At the point of the next save, once: the main database refuses its commit
    // (BetweenCommits), or the outbox copy stays after both committed, as after a lost
    // answer (Committed: the local delete of what the save kept is refused).
    void faultAt(zem::SavePoint at)
    {
        zem::atSavePoint = [at](zem::SavePoint point) {
            if (point != at)
                return;
            zem::atSavePoint = nullptr;
            if (at == zem::SavePoint::BetweenCommits)
                zemtest::breakCommit(MainCn);
            else
                for (const char *table : {"PctWaitCs", "PanMoney", "PanChit"})
                    exec(PosCn,
                        QStringLiteral("Create Trigger Keep%1 Before Delete On %1 "
                                       "Begin Select Raise(Abort, 'kept'); End")
                            .arg(QLatin1String(table)));
        };
    }
    static void liftFault()
    {
        zem::atSavePoint = nullptr;
        // The copy's drop, tried while the fault stands, is refused: it is left to the send.
        EXPECT_FALSE(number(PosCn, "Select count(*) From sqlite_master Where name='KeepPanChit'")
            && zem::dropTakenCopies());
        for (const char *table : {"PctWaitCs", "PanMoney", "PanChit"})
            exec(PosCn, QStringLiteral("Drop Trigger If Exists Keep%1").arg(QLatin1String(table)));
    }
    // A credit sale of the customer, stored on both databases; its number.
    qint32 creditSale()
    {
        buildSale({1, 2});
        gPanChitCs.CstKey = won(Customer);
        gPanChitCs.Money = Money();
        gPanChitCs.Oisang = gPanChitCs.Hab;
        EXPECT_TRUE(PanSaleSave());
        return gPanChitCs.ChtNo;
    }
    static qint32 waitingRewrites(zem::Rewrite kind)
    {
        return number(PosCn, "Select count(*) From PctWaitCs Where PcwKind=?", {qint32(kind)});
    }
    // The stored slip credit, recalled and paid in cash.
    static void repay(qint32 credit)
    {
        ASSERT_EQ(PanChitLoadById(QStringLiteral("20240115"), credit, 0), -1);
        gPanChitCsOrg = gPanChitCs;
        gPanChitCs.Oisang = Money();
        gPanChitCs.Money = gPanChitCs.Hab;
        giCashMode = -2;
        EXPECT_TRUE(PanSaleSave());
        giCashMode = 0;
    }
    // A cash receipt (or its cancellation, amount below 0) for the stored slip in gPanChitCs.
    static void receipt(Money amount)
    {
        PanMoneyCsClear();
        gPanMoneyCs.Money = amount;
        gPanMoneyCs.CardNo = QStringLiteral("01099998888");
        EXPECT_TRUE(PanMoneySave(QString(), 0));
    }
    static void nothingWaits()
    {
        bool waiting = true;
        EXPECT_TRUE(zem::rowsWaiting(waiting));
        EXPECT_FALSE(waiting);
        EXPECT_EQ(number(PosCn, "Select count(*) From PctWaitCs"), 0);
    }
};

// A sale stored on both databases whose copy stayed here (its answer lost, or the till
// stopped before the copy's drop), then paid or given a cash receipt off-line: the send
// finds the slip by its identity and still delivers the rewrite, once.
TEST_P(Outbox, RewriteOfASlipWhoseCopyIsOnMainReachesIt)
{
    for (const bool repayment : {true, false}) {
        SCOPED_TRACE(repayment ? "repayment" : "cash receipt");
        exec(MainCn, "Update CstCode Set CcdTCnt=0, CcdTPanme=0");
        PanMoneyCsClear();
        faultAt(zem::SavePoint::Committed);
        const qint32 chtNo = creditSale();
        const Money total = gPanChitCs.Hab;
        liftFault();
        EXPECT_EQ(number(PosCn, "Select count(*) From PanChit Where PctChtNo=?", {chtNo}), 1);
        {
            const zem::OffLineWrite offLine;
            if (repayment)
                repay(chtNo);
            else
                receipt(total);
        }
        EXPECT_TRUE(zem::sendWaiting());
        nothingWaits();
        EXPECT_EQ(number(MainCn, "Select count(*) From PanChit Where PctChtNo=?", {chtNo}), 1);
        EXPECT_EQ(number(MainCn, "Select count(*) From PanList Where PclChtNo=?", {chtNo}), 1);
        if (repayment) {
            EXPECT_EQ(money(MainCn, "Select PctOisang From PanChit Where PctChtNo=?", {chtNo}),
                Money());
            EXPECT_EQ(
                money(MainCn, "Select PctMoney From PanChit Where PctChtNo=?", {chtNo}), total);
            EXPECT_EQ(number(MainCn, "Select CcdTCnt From CstCode"), 2);
        } else {
            EXPECT_EQ(number(MainCn, "Select PctSss5 From PanChit Where PctChtNo=?", {chtNo}), 1);
            EXPECT_EQ(
                number(MainCn, "Select count(*) From PanMoney Where PmoChtNo=?", {chtNo}), 1);
            EXPECT_EQ(number(MainCn, "Select CcdTCnt From CstCode"), 1);
        }
    }
}

// A receipt issued, cancelled and issued again, the last one's main commit refused: each
// money slip is its own row, so the third is not taken for the first.
TEST_P(Outbox, ReceiptIssuedAgainIsNotTakenForTheFirst)
{
    buildSale({1, 2});
    ASSERT_TRUE(PanSaleSave());
    const qint32 chtNo = gPanChitCs.ChtNo;
    const Money total = gPanChitCs.Hab;
    receipt(total);
    receipt(-total);
    faultAt(zem::SavePoint::BetweenCommits);
    receipt(total);
    liftFault();
    EXPECT_EQ(number(PosCn, "Select count(*) From PanMoney Where PmoJunsong=0"), 1);

    EXPECT_TRUE(zem::sendWaiting());
    nothingWaits();
    const QVariantList slip {chtNo};
    EXPECT_EQ(number(MainCn, "Select count(*) From PanMoney Where PmoChtNo=?", slip), 3);
    EXPECT_EQ(money(MainCn, "Select Sum(PmoHab) From PanMoney Where PmoChtNo=?", slip), total);
    EXPECT_EQ(money(PosCn, "Select Sum(PmoMoney) From PanMoneyCs Where PmoChtNo=?", slip), total);
    EXPECT_EQ(number(MainCn, "Select PctSss5 From PanChit Where PctChtNo=?", slip), 1);
}

// A cash receipt given on-line to a slip whose own copy still waits (its main commit was
// refused): the money slip and the mark wait for the slip and follow it, once.
TEST_P(Outbox, ReceiptOfASlipNotYetOnMainFollowsIt)
{
    faultAt(zem::SavePoint::BetweenCommits);
    buildSale({1, 2});
    ASSERT_TRUE(PanSaleSave());
    liftFault();
    const QVariantList slip {gPanChitCs.ChtNo};
    EXPECT_EQ(number(MainCn, "Select count(*) From PanChit Where PctChtNo=?", slip), 0);
    // The send ahead of the receipt fails, so the slip still waits when the receipt is saved.
    exec(PosCn, "Create Trigger SendFault Before Delete On PanChit "
                "Begin Select Raise(Abort, 'refused'); End");
    receipt(gPanChitCs.Hab);
    exec(PosCn, "Drop Trigger SendFault");
    EXPECT_EQ(number(MainCn, "Select count(*) From PanChit Where PctChtNo=?", slip), 0);
    EXPECT_EQ(number(MainCn, "Select count(*) From PanMoney"), 0);
    EXPECT_EQ(number(PosCn, "Select count(*) From PanMoney Where PmoJunsong=0"), 1);

    EXPECT_TRUE(zem::sendWaiting());
    nothingWaits();
    EXPECT_EQ(number(MainCn, "Select count(*) From PanChit Where PctChtNo=?", slip), 1);
    EXPECT_EQ(number(MainCn, "Select count(*) From PanMoney Where PmoChtNo=?", slip), 1);
    EXPECT_EQ(number(MainCn, "Select PctSss5 From PanChit Where PctChtNo=?", slip), 1);
}

// Two drawer openings alike in every column, written off-line behind 19 other actions: a send
// of 20 rows at a time carries the first twin, the next one the second, and both arrive.
TEST_P(Outbox, ActionsAlikeAcrossBatchesAllArrive)
{
    {
        const zem::OffLineWrite offLine;
        for (qint32 action = 1; action <= 19; ++action)
            PosLogNote(zem::PlgSale, QStringLiteral("판매"), QString::number(action), QString(),
                0, action, QString());
        for (int twin = 0; twin < 2; ++twin)
            PosLogNote(zem::PlgSale, QStringLiteral("서랍"), QStringLiteral("열림"), QString(), 0,
                19, QString());
    }
    bool sent = false;
    for (int send = 0; send < 3 && !sent; ++send)
        sent = zem::sendWaiting(zem::RowsSentInPassing);
    EXPECT_TRUE(sent);
    nothingWaits();
    EXPECT_EQ(number(MainCn, "Select count(*) From PosLogs Where PlgText2='서랍'"), 2);
    EXPECT_EQ(number(MainCn, "Select count(*) From PosLogs"), 21);
}

// Two checkouts whose numbers meet (POS 3 and POS 13): this till's credit sale, written
// off-line, is renumbered by the send because the other took its number; it was paid and
// given a cash receipt off-line too. The repayment, the mark and the money slip reach the
// slip under its new number, and the other till's slip stays as it was.
TEST_P(Outbox, RenumberedSlipGetsItsRewritesAndMoneySlips)
{
    qint32 local = 0;
    Money total;
    {
        const zem::OffLineWrite offLine;
        local = creditSale();
        total = gPanChitCs.Hab;
    }
    // The other till's slip of the same day under the same number.
    ClearPanChit();
    ASSERT_TRUE(LoadPanChit(1, 2024, 1, 15, local));
    gPanChitW = gPanChitR;
    gPanChitW.PctPosNo = 13;
    gPanChitW.PctJunsong = 1;
    gPanChitW.PctCstKey = Money();
    ASSERT_TRUE(InsertPanChit(0));
    const QString other = QStringLiteral(
        "Select PctOisang || '/' || PctMoney || '/' || PctSss5 From PanChit "
        "Where PctChtNo=? And PctPosNo=13");
    const QString before = text(MainCn, other, {local});
    {
        const zem::OffLineWrite offLine;
        repay(local);
        receipt(total);
    }
    EXPECT_TRUE(zem::sendWaiting());
    nothingWaits();
    const qint32 renumbered
        = number(MainCn, "Select PctChtNo From PanChit Where PctPosNo=3 And PctCstKey=?", {Customer});
    EXPECT_NE(renumbered, local);
    EXPECT_EQ(text(MainCn, other, {local}), before);
    EXPECT_EQ(number(MainCn, "Select count(*) From PanMoney Where PmoChtNo=?", {local}), 0);
    EXPECT_EQ(number(MainCn, "Select count(*) From PanMoney Where PmoChtNo=?", {renumbered}), 1);
    const QVariantList slip {renumbered};
    EXPECT_EQ(money(MainCn, "Select PctOisang From PanChit Where PctChtNo=?", slip), Money());
    EXPECT_EQ(money(MainCn, "Select PctMoney From PanChit Where PctChtNo=?", slip), total);
    EXPECT_EQ(number(MainCn, "Select PctSss5 From PanChit Where PctChtNo=?", slip), 1);
    EXPECT_EQ(number(MainCn, "Select CcdTCnt From CstCode"), 2);

    // On-line now: a receipt cancelled reaches the same slip at once.
    receipt(-total);
    EXPECT_EQ(number(MainCn, "Select PctSss5 From PanChit Where PctChtNo=?", slip), 0);
    EXPECT_EQ(number(MainCn, "Select count(*) From PanMoney Where PmoChtNo=?", slip), 2);
    EXPECT_EQ(text(MainCn, other, {local}), before);
    // Its copy here goes at the clock tick.
    EXPECT_TRUE(zem::forgetDroppedCopies(1));
    nothingWaits();
}

// The till stopped after the main commit of a sale with a cash receipt, before its copy was
// dropped: after the restart the send drops the copy, and the slip, its money slip and the
// customer's visit stand once on the main database.
TEST_P(Outbox, CopyOfASaleCommittedOnBothIsSentOnce)
{
    faultAt(zem::SavePoint::Committed);
    buildSale({1, 2});
    gPanChitCs.CstKey = won(Customer);
    gPanMoneyCs.Money = gPanChitCs.Hab;
    gPanMoneyCs.CardNo = QStringLiteral("01099998888");
    ASSERT_TRUE(PanSaleSave());
    const QVariantList slip {gPanChitCs.ChtNo};
    liftFault();
    EXPECT_EQ(number(PosCn, "Select count(*) From PanChit"), 1);
    EXPECT_EQ(number(PosCn, "Select count(*) From PanMoney"), 1);

    EXPECT_TRUE(zem::sendWaiting());
    nothingWaits();
    EXPECT_EQ(number(MainCn, "Select count(*) From PanChit Where PctChtNo=?", slip), 1);
    EXPECT_EQ(number(MainCn, "Select count(*) From PanGods Where PcgChtNo=?", slip), 2);
    EXPECT_EQ(number(MainCn, "Select count(*) From PanMoney Where PmoChtNo=?", slip), 1);
    EXPECT_EQ(number(MainCn, "Select CcdTCnt From CstCode"), 1);
    // The copies dropped: the main database forgets their identities.
    EXPECT_EQ(number(MainCn, "Select count(*) From PosSentId"), 0);
    // A sale stored on both at once leaves its own until the clock tick or the next send of
    // everything forgets it, though nothing waited.
    buildSale({3});
    ASSERT_TRUE(PanSaleSave());
    EXPECT_GT(number(MainCn, "Select count(*) From PosSentId"), 0);
    EXPECT_TRUE(zem::sendWaiting());
    EXPECT_EQ(number(MainCn, "Select count(*) From PosSentId"), 0);
}

// A sale stored on both databases leaves its copy here until the next local write drops it;
// a next save the local database refuses keeps it, and the clock tick drops it: each slip
// stands once on the main database and the record forgets them.
TEST_P(Outbox, CopyTakenByMainGoesWithTheNextWriteOrTheTick)
{
    buildSale({1, 2});
    ASSERT_TRUE(PanSaleSave());
    const qint32 first = gPanChitCs.ChtNo;
    EXPECT_EQ(number(PosCn, "Select count(*) From PanChit"), 1);
    exec(PosCn, "Create Trigger Refuse Before Insert On PanChit "
                "Begin Select Raise(Abort, 'refused'); End");
    buildSale({3});
    EXPECT_FALSE(PanSaleSave());
    exec(PosCn, "Drop Trigger Refuse");
    EXPECT_EQ(number(PosCn, "Select count(*) From PanChit Where PctChtNo=?", {first}), 1);
    EXPECT_EQ(number(PosCn, "Select count(*) From PanChit"), 1);

    // The clock tick.
    (void)zem::sendWaiting(zem::RowsSentInPassing);
    EXPECT_TRUE(zem::forgetDroppedCopies(1));
    EXPECT_EQ(number(MainCn, "Select count(*) From PanChit Where PctChtNo=?", {first}), 1);
    EXPECT_EQ(number(MainCn, "Select count(*) From PanChit"), 1);
    EXPECT_EQ(number(MainCn, "Select count(*) From PosSentId"), 0);

    buildSale({3});
    ASSERT_TRUE(PanSaleSave());
    buildSale({4});
    ASSERT_TRUE(PanSaleSave());
    const qint32 last = gPanChitCs.ChtNo;
    EXPECT_EQ(number(PosCn, "Select count(*) From PanChit"), 1);
    EXPECT_EQ(number(PosCn, "Select count(*) From PanChit Where PctChtNo=?", {last}), 1);
    EXPECT_TRUE(zem::sendWaiting());
    nothingWaits();
    EXPECT_EQ(number(MainCn, "Select count(*) From PanChit"), 3);
    EXPECT_EQ(number(MainCn, "Select count(*) From PanGods"), 4);
    EXPECT_EQ(number(MainCn, "Select count(*) From PosSentId"), 0);
}

// The main window's clock tick drops the copies saves left and forgets them on the main
// database only every so often: a busy till's next save drops them in its own transaction
// meanwhile, and the tick once due catches up.
TEST_P(Outbox, ClockTickDropsAndForgetsOnlyEverySoOften)
{
    zem::Timings shorter = zem::timings();
    shorter.tickUpkeepMs = 300;
    const zemtest::TimingsScope scope(shorter);
    const auto copies = [] { return number(PosCn, "Select count(*) From PanChit"); };
    const auto recorded = [] { return number(MainCn, "Select count(*) From PosSentId"); };
    buildSale({1});
    ASSERT_TRUE(PanSaleSave());
    EXPECT_TRUE(zem::forgetDroppedCopiesAtTick());
    EXPECT_EQ(copies(), 0);
    EXPECT_EQ(recorded(), 0);

    buildSale({2});
    ASSERT_TRUE(PanSaleSave());
    EXPECT_FALSE(zem::forgetDroppedCopiesAtTick()) << "the next tick at once";
    EXPECT_EQ(copies(), 1);
    buildSale({3});
    ASSERT_TRUE(PanSaleSave());
    EXPECT_EQ(copies(), 1) << "the save dropped the copy before it";
    EXPECT_GT(recorded(), 0);

    QThread::msleep(350);
    EXPECT_TRUE(zem::forgetDroppedCopiesAtTick());
    EXPECT_EQ(copies(), 0);
    EXPECT_EQ(recorded(), 0);
    EXPECT_EQ(number(MainCn, "Select count(*) From PanChit"), 3);
}

// A rewrite whose slip is gone from this till before the rewrite reached the main database:
// a mark needs the slip's key alone and goes; a repayment cannot be made again from nothing,
// so it waits and the send tells it.
TEST_P(Outbox, RewriteOfAPurgedSlipGoesOrWaitsTold)
{
    const qint32 credit = creditSale();
    const Money total = gPanChitCs.Hab;
    buildSale({3});
    ASSERT_TRUE(PanSaleSave());
    const qint32 marked = gPanChitCs.ChtNo;
    {
        const zem::OffLineWrite offLine;
        receipt(gPanChitCs.Hab);
        repay(credit);
    }
    exec(PosCn, "Delete From PanChitCs Where PctChtNo In (?, ?)", {credit, marked});
    zem::CashierNotifier::clear();

    EXPECT_FALSE(zem::sendWaiting());
    EXPECT_EQ(number(MainCn, "Select PctSss5 From PanChit Where PctChtNo=?", {marked}), 1);
    EXPECT_EQ(waitingRewrites(zem::Rewrite::BillMark), 0);
    EXPECT_EQ(waitingRewrites(zem::Rewrite::Repayment), 1);
    EXPECT_EQ(money(MainCn, "Select PctOisang From PanChit Where PctChtNo=?", {credit}), total);
    EXPECT_EQ(zem::heldRewrites().size(), 1);
    ASSERT_EQ(zem::CashierNotifier::texts().size(), 1);
    EXPECT_TRUE(zem::CashierNotifier::texts()[0].contains(QString::number(credit)));
}

// A repayment the main database did not take is applied by the send; one whose main commit
// went through but whose record stayed (the answer lost) is found there and not applied
// again: the customer's totals count the sale and the repayment once each.
TEST_P(Outbox, RepaymentIsAppliedOnceOnTheMainDatabase)
{
    for (const zem::SavePoint fault : {zem::SavePoint::BetweenCommits, zem::SavePoint::Committed}) {
        const bool refused = fault == zem::SavePoint::BetweenCommits;
        SCOPED_TRACE(refused ? "main commit refused" : "answer lost");
        exec(MainCn, "Update CstCode Set CcdTCnt=0, CcdTPanme=0");
        const qint32 credit = creditSale();
        const Money total = gPanChitCs.Hab;
        EXPECT_EQ(number(MainCn, "Select CcdTCnt From CstCode"), 1);

        ASSERT_EQ(PanChitLoadById(QStringLiteral("20240115"), credit, 0), -1);
        gPanChitCsOrg = gPanChitCs;
        gPanChitCs.Oisang = Money();
        gPanChitCs.Money = gPanChitCs.Hab;
        giCashMode = -2;
        faultAt(fault);
        ASSERT_TRUE(PanSaleSave());
        giCashMode = 0;
        liftFault();
        EXPECT_EQ(OnOffLineSel, 1);
        EXPECT_EQ(waitingRewrites(zem::Rewrite::Repayment), 1);
        EXPECT_EQ(number(MainCn, "Select CcdTCnt From CstCode"), refused ? 1 : 2);

        EXPECT_TRUE(zem::sendWaiting());
        EXPECT_EQ(waitingRewrites(zem::Rewrite::Repayment), 0);
        EXPECT_EQ(number(MainCn, "Select CcdTCnt From CstCode"), 2);
        EXPECT_EQ(money(MainCn, "Select PctOisang From PanChit Where PctChtNo=?", {credit}),
            Money());
        EXPECT_EQ(money(MainCn, "Select PctMoney From PanChit Where PctChtNo=?", {credit}), total);
        EXPECT_EQ(number(MainCn, "Select count(*) From PanChit Where PctChtNo=?", {credit}), 1);
        EXPECT_EQ(number(MainCn, "Select count(*) From PanList Where PclChtNo=?", {credit}), 1);
        EXPECT_TRUE(zem::sendWaiting());
        EXPECT_EQ(number(MainCn, "Select CcdTCnt From CstCode"), 2);
    }
}

// A cash receipt for a stored slip whose main commit was refused: the send carries its money
// slip and its mark on the slip, once; an answer lost leaves nothing to carry twice.
TEST_P(Outbox, BillMarkAndMoneySlipAreSentOnce)
{
    for (const zem::SavePoint fault : {zem::SavePoint::BetweenCommits, zem::SavePoint::Committed}) {
        const bool refused = fault == zem::SavePoint::BetweenCommits;
        SCOPED_TRACE(refused ? "main commit refused" : "answer lost");
        PanMoneyCsClear();
        buildSale({1});
        ASSERT_TRUE(PanSaleSave());
        const qint32 chtNo = gPanChitCs.ChtNo;
        PanMoneyCsClear();
        gPanMoneyCs.Money = gPanChitCs.Hab;
        gPanMoneyCs.CardNo = QStringLiteral("01099998888");
        faultAt(fault);
        ASSERT_TRUE(PanMoneySave(QString(), 0));
        liftFault();
        EXPECT_EQ(waitingRewrites(zem::Rewrite::BillMark), 1);
        EXPECT_EQ(number(PosCn, "Select count(*) From PanMoney Where PmoJunsong=0"), 1);
        EXPECT_EQ(number(MainCn, "Select PctSss5 From PanChit Where PctChtNo=?", {chtNo}),
            refused ? 0 : 1);

        EXPECT_TRUE(zem::sendWaiting());
        EXPECT_EQ(waitingRewrites(zem::Rewrite::BillMark), 0);
        EXPECT_EQ(number(PosCn, "Select count(*) From PanMoney"), 0);
        EXPECT_EQ(number(MainCn, "Select PctSss5 From PanChit Where PctChtNo=?", {chtNo}), 1);
        EXPECT_EQ(number(MainCn, "Select count(*) From PanMoney Where PmoChtNo=?", {chtNo}), 1);
    }
}

// A send that failed rests: a batch send (before a save, at the clock tick) does not try
// again within the rest, while the saves go on; a send of everything (the start, the
// closing) does.
TEST_P(Outbox, FailedSendRestsButForASendOfEverything)
{
    {
        const zem::OffLineWrite offLine;
        buildSale({1});
        ASSERT_TRUE(PanSaleSave());
    }
    const qint32 offLineSale = gPanChitCs.ChtNo;
    exec(PosCn, "Create Trigger SendFault Before Delete On PanChit "
                "Begin Select Raise(Abort, 'refused'); End");
    LastErrMark.clear();
    EXPECT_FALSE(zem::sendWaiting(20));
    EXPECT_EQ(LastErrMark, "");
    exec(PosCn, "Drop Trigger SendFault");

    EXPECT_FALSE(zem::sendWaiting(20));
    EXPECT_EQ(number(PosCn, "Select count(*) From PanChit Where PctJunsong=0"), 1);
    // A sale in the rest is stored on both databases at once; the waiting one still waits.
    buildSale({2});
    ASSERT_TRUE(PanSaleSave());
    const qint32 onLineSale = gPanChitCs.ChtNo;
    EXPECT_NE(onLineSale, offLineSale);
    EXPECT_EQ(number(MainCn, "Select count(*) From PanChit Where PctChtNo=?", {onLineSale}), 1);
    EXPECT_EQ(number(MainCn, "Select count(*) From PanChit Where PctChtNo=?", {offLineSale}), 0);
    // The clock tick drops the copy the main database took, even in the rest.
    EXPECT_FALSE(zem::forgetDroppedCopies(1));
    EXPECT_EQ(number(PosCn, "Select count(*) From PanChit"), 1);

    EXPECT_TRUE(zem::sendWaiting(0));
    for (const qint32 sale : {offLineSale, onLineSale})
        EXPECT_EQ(number(MainCn, "Select count(*) From PanChit Where PctChtNo=?", {sale}), 1);
}

// A credit slip repaid on a later business day: its completion row is dated that day, and
// the save drops its outbox copy by the row's identity, not by the slip's day: on the main
// database once.
TEST_P(Outbox, RepaymentOnALaterDayLogsItsCompletionOnce)
{
    const qint32 credit = creditSale();
    zemtest::setBusinessDay(2024, 1, 16, QStringLiteral("093000"));
    repay(credit);
    EXPECT_EQ(completions(credit), 2);
    sendAll();
    EXPECT_EQ(completions(credit), 2);
    EXPECT_EQ(number(MainCn,
                  "Select count(*) From PosLogs Where PlgSel=9 And PlgChtNo=? And PlgDay=16 "
                  "And PlgSetDate='20240115'",
                  {credit}),
        1);
}

// A credit sale whose copy still waits here is repaid: both completion rows of the slip
// wait with it and follow it, once each.
TEST_P(Outbox, WaitingSaleRepaidKeepsBothCompletions)
{
    faultAt(zem::SavePoint::BetweenCommits);
    const qint32 credit = creditSale();
    liftFault();
    ASSERT_EQ(number(MainCn, "Select count(*) From PanChit Where PctChtNo=?", {credit}), 0);
    // The send ahead of the repayment fails: the slip still waits when it is repaid.
    exec(PosCn, "Create Trigger SendFault Before Delete On PanChit "
                "Begin Select Raise(Abort, 'refused'); End");
    repay(credit);
    exec(PosCn, "Drop Trigger SendFault");
    EXPECT_EQ(completions(credit), 0);
    sendAll();
    EXPECT_EQ(completions(credit), 2);
    EXPECT_EQ(number(MainCn, "Select count(*) From PanChit Where PctChtNo=?", {credit}), 1);
    EXPECT_EQ(money(MainCn, "Select PctOisang From PanChit Where PctChtNo=?", {credit}), Money());
}

// A credit sale stored off-line under a number another till took on the main database, with
// a held slip's and a cash receipt's action rows of the same number: the send moves only the
// sale's completion row with the slip, and the slip repaid on-line logs under its number
// on the main database.
TEST_P(Outbox, RenumberedSlipRepaidOnLineLogsUnderItsMainNumber)
{
    qint32 local = 0;
    {
        const zem::OffLineWrite offLine;
        local = creditSale();
        PosLogNote(zem::PlgHold, QStringLiteral("대기저장(,)"), QStringLiteral("1"),
            QStringLiteral("20240115"), local, 0, QString());
        PosLogNote(zem::PlgCashReceipt, QStringLiteral("현금영수"),
            QStringLiteral("판매전표:20240115-9 금액:1000"), QStringLiteral("20240115"), local, 0,
            QString());
    }
    ClearPanChit();
    ASSERT_TRUE(LoadPanChit(1, 2024, 1, 15, local));
    gPanChitW = gPanChitR;
    gPanChitW.PctPosNo = 13;
    gPanChitW.PctJunsong = 1;
    ASSERT_TRUE(InsertPanChit(0));
    EXPECT_TRUE(zem::sendWaiting());
    const qint32 renumbered = number(MainCn, "Select PctChtNo From PanChit Where PctPosNo=3");
    ASSERT_NE(renumbered, local);

    repay(local);
    sendAll();
    EXPECT_EQ(completions(renumbered), 2);
    EXPECT_EQ(completions(local), 0);
    EXPECT_EQ(actions(zem::PlgHold, local), 1);
    EXPECT_EQ(actions(zem::PlgCashReceipt, local), 1);
    EXPECT_EQ(actions(zem::PlgHold, renumbered) + actions(zem::PlgCashReceipt, renumbered), 0);
    EXPECT_EQ(money(MainCn, "Select PctOisang From PanChit Where PctChtNo=?", {renumbered}),
        Money());
}

// An action row whose commit went through on the main database without its answer, kept
// first (the main database locked) and written later, or written straight away: the till
// asks the main database for its identity before it writes it again, on-line as well as
// after a switch to off-line moved it to the rows that wait for the send. That move is no
// drop: a prune of the record before the send leaves its identity there. The record of
// identities is empty once everything is sent.
TEST_P(Outbox, ActionRowWhoseAnswerIsLostIsWrittenOnce)
{
    if (GetParam() != Setup::PostgresMain)
        GTEST_SKIP() << "a line that loses answers stands before a server";
    ASSERT_TRUE(throughLine());
    const zemtest::TimingsScope shorter({.busyWaitMs = 200, .keptRowWaitMs = 50});
    for (const bool keptFirst : {true, false}) {
        for (const bool offLine : {false, true}) {
            const QString detail = QStringLiteral("%1-%2").arg(
                keptFirst ? "kept" : "direct", offLine ? "off-line" : "on-line");
            SCOPED_TRACE(detail.toStdString());
            if (keptFirst) {
                {
                    zemtest::MainLockHolder lock;
                    ASSERT_TRUE(lock.isHeld());
                    PosLogNote(zem::PlgDrawer, QStringLiteral("돈통열기"), detail, QString(), 0,
                        1, QString());
                }
                ASSERT_TRUE(zem::actionRowsKept());
                zem::atSavePoint = [this](zem::SavePoint point) {
                    if (point != zem::SavePoint::KeptRowCommit)
                        return;
                    zem::atSavePoint = nullptr;
                    line->dropAnswers();
                };
                EXPECT_FALSE(zem::writeKeptActionRows());
            } else {
                line->dropAnswersFrom(detail.toUtf8());
                PosLogNote(zem::PlgDrawer, QStringLiteral("돈통열기"), detail, QString(), 0, 1,
                    QString());
                EXPECT_TRUE(zem::actionRowsKept());
            }
            EXPECT_TRUE(line->restore());
            if (offLine) {
                EXPECT_EQ(CheckMainDb(), 1);
                EXPECT_TRUE(zem::writeKeptActionRows());
            }
            ASSERT_TRUE(onLineAgain());
            EXPECT_EQ(number(MainCn, "Select count(*) From PosLogs Where PlgText1=?", {detail}),
                1);
            // The clock tick's prune, or the closing's after a send that failed.
            EXPECT_TRUE(zem::forgetDroppedCopies());
            sendAll();
            EXPECT_EQ(number(MainCn, "Select count(*) From PosLogs Where PlgText1=?", {detail}),
                1);
            EXPECT_EQ(number(MainCn, "Select count(*) From PosSentId"), 0);
        }
    }
}

// A kept action row whose commit the main database refuses leaves no transaction open
// there: the next sale is stored on the main database at once, and the row is written
// later, once.
TEST_P(Outbox, RefusedCommitOfAKeptRowLeavesNoTransactionOpen)
{
    const zemtest::TimingsScope shorter({.busyWaitMs = 200, .keptRowWaitMs = 50});
    {
        zemtest::MainLockHolder lock;
        ASSERT_TRUE(lock.isHeld());
        PosLogNote(zem::PlgDrawer, QStringLiteral("돈통열기"), QStringLiteral("kept"), QString(),
            0, 1, QString());
    }
    ASSERT_TRUE(zem::actionRowsKept());
    zem::atSavePoint = [](zem::SavePoint point) {
        if (point != zem::SavePoint::KeptRowCommit)
            return;
        zem::atSavePoint = nullptr;
        zemtest::breakCommit(MainCn);
    };
    EXPECT_FALSE(zem::writeKeptActionRows());
    EXPECT_FALSE(zem::mainInTransaction());
    buildSale({1});
    ASSERT_TRUE(PanSaleSave());
    EXPECT_EQ(OnOffLineSel, 1);
    EXPECT_EQ(
        number(MainCn, "Select count(*) From PanChit Where PctChtNo=?", {gPanChitCs.ChtNo}), 1);
    EXPECT_TRUE(zem::writeKeptActionRows());
    EXPECT_EQ(number(MainCn, "Select count(*) From PosLogs Where PlgText1='kept'"), 1);
}

// An action row written straight to the main database leaves its identity there only until
// the next batch of the record's pruning, also when the run ends before that batch.
TEST_P(Outbox, ActionRowWrittenOnLineLeavesNoIdentity)
{
    const qint32 recorded = GetParam() == Setup::PostgresMain ? 1 : 0;
    for (const bool runEnds : {false, true}) {
        SCOPED_TRACE(runEnds ? "run ends first" : "next batch");
        PosLogNote(zem::PlgDrawer, QStringLiteral("돈통열기"), QStringLiteral("on-line"),
            QString(), 0, 1, QString());
        EXPECT_FALSE(zem::actionRowsKept());
        EXPECT_EQ(number(MainCn, "Select count(*) From PosSentId"), recorded);
        if (runEnds) {
            EXPECT_TRUE(zem::queueWritten());
            EXPECT_EQ(number(PosCn, "Select count(*) From PsiGoneCs"), recorded);
        }
        EXPECT_TRUE(zem::forgetDroppedCopies(1));
        EXPECT_EQ(number(MainCn, "Select count(*) From PosSentId"), 0);
        EXPECT_EQ(number(PosCn, "Select count(*) From PsiGoneCs"), 0);
    }
    EXPECT_EQ(actions(zem::PlgDrawer, 0), 2);
}

// An action row the main database refuses for another cause than a lock (its connection
// gone, a write refused while it is read-only) is kept, and written later, once.
TEST_P(Outbox, ActionRowRefusedIsKeptAndWrittenLater)
{
    const bool postgres = GetParam() == Setup::PostgresMain;
    if (postgres) {
        ASSERT_TRUE(throughLine());
        line->cut();
    } else {
        exec(MainCn, "Pragma query_only = 1");
    }
    PosLogNote(zem::PlgCashReceipt, QStringLiteral("현금영수"),
        QStringLiteral("판매전표:20240115-9 금액:1000"), QStringLiteral("20240115"), 4, 0,
        QString());
    PosLogNote(zem::PlgDrawer, QStringLiteral("돈통열기"), QString(), QString(), 0, 1, QString());
    EXPECT_EQ(number(PosCn, "Select count(*) From PlgWaitCs"), 2);
    if (postgres) {
        ASSERT_TRUE(line->restore());
        ASSERT_TRUE(onLineAgain());
    } else {
        exec(MainCn, "Pragma query_only = 0");
    }
    sendAll();
    EXPECT_EQ(actions(zem::PlgCashReceipt, 4), 1);
    EXPECT_EQ(actions(zem::PlgDrawer, 0), 1);
}

// An action row the main database refuses for good (a check of its own), when it is written
// or when it was kept first for a busy main database, is set aside: kept here, named to the
// cashier at a send of all, not tried again; the row after it is written to the main
// database at once.
TEST_P(Outbox, ActionRowRefusedForGoodIsSetAsideAndTheNextGoes)
{
    refuseForGood("PosLogs", "PlgText1 Like 'refused%'");
    const zemtest::TimingsScope shorter({.busyWaitMs = 200, .keptRowWaitMs = 50});
    const auto note = [](const QString &detail) {
        PosLogNote(zem::PlgDrawer, QStringLiteral("돈통열기"), detail, QString(), 0, 1, QString());
    };
    const auto onMain = [](const QString &detail) {
        return number(MainCn, "Select count(*) From PosLogs Where PlgText1=?", {detail});
    };
    for (const bool keptFirst : {false, true}) {
        SCOPED_TRACE(keptFirst ? "kept first" : "written at once");
        const QString refused = QStringLiteral("refused-%1").arg(keptFirst);
        const QString next = QStringLiteral("next-%1").arg(keptFirst);
        if (keptFirst) {
            zemtest::MainLockHolder lock;
            ASSERT_TRUE(lock.isHeld());
            note(refused);
            ASSERT_TRUE(zem::actionRowsKept());
            lock.release();
            EXPECT_TRUE(zem::writeKeptActionRows()) << "nothing left to write";
        } else {
            note(refused);
        }
        EXPECT_FALSE(zem::actionRowsKept());
        note(next);
        EXPECT_EQ(onMain(next), 1) << "written at once";
        EXPECT_TRUE(zem::writeKeptActionRows());
        EXPECT_EQ(onMain(refused), 0);
        EXPECT_EQ(number(PosCn, "Select count(*) From PlgWaitCs Where PlgText1=?", {refused}), 1)
            << "kept";
    }
    QList<zem::SetAsideRow> aside;
    ASSERT_TRUE(zem::readSetAside(aside));
    ASSERT_EQ(aside.size(), 2);
    for (const zem::SetAsideRow &row : std::as_const(aside)) {
        EXPECT_EQ(row.what, QStringLiteral("작업기록 2024-01-15 0"));
        EXPECT_EQ(row.why, QStringLiteral("주 DB 제약 위반"));
    }
    QStringList told;
    {
        const zemtest::CashierRecorder recorder(&told);
        EXPECT_TRUE(zem::sendWaiting());
    }
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].contains(QStringLiteral("(2건)"))) << told[0].toStdString();
    EXPECT_TRUE(told[0].contains(QStringLiteral("작업기록 2024-01-15 0: 주 DB 제약 위반")))
        << told[0].toStdString();
}

// The spare PC put in after a crash, set to the same POS number, starts on a local database
// of its own and sends everything while this till still holds a sale's copy that the main
// database took: this till's copy is found by its identity and not sent again.
TEST_P(Outbox, SecondProgramOfTheSamePosLeavesThisTillsIdentities)
{
    faultAt(zem::SavePoint::Committed);
    buildSale({1, 2});
    gPanChitCs.CstKey = won(Customer);
    ASSERT_TRUE(PanSaleSave());
    liftFault();
    const QVariantList slip {gPanChitCs.ChtNo};
    ASSERT_EQ(number(PosCn, "Select count(*) From PanChit"), 1);
    const QSqlDatabase till = PosCn;
    {
        QSqlDatabase spare = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "SparePosCn");
        spare.setDatabaseName(db->home().file(QStringLiteral("spare.db")));
        ASSERT_TRUE(spare.open());
        ASSERT_TRUE(zem::createLocalTables(spare));
        PosCn = spare;
        zem::noteOutboxWaits();
        EXPECT_TRUE(zem::sendWaiting());
        EXPECT_TRUE(zem::forgetDroppedCopies());
        PosCn = till;
        spare.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("SparePosCn"));

    zem::noteOutboxWaits();
    EXPECT_TRUE(zem::sendWaiting());
    nothingWaits();
    EXPECT_EQ(number(MainCn, "Select count(*) From PanChit"), 1);
    EXPECT_EQ(number(MainCn, "Select count(*) From PanChit Where PctChtNo=?", slip), 1);
    EXPECT_EQ(number(MainCn, "Select count(*) From PanGods Where PcgChtNo=?", slip), 2);
    EXPECT_EQ(number(MainCn, "Select CcdTCnt From CstCode"), 1);
    // Its copy gone here, this till's identities go from the record too.
    EXPECT_EQ(number(MainCn, "Select count(*) From PosSentId"), 0);
    EXPECT_EQ(number(PosCn, "Select count(*) From PsiGoneCs"), 0);
}

// A slip written off-line that the main database refuses for good (here a check of its own
// on the slip's total) is set aside with the rows that follow it, kept here and named to the
// cashier; the slip written after it reaches the main database all the same.
TEST_P(Outbox, SlipRefusedForGoodIsSetAsideAndTheNextGoes)
{
    refuseForGood("PanChit", "PctHab = 1001");
    QList<qint32> slips;
    {
        const zem::OffLineWrite offLine;
        for (const qint32 goods : {1, 2}) {
            buildSale({goods});
            ASSERT_TRUE(PanSaleSave());
            slips << gPanChitCs.ChtNo;
        }
    }
    for (int send = 0; send < 2; ++send) {
        SCOPED_TRACE(send);
        QStringList told;
        {
            const zemtest::CashierRecorder recorder(&told);
            EXPECT_TRUE(zem::sendWaiting());
        }
        nothingWaits();
        EXPECT_EQ(number(MainCn, "Select count(*) From PanChit Where PctHab=1001"), 0);
        EXPECT_EQ(number(MainCn, "Select count(*) From PanChit Where PctHab=1002"), 1);
        EXPECT_EQ(completions(slips[0]), 0);
        EXPECT_EQ(completions(slips[1]), 1);
        EXPECT_EQ(number(PosCn, "Select count(*) From PanChit Where PctChtNo=?", {slips[0]}), 1)
            << "kept";
        EXPECT_EQ(number(PosCn, "Select count(*) From AsideCs"), 2) << "the slip, its completion";
        ASSERT_EQ(told.size(), 1);
        EXPECT_TRUE(told[0].contains(
            QStringLiteral("판매전표 2024-01-15 %1: 주 DB 제약 위반").arg(slips[0])))
            << told[0].toStdString();
        EXPECT_TRUE(told[0].contains(
            QStringLiteral("작업기록 2024-01-15 %1: 원전표 보류").arg(slips[0])))
            << told[0].toStdString();
    }
}

// Three slips written off-line, the middle one refused for good: the batch sent again
// without it starts from the numbers the main database holds, so the slips before and after
// it keep their own numbers there (none moves up to the one set aside).
TEST_P(Outbox, SlipSetAsideLeavesTheOthersTheirNumbers)
{
    refuseForGood("PanChit", "PctHab = 1002");
    QList<qint32> slips;
    {
        const zem::OffLineWrite offLine;
        for (const qint32 goods : {1, 2, 3}) {
            buildSale({goods});
            ASSERT_TRUE(PanSaleSave());
            slips << gPanChitCs.ChtNo;
        }
    }
    EXPECT_TRUE(zem::sendWaiting());
    nothingWaits();
    const auto totalAt = [](qint32 chtNo) {
        return money(MainCn, "Select PctHab From PanChit Where PctChtNo=?", {chtNo});
    };
    EXPECT_EQ(totalAt(slips[0]), won(1001));
    EXPECT_EQ(number(MainCn, "Select count(*) From PanChit Where PctChtNo=?", {slips[1]}), 0);
    EXPECT_EQ(totalAt(slips[2]), won(1003));
    EXPECT_EQ(number(MainCn, "Select count(*) From PanChit"), 2);
    EXPECT_EQ(completions(slips[0]), 1);
    EXPECT_EQ(completions(slips[2]), 1);
    EXPECT_EQ(number(PosCn, "Select count(*) From PanChit Where PctChtNo=?", {slips[1]}), 1)
        << "kept";
    QList<zem::SetAsideRow> aside;
    ASSERT_TRUE(zem::readSetAside(aside));
    const QString slip = QStringLiteral("판매전표 2024-01-15 %1").arg(slips[1]);
    EXPECT_TRUE(std::any_of(aside.cbegin(), aside.cend(),
        [&slip](const zem::SetAsideRow &row) { return row.what == slip; }));
}

// A repayment that waits for ever (its slip gone from this till) does not keep the record
// of identities from being pruned: the sales after it leave nothing there once the clock
// tick forgot what they dropped, and the send of everything neither.
TEST_P(Outbox, RecordStaysSmallWhileARepaymentWaitsForEver)
{
    const qint32 credit = creditSale();
    {
        const zem::OffLineWrite offLine;
        repay(credit);
    }
    exec(PosCn, "Delete From PanChitCs Where PctChtNo=?", {credit});
    EXPECT_FALSE(zem::sendWaiting());
    const QString ofThisTill = QStringLiteral("Select count(*) From PosSentId Where PsiPosNo=3");
    EXPECT_EQ(number(MainCn, ofThisTill), 0);
    for (int sale = 0; sale < 20; ++sale) {
        buildSale({1});
        ASSERT_TRUE(PanSaleSave());
        EXPECT_GT(number(MainCn, ofThisTill), 0);
        EXPECT_TRUE(zem::forgetDroppedCopies(1)) << "the clock tick after sale " << sale;
        EXPECT_EQ(number(MainCn, ofThisTill), 0) << "after sale " << sale;
    }
    EXPECT_FALSE(zem::sendWaiting());
    EXPECT_EQ(waitingRewrites(zem::Rewrite::Repayment), 1);
    EXPECT_EQ(number(MainCn, ofThisTill), 0);
    EXPECT_EQ(number(PosCn, "Select count(*) From PsiGoneCs"), 0);
    EXPECT_EQ(number(MainCn, "Select count(*) From PanChit"), 21);
}

INSTANTIATE_TEST_SUITE_P(
    Engines, Outbox, ::testing::Values(Setup::SqliteMain, Setup::PostgresMain), setupName);

} // namespace
