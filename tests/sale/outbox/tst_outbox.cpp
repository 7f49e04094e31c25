#include "savefixture.h"

#include "foundation/connections.h"
#include "foundation/runstate.h"
#include "sale/outbox.h"
#include "sale/salesave.h"
#include "sale/savehooks.h"
#include "sale/slipreload.h"
#include "store/sliprecords.h"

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
    }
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
                for (const char *table : {"PctWaitCs", "PanMoney"})
                    exec(PosCn,
                        QStringLiteral("Create Trigger Keep%1 Before Delete On %1 "
                                       "Begin Select Raise(Abort, 'kept'); End")
                            .arg(QLatin1String(table)));
        };
    }
    static void liftFault()
    {
        zem::atSavePoint = nullptr;
        for (const char *table : {"PctWaitCs", "PanMoney"})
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
};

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
    EXPECT_EQ(number(PosCn, "Select count(*) From PanChit"), 1);

    EXPECT_TRUE(zem::sendWaiting(0));
    EXPECT_EQ(number(PosCn, "Select count(*) From PanChit"), 0);
    for (const qint32 sale : {offLineSale, onLineSale})
        EXPECT_EQ(number(MainCn, "Select count(*) From PanChit Where PctChtNo=?", {sale}), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Engines, Outbox, ::testing::Values(Setup::SqliteMain, Setup::PostgresMain), setupName);

} // namespace
