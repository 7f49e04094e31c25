/*
 * Drives the calls that write, read, rewrite and total one sale slip, which is spread over four
 * tables: head, goods lines, summary and cards. Data passes through shared globals: a case fills
 * the write set (names ending in W), the insert calls store it, and the loaders bring rows back
 * into the read set (ending in R) for comparison. These globals keep their contents between calls,
 * so the cases clear or refill them before a step that depends on them. Online writes are expected
 * in tables named for the month, such as PanChit2403, and offline ones in the plain local tables.
 */
#include "records/panchit.h"
#include "records/panchitwriter.h"
#include "records/salestables.h"
#include "support/recordcopy.h"
#include "support/testsupport.h"

#include "salesdb.h"

using namespace zemtest;

namespace {

using zemtest::won;

// A two-card sale of 5 March 2024, number no, of a customer, in the write set.
void fillSlip(qint32 no, Money customerKey = {})
{
    // The loops below fill only some slots, so whatever an earlier slip left in the others would
    // be written along with this one.
    ClearPanChitInst();
    ClearPanGodsInst();
    ClearPanListInst();
    ClearPanCardInst();
    const QString date = QStringLiteral("20240305");
    // The total of 15500 equals the two card amounts below, 10000 + 5500. The customer totals case
    // counts on 15500 and 155, so change them together.
    gPanChitW = {.PctYear = 2024,
        .PctMon = 3,
        .PctDay = 5,
        .PctDate = date,
        .PctChtNo = no,
        .PctPosNo = 2,
        .PctPsnKey = won(2403051234),
        .PctTrsKey = won(8800000000), // above 32 bits
        .PctHab = won(15500),
        .PctCard = won(15500),
        .PctCstKey = customerKey,
        .PctCdComNo = "9999",
        .PctCdComName = "O'Neil 카드",
        .PctCardNo = "*카드2건승인*",
        .PctCdGubun = "00",
        .PctGamyNo = "0100+0200",
        .PctWrtDate = date,
        .PctWrtTime = "101500",
        .PctChk = 155,
        .PctJunsong = 1};
    // The gap between 2 and 5 shows whether a loader places rows by their PcgSeqNo or merely in
    // the order they arrive. The raw quantity 15000 is 1.5, which at 1000 each gives the 1500 in
    // PcgGum.
    for (qint32 slot : {1, 2, 5}) {
        gPanGodsW[size_t(slot)] = {.PcgYear = 2024,
            .PcgMon = 3,
            .PcgDay = 5,
            .PcgDate = date,
            .PcgChtNo = no,
            .PcgSeqNo = slot,
            .PcgGdsKey = won(1000 + slot),
            .PcgSu = Money::fromRaw(15000), // 1.5
            .PcgDanga = won(1000),
            .PcgGum = won(1500),
            .PcgGDanga2 = won(700),
            .PcgGMech = won(1100)};
    }
    gPanListW = {.PclYear = 2024,
        .PclMon = 3,
        .PclDay = 5,
        .PclDate = date,
        .PclChtNo = no,
        .PclPosNo = 2,
        .PclPsnKey = won(2403051234),
        .PclGum01 = won(15500),
        .PclGum02 = won(155)};
    for (qint32 slot : {1, 2}) {
        gPanCardW[size_t(slot)] = {.PcdYear = 2024,
            .PcdMon = 3,
            .PcdDay = 5,
            .PcdDate = date,
            .PcdChtNo = no,
            .PcdPosNo = 2,
            .PcdSeqNo = slot,
            .PcdCardNo = "943116******1234",
            .PcdHalbu = "00",
            .PcdCardGum = won(slot == 1 ? 10000 : 5500),
            .PcdCDComNo = slot == 1 ? "0100" : "0200"};
    }
}

// Stops at the first insert that fails, leaving the later tables unwritten.
bool writeSlip()
{
    return InsertPanChit(0) && InsertPanList(0) && InsertPanCard(0) && InsertPanGods(0);
}

// True means that the queries went through, not that rows were found: a slip without a head row
// still loads.
bool loadSlip(qint32 useLocal, qint32 no)
{
    return LoadPanChit(useLocal, 2024, 3, 5, no) && LoadPanGods(useLocal, 2024, 3, 5, no)
        && LoadPanList(useLocal, 2024, 3, 5, no) && LoadPanCard(useLocal, 2024, 3, 5, no);
}

// Loaders leave a slot alone when they find no row for it, so without this step old contents could
// pass for loaded ones.
void clearReadSet()
{
    ClearPanChit();
    ClearPanGods();
    ClearPanList();
    ClearPanCard();
}

class PanChitTest : public SalesDbTest
{
};
ZEM_DB_ENGINES(PanChitTest);

class OfflinePanChitTest : public OfflineSalesDbTest
{
};
ZEM_OFFLINE_ENGINE(OfflinePanChitTest);

TEST_P(PanChitTest, SlipReadsBackAsWritten)
{
    fillSlip(110);
    ASSERT_TRUE(writeSlip());
    clearReadSet();
    ASSERT_TRUE(loadSlip(0, 110));
    EXPECT_EQ(zem::recordValues(gPanChitR), zem::recordValues(gPanChitW));
    EXPECT_EQ(gPanChitR.PctTrsKey, won(8800000000));
    EXPECT_EQ(gPanChitR.PctCdComName, QStringLiteral("O'Neil 카드"));
    // Runs over the whole array, unused slots included, so a row loaded into a wrong slot shows up
    // as well.
    for (size_t slot = 0; slot < gPanGodsW.size(); ++slot)
        EXPECT_EQ(zem::recordValues(gPanGodsR[slot]), zem::recordValues(gPanGodsW[slot])) << slot;
    EXPECT_EQ(zem::recordValues(gPanListR), zem::recordValues(gPanListW));
    for (size_t slot = 0; slot < gPanCardW.size(); ++slot)
        EXPECT_EQ(zem::recordValues(gPanCardR[slot]), zem::recordValues(gPanCardW[slot])) << slot;
    // Only the three filled slots become rows; cleared slots carry no date and are passed over.
    EXPECT_EQ(column(MainCn, "Select PcgSeqNo From PanGods2403 Order By PcgSeqNo"),
        QStringList({"1", "2", "5"}));
}

// A single zero among year, month and day is enough to skip a row, and the insert still reports
// success. The zero is put in a different date part from table to table, and neighbouring rows
// with a full date must still be stored.
TEST_P(PanChitTest, RowsDatedZeroAreSkipped)
{
    fillSlip(110);
    gPanChitW.PctDay = 0;
    gPanListW.PclMon = 0;
    gPanCardW[1].PcdYear = 0;
    gPanGodsW[2].PcgDay = 0;
    ASSERT_TRUE(writeSlip());
    EXPECT_EQ(rowCount(MainCn, "PanChit2403"), 0);
    EXPECT_EQ(rowCount(MainCn, "PanList2403"), 0);
    EXPECT_EQ(column(MainCn, "Select PcdSeqNo From PanCard2403"), QStringList({"2"}));
    EXPECT_EQ(column(MainCn, "Select PcgSeqNo From PanGods2403 Order By PcgSeqNo"),
        QStringList({"1", "5"}));
}

TEST_P(PanChitTest, LoadersPlaceRowsBySlotAndKeepTheRest)
{
    fillSlip(110);
    ASSERT_TRUE(InsertPanGods(0)); // lines 1, 2 and 5
    const PanGodsRec line = gPanGodsW[1];
    const PanCardRec card = gPanCardW[1];
    // These numbers try the ends of the line range. Row 210 must land in slot 210, row 0 must not
    // touch slot 0, and row 211 must be passed over without failing the load.
    for (qint32 seq : {0, 210, 211}) {
        // The insert writes every dated slot, so lines from the previous round would otherwise be
        // inserted a second time.
        ClearPanGodsInst();
        gPanGodsW[1] = line;
        // The record sits in slot 1 but carries another number: the stored number comes from
        // PcgSeqNo, not from the array position.
        gPanGodsW[1].PcgSeqNo = seq;
        gPanGodsW[1].PcgGdsKey = won(5000 + seq);
        ASSERT_TRUE(InsertPanGods(0));
    }
    // Cards differ from goods lines here: a card numbered 0 is loaded into slot 0.
    for (qint32 seq : {0, 5}) {
        ClearPanCardInst();
        gPanCardW[1] = card;
        gPanCardW[1].PcdSeqNo = seq;
        ASSERT_TRUE(InsertPanCard(0));
    }
    clearReadSet();
    // Set after the clearing as a marker. It has to survive both the load, although a row numbered
    // 0 exists, and the later ClearPanGods.
    gPanGodsR[0].PcgGdsKey = won(77);
    gPanChitR.PctHab = won(99); // the slip has no head: it stays
    ASSERT_TRUE(loadSlip(0, 110));
    EXPECT_EQ(gPanChitR.PctHab, won(99));
    EXPECT_EQ(gPanGodsR[0].PcgGdsKey, won(77));
    EXPECT_EQ(gPanGodsR[1].PcgGdsKey, won(1001));
    EXPECT_EQ(gPanGodsR[210].PcgGdsKey, won(5210));
    EXPECT_EQ(gPanGodsR[2].PcgGdsKey, won(1002));
    EXPECT_EQ(gPanCardR[0].PcdSeqNo, 0);
    EXPECT_EQ(gPanCardR[0].PcdCardNo, QStringLiteral("943116******1234"));
    // No card numbered 1 was stored, so the one numbered 5 must not turn up here.
    EXPECT_EQ(gPanCardR[1].PcdCardNo, QString());

    // Clearing reaches up to slot 210 but leaves slot 0 as it is.
    ClearPanGods();
    EXPECT_EQ(gPanGodsR[0].PcgGdsKey, won(77));
    EXPECT_EQ(gPanGodsR[210].PcgGdsKey, Money());
}

TEST_P(PanChitTest, MonthlyTablesOnlyOnlineOnTheMainConnection)
{
    // Slip 110 lies in the plain main table, the month's table and the local one, each
    // with its own total.
    const struct
    {
        QSqlDatabase db;
        const char *table;
        qint64 total;
    } copies[] {{MainCn, "PanChit", 1}, {MainCn, "PanChit2403", 2}, {PosCn, "PanChit", 3}};
    // The total tells which copy was read: 1 for the plain main table, 2 for the month's table, 3
    // for the local one.
    for (const auto &copy : copies)
        DbFixture::exec(copy.db,
            {QStringLiteral("Insert Into %1 (PctYear, PctMon, PctDay, "
                            "PctDate, PctChtNo, PctPosNo, PctPsnKey, PctHab)"
                            " Values (2024, 3, 5, '20240305', 110, 1, 1, %2)")
                    .arg(QLatin1String(copy.table))
                    .arg(copy.total)});
    const struct
    {
        qint32 monthly;
        qint32 useLocal;
        // With the monthly switch on, the main connection reads total 2; with it off, total 1. The
        // local connection gives 3 although the switch is on.
        qint64 total;
    } cases[] {{1, 0, 2}, {0, 0, 1}, {1, 1, 3}};
    for (const auto &c : cases) {
        MonthTableSel = c.monthly;
        // A loader that finds nothing returns true and keeps the old record, so the total of the
        // previous case could hide a miss.
        ClearPanChit();
        ASSERT_TRUE(LoadPanChit(c.useLocal, 2024, 3, 5, 110));
        EXPECT_EQ(gPanChitR.PctHab, won(c.total)) << c.monthly << c.useLocal;
        EXPECT_EQ(PanChitExists(c.useLocal, "20240305", 110), 1);
        EXPECT_EQ(PanChitExists(c.useLocal, "20240305", 111), 0);
    }
}

TEST_P(OfflinePanChitTest, OfflineWritesGoToTheLocalPlainTables)
{
    // The monthly switch is on, yet offline rows must still go to the plain local tables.
    MonthTableSel = 1;
    fillSlip(110);
    ASSERT_TRUE(writeSlip());
    EXPECT_EQ(rowCount(PosCn, "PanChit"), 1);
    EXPECT_EQ(rowCount(PosCn, "PanGods"), 3);
    EXPECT_EQ(PanChitExists(0, "20240305", 110), 1);
}

TEST_P(PanChitTest, NextFreeChtNoRaisesPastTakenNumbers)
{
    // The search goes upward from the start number to the first free one. With 110 and 112 taken,
    // a start at 110 gives 111, not 113. With 111 and 112 taken, 110 is free itself and stays.
    const struct
    {
        QList<qint32> taken;
        qint32 start;
        qint32 expected;
    } cases[] {{{110, 111, 112}, 110, 113}, {{111, 112}, 110, 110}, {{110, 112}, 110, 111},
        {{108, 109, 110, 111, 113}, 110, 112}};
    for (const auto &c : cases) {
        // Numbers taken in the previous case would shift the expected result.
        DbFixture::exec(MainCn, {"Delete From PanChit2403"});
        for (qint32 no : c.taken) {
            fillSlip(no);
            ASSERT_TRUE(InsertPanChit(0));
        }
        fillSlip(c.start);
        // No stored row has this date text. A search that went by it would find 110 free and fail
        // the cases where 110 is taken.
        gPanChitW.PctDate = QStringLiteral("19990101"); // the date text is no part of it
        ASSERT_TRUE(NextFreeChtNo(0));
        EXPECT_EQ(gPanChitW.PctChtNo, c.expected);
    }
}

TEST_P(PanChitTest, SlipAtFreeNumberCarriesTheNumberEverywhere)
{
    // Only the head of 110 is stored, which is enough to make the number count as taken.
    fillSlip(110);
    ASSERT_TRUE(InsertPanChit(0));
    fillSlip(110);
    ASSERT_TRUE(zem::insertPanSlipAtFreeNo(0));
    EXPECT_EQ(gPanChitW.PctChtNo, 111);
    clearReadSet();
    ASSERT_TRUE(loadSlip(0, 111));
    EXPECT_EQ(gPanChitR.PctHab, won(15500));
    // Slots 5 and 2 are the last ones filled, so the new number must have reached more than the
    // first slot.
    EXPECT_EQ(gPanGodsR[5].PcgChtNo, 111);
    EXPECT_EQ(gPanListR.PclChtNo, 111);
    EXPECT_EQ(gPanCardR[2].PcdChtNo, 111);
    EXPECT_EQ(rowCount(MainCn, "PanGods2403"), 3);
}

TEST_P(PanChitTest, AddCstTotalsAddsTheSaleToItsCustomer)
{
    DbFixture::exec(MainCn,
        {"Insert Into CstCode (CcdKey, CcdNo, CcdName, CcdTCnt, CcdTPanme, "
         "CcdTJumsu, CcdCnt, CcdPanme, CcdJumsu, CcdLpDate) Values "
         "(8800000001, 7, '손님', 10, 100000, 1000, 2, 20000, 200, '20240101')"});
    // The customer row is not reset between cases, so their order matters. Key 0 changes nothing;
    // the real key adds one sale, 100000 + 15500 = 115500 and 1000 + 155 = 1155; the unknown key
    // then finds and leaves those same figures, still reporting success.
    const struct
    {
        qint64 key;
        QStringList expected; // TCnt, TPanme, TJumsu, Cnt, Panme, Jumsu, LpDate
    } cases[] {
        {0, {"10", "100000", "1000", "2", "20000", "200", "20240101"}},
        {8800000001, {"11", "115500", "1155", "3", "35500", "355", "20240305"}},
        {12345, {"11", "115500", "1155", "3", "35500", "355", "20240305"}}, // no such row
    };
    for (const auto &c : cases) {
        fillSlip(110, won(c.key));
        ASSERT_TRUE(AddCstTotals(0));
        const QStringList row = wholeRow(MainCn,
            "Select CcdTCnt, CcdTPanme, CcdTJumsu, CcdCnt, "
            "CcdPanme, CcdJumsu, CcdLpDate From CstCode");
        EXPECT_EQ(row, c.expected) << c.key;
    }
}

TEST_P(PanChitTest, RewriteSentFlags)
{
    const struct
    {
        qint32 online;
        int stored; // -1: no main row
        // Online, a stored 2 gives 10, while a stored 1 or a missing row gives 1. Offline the
        // answer is 0 whatever the main table holds.
        qint32 flag;
    } cases[] {{1, 2, 10}, {1, 1, 1}, {1, -1, 1}, {2, 2, 0}};
    for (const auto &c : cases) {
        DbFixture::exec(MainCn, {"Delete From PanChit2403"});
        // The previous case may have changed the switches, and the row has to be stored in the
        // month's table of the main database.
        OnOffLineSel = 1;
        MonthTableSel = 1;
        fillSlip(110);
        if (c.stored >= 0) {
            gPanChitW.PctJunsong = c.stored;
            ASSERT_TRUE(InsertPanChit(0));
        }
        OnOffLineSel = c.online;
        const qint32 flag = zem::sentFlagForRewrite(2024, 3, 5, 110);
        EXPECT_EQ(flag, c.flag) << c.online << " " << c.stored;
        // Back online, so that the flag is written to the main row even in the case that asked for
        // it offline.
        OnOffLineSel = 1;
        // The second argument ends up in PctSss5. With no stored row the call still succeeds.
        ASSERT_TRUE(SetPanChitJunsong(flag, 1));
        if (c.stored >= 0) {
            EXPECT_EQ(column(MainCn, "Select PctJunsong || '/' || PctSss5 From PanChit2403"),
                QStringList({QStringLiteral("%1/1").arg(flag)}));
        }
    }
}

TEST_P(PanChitTest, CreditRepaymentRewritesHeadSummaryAndCards)
{
    fillSlip(110);
    ASSERT_TRUE(writeSlip());
    // A second summary row for the same slip, with another PclSel. ReplacePanList has to remove
    // both old rows, so that one remains.
    DbFixture::exec(MainCn,
        {"Insert Into PanList2403 (PclYear, PclMon, PclDay, PclDate, "
         "PclChtNo, PclPosNo, PclPsnKey, PclSel) Values "
         "(2024, 3, 5, '20240305', 110, 2, 1, 1)"});
    fillSlip(110);
    gPanChitW.PctHab = won(20000);
    gPanChitW.PctJunsong = 10;
    gPanListW.PclGum01 = won(20000);
    // An empty record has no date and is not written, so the second card's old row must disappear
    // and one card is left.
    gPanCardW[2] = {};
    ASSERT_TRUE(UpdatePanChit());
    ASSERT_TRUE(ReplacePanList());
    ASSERT_TRUE(ReplacePanCard());
    clearReadSet();
    ASSERT_TRUE(loadSlip(0, 110));
    EXPECT_EQ(gPanChitR.PctHab, won(20000));
    EXPECT_EQ(gPanChitR.PctJunsong, 10);
    EXPECT_EQ(gPanListR.PclGum01, won(20000));
    EXPECT_EQ(rowCount(MainCn, "PanList2403"), 1);
    EXPECT_EQ(rowCount(MainCn, "PanCard2403"), 1);
    EXPECT_EQ(rowCount(MainCn, "PanGods2403"), 3); // lines untouched
}

TEST_P(PanChitTest, RefusedWriteIsReportedAsFailure)
{
    fillSlip(110);
    ASSERT_TRUE(InsertPanChit(0));
    // The mark is global and could still hold the text of an earlier failure.
    LastErrMark.clear();
    EXPECT_FALSE(InsertPanChit(0)); // the key is taken
    EXPECT_EQ(LastErrMark, QStringLiteral("?"));
}

// The lines, summary and cards of an older-format slip take over exactly their fields of its
// head, each from the field it stands for.
TEST(PanChitRows, HeadCopiesTakeOverTheirFieldsAndNoOthers)
{
    using zemtest::wrongCopies;
    // Differing field values let a copy taken from the wrong head field be noticed.
    const PanChitRec head = zemtest::distinctRecord<PanChitRec>(1);

    PanGodsRec line;
    zem::copyHeadFields(head, line);
    EXPECT_EQ(wrongCopies(head, line,
                  {{"PctYear", "PcgYear"}, {"PctMon", "PcgMon"}, {"PctDay", "PcgDay"},
                      {"PctDate", "PcgDate"}, {"PctChtNo", "PcgChtNo"}},
                  true),
        "");

    PanListRec summary;
    zem::copyHeadFields(head, summary);
    EXPECT_EQ(wrongCopies(head, summary,
                  {{"PctYear", "PclYear"}, {"PctMon", "PclMon"}, {"PctDay", "PclDay"},
                      {"PctDate", "PclDate"}, {"PctChtNo", "PclChtNo"}, {"PctPosNo", "PclPosNo"},
                      {"PctPsnKey", "PclPsnKey"}},
                  true),
        "");

    PanCardRec card;
    zem::copyHeadFields(head, card);
    // Cards also take the head's PctWrtDate and PctWrtTime, which the goods lines and the summary
    // do not.
    EXPECT_EQ(wrongCopies(head, card,
                  {{"PctYear", "PcdYear"}, {"PctMon", "PcdMon"}, {"PctDay", "PcdDay"},
                      {"PctDate", "PcdDate"}, {"PctChtNo", "PcdChtNo"}, {"PctPosNo", "PcdPosNo"},
                      {"PctWrtDate", "PcdWrtDate"}, {"PctWrtTime", "PcdWrtTime"}},
                  true),
        "");
}

} // namespace
