/*
 * Checks how a stored slip is turned into a delivery slip: it is loaded, some of its lines are
 * marked by slot, and the result is written. A write touches two databases. The local one, PosCn,
 * receives the delivery slip and a mark on the source; the main one, MainCn, receives a DlvChit
 * row and a log row. Later tests make one side refuse its commit and check that the slip still
 * ends up stored once. A local DlvChit row is the copy waiting to be sent, so none may remain
 * after delivery.
 */
#include "slipwritetest.h"

#include "foundation/connections.h"
#include "foundation/runstate.h"
#include "foundation/settings.h"
#include "history/sliplookups/logic/deliveryselect.h"
#include "records/recordsql.h"
#include "sale/outbox.h"
#include "sale/savehooks.h"
#include "support/testsupport.h"

using namespace slipwritetest;

namespace {

class DeliverySelect : public MainTest
{
protected:
    void SetUp() override
    {
        MainTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        zemtest::setBusinessDay(2024, 3, 6, "141500");
        // The till number is a global that the write stores in the new slip's head, where a test
        // reads back 4.
        giSetPosNo = 4;
        LogPsnKey = Money::fromInt(11);
        exec(MainCn, "Insert Into CstCode (CcdKey, CcdNo, CcdName, CcdJuso, CcdBarcode, CcdPost) "
                     "Values (21, 301, '홍길동', '서울', '0101234', '12345')");
        // There is no goods row for key 109, which slot 4 of the source slip uses; this is how
        // that line comes to have goods unknown to the master.
        for (qint32 key : {101, 102, 104})
            exec(MainCn,
                "Insert Into GdsCode (GcdKey, GcdNo, GcdName, GcdKyg, GcdTax, GcdMech) "
                "Values (?, ?, ?, '1kg', 1, 990)",
                {key, key + 1000, QString("상품%1").arg(key)});
    }

    // Source slip of kind (1, 2 or 4) dated 2024-03-05, number 7, with lines in slots
    // 1, 2 and 4 (slot 3 without goods); slot 4's goods are no longer in the master.
    void source(const char *head, const char *lines, qint32 sss9 = 0)
    {
        // All sources share this date and number, so the tables they stand in and the kind passed
        // to the loader tell them apart.
        ChitHead h = slipHead(2024, 3, 5, 7);
        h.CstKey = Money::fromInt(21);
        h.TrsKey = Money::fromInt(31);
        h.Hab = Money::fromInt(3000);
        h.Card = Money::fromInt(1000);
        h.Sss9 = sss9;
        QSqlQuery query(PosCn);
        ASSERT_TRUE(zem::prepareInsert(query, head, h));
        ASSERT_TRUE(query.exec());
        for (qint32 seq : {1, 2, 3, 4}) {
            ChitLine line = slipLine(h, seq, 1000);
            // Slots 1 to 4 get the keys 101, 102, 0 and 109. Key 0 makes slot 3 a line without
            // goods.
            line.GdsKey = Money::fromInt(seq == 3 ? 0 : 100 + seq + (seq == 4 ? 5 : 0));
            line.GdsName = QString("판매명%1").arg(seq);
            line.GdsBarcode = QString("880000000000%1").arg(seq);
            // 1.5 times 600 is 900, not the line's amount of 1000, so a write that recalculated
            // amounts would show up in the log text.
            line.Su = Money::fromRaw(15000); // 1.5
            line.Danga = Money::fromInt(600);
            line.Bigo = "메모";
            line.BsnNo = 70000; // more than a 16-bit grid cell holds
            line.Sss5 = 3;
            QSqlQuery lineQuery(PosCn);
            ASSERT_TRUE(zem::prepareInsert(lineQuery, lines, line));
            ASSERT_TRUE(lineQuery.exec());
        }
    }

    zem::DeliverySource load(qint32 kind)
    {
        zem::DeliverySource s;
        // The return value says that the reading worked, not that the slip exists; a deleted slip
        // gives true here and found as false.
        EXPECT_TRUE(zem::loadDeliverySource(kind, "20240305", 7, s));
        return s;
    }
};

struct SourceCase
{
    // The kind is what the loader takes, selt what the delivery slip stores for it: kind 4 is
    // stored as 3. The prefix begins the column names of the source's head table.
    qint32 kind;
    const char *head;
    const char *lines;
    const char *prefix;
    qint32 selt;
    const char *label;
};

TEST_P(DeliverySelect, WritesHeadLinesMarkMainRowAndLog)
{
    const SourceCase cases[] = {{1, "PanChitCs", "PanGodsCs", "Pct", 1, "판매:"},
        {2, "WatChitCs", "WatGodsCs", "Wct", 2, "대기:"},
        {4, "PrtChitCs", "PrtGodsCs", "Prt", 3, "화면:"}};
    // The three kinds share one series of delivery numbers, so the expected number grows from 1 to
    // 3 across the loop.
    qint32 expectedNo = 0;
    for (const SourceCase &c : cases) {
        SCOPED_TRACE(c.head);
        source(c.head, c.lines);
        const zem::DeliverySource s = load(c.kind);
        ASSERT_TRUE(s.found);
        // The count includes slot 3, while the list of slots leaves it out. Rows on screen and
        // slots therefore differ from the third row on, and the writer expects slots.
        EXPECT_EQ(s.lineCount, 4);
        EXPECT_EQ(s.lineSlots, QList<qint32>({1, 2, 4}));
        // Grid rows 1 and 3 marked: slots 1 and 4, stored as lines 1 and 2.
        ASSERT_EQ(zem::writeDeliverySlip(s, {1, 4}), zem::DeliveryResult::Written);
        ++expectedNo;
        EXPECT_EQ(gBdlChitCs.ChtNo, expectedNo);

        const QString where = QString(" Where BctChtNo=%1").arg(expectedNo);
        // The new slip carries the business day, 20240306, and keeps the source's own date and
        // number in separate columns.
        EXPECT_EQ(text(PosCn, "Select BctDate From BdlChitCs" + where), "20240306");
        EXPECT_EQ(number(PosCn, "Select BctBdlSelt From BdlChitCs" + where), c.selt);
        EXPECT_EQ(number(PosCn, "Select BctBdlChtNo From BdlChitCs" + where), 7);
        EXPECT_EQ(text(PosCn, "Select BctBdlDate From BdlChitCs" + where), "20240305");
        // The head takes over the source's full 3000 although the two marked lines add up to 2000.
        EXPECT_EQ(number(PosCn, "Select BctHab From BdlChitCs" + where), 3000);
        EXPECT_EQ(number(PosCn, "Select BctCard From BdlChitCs" + where), 1000);
        EXPECT_EQ(number(PosCn, "Select BctCstKey From BdlChitCs" + where), 21);
        EXPECT_EQ(number(PosCn, "Select BctPosNo From BdlChitCs" + where), 4);
        EXPECT_EQ(text(PosCn, "Select BctWrtTime From BdlChitCs" + where), "141500");

        const QString lineWhere = QString(" Where BcgChtNo=%1 Order By BcgSeqNo").arg(expectedNo);
        EXPECT_EQ(number(PosCn, "Select count(*) From BdlGodsCs Where BcgChtNo=?", {expectedNo}), 2);
        // Line 1: goods from the master, values from the loaded line, fraction kept.
        EXPECT_EQ(text(PosCn, "Select BcgGdsName From BdlGodsCs" + lineWhere), "상품101");
        EXPECT_EQ(text(PosCn, "Select BcgGdsKyg From BdlGodsCs" + lineWhere), "1kg");
        EXPECT_EQ(number(PosCn, "Select BcgGdsNo From BdlGodsCs" + lineWhere), 1101);
        EXPECT_EQ(number(PosCn, "Select BcgGdsMech From BdlGodsCs" + lineWhere), 990);
        EXPECT_EQ(text(PosCn, "Select BcgSu From BdlGodsCs" + lineWhere).toDouble(), 1.5);
        EXPECT_EQ(number(PosCn, "Select BcgBsnNo From BdlGodsCs" + lineWhere), 70000);
        EXPECT_EQ(text(PosCn, "Select BcgGdsBarcode From BdlGodsCs" + lineWhere),
            "8800000000001");
        // Line 2: its goods left the master; it keeps the key and name it was sold with.
        const QString second = QString(" Where BcgChtNo=%1 And BcgSeqNo=2").arg(expectedNo);
        EXPECT_EQ(number(PosCn, "Select BcgGdsKey From BdlGodsCs" + second), 109);
        EXPECT_EQ(text(PosCn, "Select BcgGdsName From BdlGodsCs" + second), "판매명4");

        // The source is marked in its own table with a print count and the delivery number. No
        // filter is needed, as each source table holds one slip.
        EXPECT_EQ(number(PosCn,
                      QString("Select %1BdlPrintCnt From %2").arg(c.prefix, c.head)),
            1);
        EXPECT_EQ(number(PosCn, QString("Select %1BdlChtNo From %2").arg(c.prefix, c.head)),
            expectedNo);

        // All three sources are number 7 for customer 21, so their rows add up: one after the
        // first kind, three after the last.
        EXPECT_EQ(number(MainCn, "Select count(*) From DlvChit Where DlvChtNo=7 And "
                                 "DlvCstKey=21 And DlvHab=3000"),
            expectedNo);
        EXPECT_EQ(text(MainCn, "Select DlvName From DlvChit Where DlvNo=?", {expectedNo}),
            "홍길동");
        // The text names the kind of source, its date and number, and in brackets the customer key
        // 21 and partner key 31.
        EXPECT_EQ(text(MainCn, "Select PlgText2 From PosLogs Where PlgSel=301 And PlgChtNo=?",
                      {expectedNo}),
            QString::fromUtf8("배달전표") + c.label + "20240305-7(21,31)");
        // Each marked line is logged as new line number, goods key, quantity, price and amount,
        // closed by a semicolon.
        EXPECT_EQ(text(MainCn, "Select PlgText1 From PosLogs Where PlgSel=301 And PlgChtNo=?",
                      {expectedNo}),
            "1,101,1.5,600,1000;2,109,1.5,600,1000;");
    }
}

TEST_P(DeliverySelect, RefusedWhenTheSourceChangedOrNothingMarked)
{
    source("PanChitCs", "PanGodsCs");
    const zem::DeliverySource s = load(1);
    // An empty selection is refused with a result of its own while the source is still unchanged.
    EXPECT_EQ(zem::writeDeliverySlip(s, {}), zem::DeliveryResult::NoLineMarked);

    // The slip was loaded with 3000, and the write compares that with the stored row, so an amount
    // changed in between stops it.
    exec(PosCn, "Update PanChitCs Set PctHab=2500");
    EXPECT_EQ(zem::writeDeliverySlip(s, {1}), zem::DeliveryResult::SourceChanged);
    // The amount is put back first, so that the flag alone causes this refusal.
    exec(PosCn, "Update PanChitCs Set PctHab=3000, PctSss9=1");
    EXPECT_EQ(zem::writeDeliverySlip(s, {1}), zem::DeliveryResult::SourceChanged);
    exec(PosCn, "Delete From PanChitCs");
    EXPECT_EQ(zem::writeDeliverySlip(s, {1}), zem::DeliveryResult::SourceChanged);

    // A refusal must leave no trace on either database, not even a log row.
    EXPECT_EQ(number(PosCn, "Select count(*) From BdlChitCs"), 0);
    EXPECT_EQ(number(PosCn, "Select count(*) From BdlGodsCs"), 0);
    EXPECT_EQ(number(MainCn, "Select count(*) From DlvChit"), 0);
    EXPECT_EQ(number(MainCn, "Select count(*) From PosLogs"), 0);
}

TEST_P(DeliverySelect, DeletedSourceLoadsAsNotFound)
{
    // Sss9 = 1 marks the slip as deleted. The value 2, set further down, does not, so the loader
    // cannot simply treat any value but 0 as deleted.
    source("WatChitCs", "WatGodsCs", 1);
    zem::DeliverySource s = load(2);
    EXPECT_FALSE(s.found);
    EXPECT_EQ(zem::writeDeliverySlip(s, {1}), zem::DeliveryResult::SourceChanged);
    exec(PosCn, "Update WatChitCs Set WctSss9=2"); // at the payment window: still there
    s = load(2);
    EXPECT_TRUE(s.found);
}

TEST_P(DeliverySelect, OnLineFlagChangeWritesOnceAgain)
{
    source("PanChitCs", "PanGodsCs");
    const zem::DeliverySource s = load(1);
    int attempts = 0;
    // The callback runs once in each attempt. Changing the on-line flag during the first one makes
    // the write start over; the second finds the flag steady and finishes.
    ASSERT_EQ(zem::writeDeliverySlip(s, {2},
                  [&attempts] {
                      if (++attempts == 1)
                          OnOffLineSel = 2;
                  }),
        zem::DeliveryResult::Written);
    EXPECT_EQ(attempts, 2);
    EXPECT_EQ(number(PosCn, "Select count(*) From BdlChitCs"), 1);
    // Number 1 and a print count of 1 show that the first attempt used up no number and left no
    // mark on the source.
    EXPECT_EQ(number(PosCn, "Select BctChtNo From BdlChitCs"), 1);
    EXPECT_EQ(number(PosCn, "Select count(*) From BdlGodsCs"), 1);
    EXPECT_EQ(number(PosCn, "Select PctBdlPrintCnt From PanChitCs"), 1);
    EXPECT_EQ(number(MainCn, "Select count(*) From DlvChit"), 1);
}

// Once written, a delivery slip stands once locally, and once on the main database when what
// waits is sent: with one DlvChit row and one log row.
void expectDeliveredOnce()
{
    // The checks expect a source in PanChitCs, two marked lines and no earlier delivery slip,
    // hence the fixed counts and number 1.
    EXPECT_EQ(number(PosCn, "Select count(*) From BdlChitCs"), 1);
    EXPECT_EQ(number(PosCn, "Select count(*) From BdlGodsCs"), 2);
    EXPECT_EQ(number(PosCn, "Select PctBdlChtNo From PanChitCs"), 1);
    EXPECT_EQ(number(MainCn, "Select count(*) From DlvChit"), 1);
    // On the local database this table holds only copies still to be sent, so it has to be empty
    // by now.
    EXPECT_EQ(number(PosCn, "Select count(*) From DlvChit"), 0);
    EXPECT_EQ(number(MainCn, "Select count(*) From PosLogs Where PlgSel=301 And PlgChtNo=1"), 1);
    EXPECT_EQ(gBdlChitCs.ChtNo, 1);
}

// The main side fails after the local commit: refused, or committed with the outbox copy left
// behind (its drop refused, as after a lost answer). The slip is written; the send delivers
// the waiting copy once, or finds the main database's copy and sends nothing twice.
TEST_P(DeliverySelect, MainSideLeftToTheSendIsStoredOnce)
{
    source("PanChitCs", "PanGodsCs");
    const zem::DeliverySource s = load(1);
    zemtest::armCommitRefusal(MainCn);
    const struct
    {
        const char *name;
        zem::SavePoint point;
        // This is the number of DlvChit rows on the main database straight after the write, before
        // anything is sent.
        qint32 onMainAtOnce;
    } cases[] = {
        {"main commit refused", zem::SavePoint::BetweenCommits, 0},
        {"outbox copy left", zem::SavePoint::Committed, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Both cases run in one test, so what the first one stored is removed; otherwise the
        // second slip would get number 2 and the counts would double.
        for (const char *table : {"BdlChitCs", "BdlGodsCs", "DlvChit"})
            exec(PosCn, QStringLiteral("Delete From ") + table);
        exec(PosCn, "Update PanChitCs Set PctBdlChtNo=0");
        exec(MainCn, "Delete From DlvChit");
        exec(MainCn, "Delete From PosLogs");
        // The hook is a global called at each save point. It acts at the point its case names and
        // ignores the others.
        zem::atSavePoint = [&c](zem::SavePoint point) {
            if (point != c.point)
                return;
            if (point == zem::SavePoint::BetweenCommits)
                zemtest::breakCommit(MainCn);
            else
                exec(PosCn, "Create Trigger DropFault Before Delete On DlvChit "
                            "Begin Select Raise(Abort, 'refused'); End");
        };
        // Both cases report Written, because the local commit has gone through and what is open on
        // the main side is left to the send.
        EXPECT_EQ(zem::writeDeliverySlip(s, {1, 4}), zem::DeliveryResult::Written);
        // The hook holds a reference to the loop variable, so it is removed before the next round
        // and before the send.
        zem::atSavePoint = nullptr;
        EXPECT_EQ(OnOffLineSel, 1);
        EXPECT_EQ(number(MainCn, "Select count(*) From DlvChit"), c.onMainAtOnce);
        // In both cases one copy waits locally, with DlvJunsong 0 as the sign that it is not yet
        // sent.
        EXPECT_EQ(number(PosCn, "Select count(*) From DlvChit Where DlvJunsong=0"), 1);
        // The send has to delete the waiting copy, which this trigger would still refuse.
        exec(PosCn, "Drop Trigger If Exists DropFault");

        EXPECT_TRUE(zem::sendWaiting());
        expectDeliveredOnce();
        // The customer registered today is only on the main database: the copy sent later
        // carries it as the on-line write does, not the till's day-old customer table.
        EXPECT_EQ(number(PosCn, "Select count(*) From CstCode"), 0);
        EXPECT_EQ(text(MainCn, "Select DlvName From DlvChit"), "홍길동");
        EXPECT_EQ(text(MainCn, "Select DlvJuso From DlvChit"), "서울");
        EXPECT_EQ(text(MainCn, "Select DlvPost From DlvChit"), "12345");
        // 301 is the customer's CcdNo; the key 21 is stored in DlvCstKey.
        EXPECT_EQ(number(MainCn, "Select DlvBdlKey From DlvChit"), 301);
        // A second send finds nothing waiting and must not add another row.
        EXPECT_TRUE(zem::sendWaiting());
        EXPECT_EQ(number(MainCn, "Select count(*) From DlvChit"), 1);
    }
}

// The local database refuses the commit: nothing is stored on either database, nothing
// logged; the repeat, later, writes the slip once, as of its own time.
TEST_P(DeliverySelect, LocalCommitRefusedStoresNothingAndTheRepeatWritesOnce)
{
    source("PanChitCs", "PanGodsCs");
    const zem::DeliverySource s = load(1);
    zemtest::armCommitRefusal(PosCn);
    // The trigger adds its FaultChild row together with the slip's head, so the inserts go through
    // and the refusal comes at the commit.
    zemtest::DbFixture::exec(PosCn,
        {"Create Trigger DeliveryFault After Insert On BdlChitCs "
         "Begin Insert Into FaultChild Values (1); End"});
    // Unlike a refusal on the main side, this one ends in Failed: without the local commit there
    // is no slip that a later send could deliver.
    EXPECT_EQ(zem::writeDeliverySlip(s, {1, 4}), zem::DeliveryResult::Failed);
    EXPECT_EQ(number(MainCn, "Select count(*) From DlvChit"), 0);
    EXPECT_EQ(number(PosCn, "Select count(*) From DlvChit"), 0);
    EXPECT_EQ(number(PosCn, "Select count(*) From BdlChitCs"), 0);
    EXPECT_EQ(number(PosCn, "Select PctBdlChtNo From PanChitCs"), 0);
    EXPECT_EQ(number(MainCn, "Select count(*) From PosLogs Where PlgSel=301"), 0);

    zemtest::DbFixture::exec(PosCn, {"Drop Trigger DeliveryFault"});
    zemtest::setBusinessDay(2024, 3, 6, "141700"); // the repeat comes later
    EXPECT_EQ(zem::writeDeliverySlip(s, {1, 4}), zem::DeliveryResult::Written);
    // The clock tick drops the copy the main database took.
    (void)zem::forgetDroppedCopies(1);
    expectDeliveredOnce();
    // The time is that of the repeat, so nothing of the failed attempt was kept and used again.
    EXPECT_EQ(text(PosCn, "Select BctWrtTime From BdlChitCs"), "141700");

    // Another slip afterwards is a new one.
    EXPECT_EQ(zem::writeDeliverySlip(s, {2}), zem::DeliveryResult::Written);
    EXPECT_EQ(number(PosCn, "Select count(*) From BdlChitCs"), 2);
    EXPECT_EQ(number(MainCn, "Select count(*) From DlvChit"), 2);
}

TEST(DeliveryLineCells, ShowsWholeNumbersAndKeys)
{
    ChitLine line;
    line.GdsBarcode = "8801";
    line.GdsName = "우유";
    line.GdsKey = Money::fromInt(123);
    // Raw 25000 is 2.5, and 2.5 times 1,200 gives the 3,000 below. The cell shows 2, so the grid
    // text cannot serve as the source of the quantity.
    line.Su = Money::fromRaw(25000);
    line.Danga = Money::fromInt(1200);
    line.Hab = Money::fromInt(3000);
    line.BsnNo = 2;
    // Keys are padded to ten digits, and an unset one appears as ten zeros. Other fields left
    // unset give empty cells, which keeps the columns in place.
    EXPECT_EQ(zem::deliveryLineCells(line),
        QStringList({"8801", "", "우유", "", "2", "1,200", "3,000", "", "0000000123",
            "0000000000", "", "2", "", "", ""}));
}

ZEM_DB_ENGINES(DeliverySelect);

} // namespace
