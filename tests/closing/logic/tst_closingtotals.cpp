/*
 * Drives the till closing from inserted rows: the recompute sums a cashier's unsettled slips and
 * deposits into gTemDataCsWork, and the settlement stores that record, marks the counted rows and
 * logs. The tests steer it through globals for cashier, POS number, business day and on-line
 * state, which the fixtures set first. Further tests cover reprints, the float, print options and
 * deposits. The last fixture uses a local and a main database, makes a commit fail or kills a
 * child process around the commits, then sends what waits and counts the rows on each side.
 */
#include "storedb.h"
#include "support/testsupport.h"

#include "closing/logic/closingtotals.h"
#include "foundation/runstate.h"
#include "foundation/settings.h"

namespace {

constexpr qint32 cashier = 11;

// An unsettled deposit of 2024-01-09.
TemDepsCsRec depositOf(qint32 number, qint32 gum, qint32 who)
{
    TemDepsCsRec d;
    d.Year = 2024;
    d.Mon = 1;
    d.Day = 9;
    d.Date = "20240109";
    d.ChtNo = number;
    d.PsnKey = Money::fromInt(who);
    d.Gum = Money::fromInt(gum);
    // Sss3 is left at the record's default, which the queries below find as 0, that is, open.
    d.WrtTime = QString::asprintf("1100%02d", number);
    return d;
}

class ClosingTotals : public StoreDbTest
{
protected:
    void SetUp() override
    {
        StoreDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The closing takes its cashier, POS number and business day from these globals. Tests
        // change some of them, such as giSetVan, giPanDay and LogPsnKey, so they are set anew for
        // each test.
        LogPsnKey = Money::fromInt(cashier);
        giSetVan = 1; // BC card is company 26
        giSetPosNo = 3;
        gsPanDay = "20240110";
        gsPanTimeNo = "123456";
        gsPanDate = "2024-01-10";
        giPanYear = 2024;
        giPanMon = 1;
        giPanDay = 10;
        // Key 7 is what a slip carries in TrsKey, while 42 is the number printed for it, hence
        // "000042" in the credit-sale text.
        insertPartner(7, 42, "상회");
    }

    // An unsettled slip of the cashier; change sets its amounts.
    template<class Change>
    void slip(qint32 day, qint32 number, Change change, qint32 who = cashier, qint32 sss3 = 0)
    {
        ChitHead head = slipHead(2024, 1, day, number);
        head.PsnKey = Money::fromInt(who);
        head.Sss3 = sss3;
        // Runs after the cashier and the settled mark are set, so a test can override any field of
        // the slip before it is stored.
        change(head);
        insert("PanChitCs", head);
    }
    void slip(qint32 day, qint32 number, qint32 hab, qint32 who = cashier, qint32 sss3 = 0)
    {
        slip(
            day, number,
            [hab](ChitHead &h) {
                // A slip paid wholly in cash: the tender equals the total.
                h.Hab = Money::fromInt(hab);
                h.Money = h.Hab;
            },
            who, sss3);
    }
    void deposit(qint32 number, qint32 gum, qint32 who = cashier)
    {
        insert("TemDepsCs", depositOf(number, gum, who));
    }
    void held(qint32 number, qint32 sss9, qint32 who = cashier)
    {
        exec("Insert into WatChitCs (WctYear, WctMon, WctDay, WctDate, WctChtNo, WctPosNo, "
             "WctPsnKey, WctSss9) Values (2024, 1, 9, '20240109', ?, 3, ?, ?)",
            {number, who, sss9});
    }
    qint32 number(const QString &sql)
    {
        QSqlQuery query(db);
        // A failed query or a missing row gives -1, so neither can pass for an expected count of
        // 0.
        return query.exec(sql) && query.next() ? query.value(0).toInt() : -1;
    }
};

using zemtest::won;

TEST_P(ClosingTotals, NothingUnsettledGivesAnEmptyRecord)
{
    slip(5, 1, 1000, cashier, 1); // settled already
    slip(5, 2, 2000, 12); // another cashier
    ASSERT_TRUE(TerminateRecompute());
    EXPECT_EQ(gTemDataCsWork.TemCnt, 0);
    EXPECT_EQ(gTemDataCsWork.TemHab, Money());
    EXPECT_EQ(gTemDataCsWork.TemDanga, Money());
    // With no earlier closing stored there is no period start to take over, and the date and time
    // are filled with zeros.
    EXPECT_EQ(gTemDataCsWork.TemStDate, "00000000");
    EXPECT_EQ(gTemDataCsWork.TemStTime, "000000");
    EXPECT_EQ(gTemDataCsWork.TemMnyNowGum, Money());
    EXPECT_EQ(TerminateSettle(), SettleResult::NoSales);
    EXPECT_EQ(rowCount("TemDataCs"), 0);
}

TEST_P(ClosingTotals, ShiftOfEveryTender)
{
    // The key ends in the cashier's key, 11, so each cashier has a float of his own. It comes back
    // below as InitGum.
    ASSERT_TRUE(SaveSetupValue("ZemPanme", "ZemPosSet", "gsSetInitGum_11", "50000"));
    // Plus bucket: cash with receipt, certificates, points and change credited.
    slip(8, 1, [](ChitHead &h) {
        h.Hab = won(10000);
        h.Money = won(7000);
        // A bill number other than 0 puts this slip's 7000 into MoneyBill. The cash return below
        // has none, so MoneyBill stays at 7000 while Money nets to 6000.
        h.MoneyBillNo = 5;
        h.JaSangpum = won(1000);
        h.TaSangpum = won(500);
        h.CstCoinToMoney = won(30);
        h.CstPntToMoney = won(200);
        h.Dc = won(100);
    });
    // Two cards, BC (26) and another; credit; in-house use.
    slip(9, 1, [](ChitHead &h) {
        // The odd total tests the averages: the plus bucket is 10000 + 25001 = 35001 over two
        // slips, 17500 with the half dropped. Over all three slips 31001 / 3 gives 10333, cut and
        // not rounded.
        h.Hab = won(25001);
        h.Card1 = won(20000);
        h.CdComNo1 = 26;
        h.CdComName1 = "비씨카드";
        h.Card2 = won(3000);
        h.CdComNo2 = 4;
        h.CdComName2 = "국민카드";
        h.Oisang = won(1500);
        h.TrsKey = won(7);
        h.CSobi = won(501);
    });
    // Minus bucket: a cash return and a BC card refund.
    slip(9, 2, [](ChitHead &h) {
        h.Hab = won(-4000);
        h.Money = won(-1000);
        // The refund sits in the third card field, so that field has to be read as well. It brings
        // BC down from 20000 to 17000 but raises its count to 2.
        h.Card3 = won(-3000);
        h.CdComNo3 = 26;
        h.CdComName3 = "비씨카드";
    });
    // The deposits run from 100 to 700 and add up to 2800. The first five have fields of their
    // own, and DpsxGum takes the rest, 600 + 700 = 1300.
    for (qint32 n = 1; n <= 7; ++n)
        deposit(n, n * 100);
    deposit(8, 99999, 12); // another cashier's

    ASSERT_TRUE(TerminateRecompute());
    const TemDataRec &r = gTemDataCsWork;
    // Certificates and points are taken off the cash of the plus bucket and credited change is
    // added: 7000 - 1000 - 500 + 30 - 200 = 5330. The return brings it to 4330, and the drawer
    // holds 50000 + 4330 - 2800 = 51530.
    const struct
    {
        const char *name;
        Money actual;
        Money expected;
    } amounts[] = {
        {"PlsHab", r.TemPlsHab, won(35001)},
        {"PlsDanga", r.TemPlsDanga, won(17500)},
        {"MnsHab", r.TemMnsHab, won(-4000)},
        {"Hab", r.TemHab, won(31001)},
        {"Danga", r.TemDanga, won(10333)},
        {"Dc", r.TemDc, won(100)},
        {"Money", r.TemMoney, won(6000)},
        {"MoneyBill", r.TemMoneyBill, won(7000)},
        {"JaSangpum", r.TemJaSangpum, won(1000)},
        {"TaSangpum", r.TemTaSangpum, won(500)},
        {"Coin", r.TemCoin, won(30)},
        {"Point", r.TemPoint, won(200)},
        {"PlsCard", r.TemPlsCard, won(23000)},
        {"MnsCard", r.TemMnsCard, won(-3000)},
        {"Card", r.TemCard, won(20000)},
        {"Card0", r.TemCard0, won(17000)},
        {"Card1", r.TemCard1, won(3000)},
        {"Oisang", r.TemOisang, won(1500)},
        {"CSobi", r.TemCSobi, won(501)},
        {"PlsInGum", r.TemMnyPlsInGum, won(7000 - 1000 - 500 + 30 - 200)},
        {"MnsInGum", r.TemMnyMnsInGum, won(-1000)},
        {"InGum", r.TemMnyInGum, won(4330)},
        {"InitGum", r.TemMnyInitGum, won(50000)},
        {"DpsGum", r.TemMnyDpsGum, won(2800)},
        {"Dps1Gum", r.TemMnyDps1Gum, won(100)},
        {"Dps5Gum", r.TemMnyDps5Gum, won(500)},
        {"DpsxGum", r.TemMnyDpsxGum, won(1300)},
        {"NowGum", r.TemMnyNowGum, won(50000 + 4330 - 2800)},
    };
    for (const auto &a : amounts)
        EXPECT_EQ(a.actual, a.expected) << a.name;
    // Cards are counted per card field used, not per slip: two on the second sale and one refund
    // make 3. Cash is counted on the sale and on the return, so MoneyCnt is 2.
    const struct
    {
        const char *name;
        qint32 actual;
        qint32 expected;
    } counts[] = {
        {"PlsCnt", r.TemPlsCnt, 2},
        {"MnsCnt", r.TemMnsCnt, 1},
        {"Cnt", r.TemCnt, 3},
        {"MoneyCnt", r.TemMoneyCnt, 2},
        {"MoneyBillCnt", r.TemMoneyBillCnt, 1},
        {"JaSangpumCnt", r.TemJaSangpumCnt, 1},
        {"TaSangpumCnt", r.TemTaSangpumCnt, 1},
        {"CardCnt", r.TemCardCnt, 3},
        {"Card0Cnt", r.TemCard0Cnt, 2},
        {"Card1Cnt", r.TemCard1Cnt, 1},
        {"Card2Cnt", r.TemCard2Cnt, 0},
        {"OisangCnt", r.TemOisangCnt, 1},
        {"CSobiCnt", r.TemCSobiCnt, 1},
        {"Dps1ChtNo", r.TemMnyDps1ChtNo, 1},
    };
    for (const auto &c : counts)
        EXPECT_EQ(c.actual, c.expected) << c.name;
    // Credit-sale line: 6 + 1 + 22 + 13 bytes.
    EXPECT_EQ(r.TemText2, "000042:상회" + QString(18, ' ') + QString(8, ' ') + "1,500");

    // Builds its text from the recomputed record and writes it into the same record, so the
    // reference r shows the result.
    TerminateCardsText();
    const QString pad7 = QString(6, ' ');
    // Each line is 42 bytes wide without a line break: 24 for the name, 7 for the count and 11 for
    // the amount, with a Hangul syllable taking two. "004:국민카드" is 4 + 8 bytes, so 12 blanks
    // follow. Companies come in ascending number.
    EXPECT_EQ(r.TemText1.toStdString(),
        ("004:국민카드" + QString(12, ' ') + pad7 + "1" + QString(6, ' ') + "3,000"
            + "026:비씨카드" + QString(12, ' ') + pad7 + "2" + QString(5, ' ') + "17,000"
            + QString(42, '-') + QString(10, ' ') + "카 드 합 계 : " + pad7 + "3"
            + QString(5, ' ') + "20,000" + QString(10, ' ') + "비 씨 카 드 : " + pad7 + "2"
            + QString(5, ' ') + "17,000" + QString(10, ' ') + "국민카드 외 : " + pad7 + "1"
            + QString(6, ' ') + "3,000")
                  .toStdString());
}

TEST_P(ClosingTotals, BcCardByCardNetwork)
{
    const struct
    {
        qint32 van;
        qint32 comNo;
        bool bc;
    } cases[] = {{1, 26, true}, {1, 1, false}, {4, 1, true}, {5, 400, true}, {5, 26, false},
        {9, 1, true}, {10, 1, true}, {2, 26, false}, {2, 1, false}, {0, 400, false}};
    // The same company number can be BC under one network and not under another: 26 is BC for
    // network 1 but not for 5 or 2. The global therefore has to be set before each call.
    for (const auto &c : cases) {
        giSetVan = c.van;
        EXPECT_EQ(TerminateIsBcCard(c.comNo), c.bc) << c.van << " " << c.comNo;
    }
}

TEST_P(ClosingTotals, ReturnedGoodsGroupedWithSizeText)
{
    slip(9, 1, 5000);
    // Adds a goods line to slip 1 of the 9th, the slip inserted above. A negative quantity makes
    // the line a return.
    const auto line = [this](qint32 seq, const QString &name, const QString &kyg, qint32 su,
                          qint32 hab, qint32 gdsNo) {
        exec("Insert into PanGodsCs (PcgYear, PcgMon, PcgDay, PcgDate, PcgChtNo, PcgSeqNo, "
             "PcgGdsKey, PcgGdsNo, PcgGdsBarcode, PcgGdsName, PcgGdsKyg, PcgSu, PcgHab) "
             "Values (2024, 1, 9, '20240109', 1, ?, ?, ?, '', ?, ?, ?, ?)",
            {seq, gdsNo, gdsNo, name, kyg, su, hab});
    };
    // These two lines share goods, name and size and must merge into one: -1 - 2 = -3 pieces and
    // -2000 - 4000 = -6,000.
    line(1, "우유", "1L", -1, -2000, 1);
    line(2, "우유", "1L", -2, -4000, 1);
    line(3, "빵", "", 3, 3000, 2); // sold, not returned
    line(4, "가나다라마바사아자차카타", "", -1, -500, 3); // cut at 24 bytes
    ASSERT_TRUE(TerminateRecompute());
    ASSERT_TRUE(TerminateReturnsText());
    // "우유 1L" takes 7 bytes and is padded with 17 blanks to the 24 of the name field. The twelve
    // syllables of the other name fill that field exactly, so the count follows with its own
    // padding only.
    EXPECT_EQ(gTemDataCsWork.TemText3.toStdString(),
        ("우유 1L" + QString(17, ' ') + QString(5, ' ') + "-3" + QString(5, ' ') + "-6,000"
            + "가나다라마바사아자차카타" + QString(5, ' ') + "-1" + QString(7, ' ') + "-500")
                  .toStdString());
}

TEST_P(ClosingTotals, SettlementMarksExactlyTheCountedRows)
{
    // The two slips that count give 1000 - 300 = 700, the amount expected in the log, with TemCnt
    // 2. The other rows differ in cashier or are settled already.
    slip(8, 1, 1000);
    slip(9, 1, -300);
    slip(9, 2, 2000, 12); // another cashier
    slip(7, 1, 700, cashier, 1); // settled before
    deposit(1, 100);
    deposit(2, 200, 12);
    // The cashier's held slips come in three states. Those at 0 and 2 are set to 1 and logged, the
    // one at 2 with the error text; the one already at 1 gets no log row, which makes two rows in
    // all.
    held(1, 0);
    held(2, 2);
    held(3, 1);
    held(4, 0, 12);

    ASSERT_EQ(TerminateSettle(), SettleResult::Done);

    // Asked twice on purpose: one slip is open in all, and one open slip belongs to cashier 12, so
    // none of cashier 11 is left.
    EXPECT_EQ(number("Select count(*) From PanChitCs Where PctSss3=0"), 1);
    EXPECT_EQ(number("Select count(*) From PanChitCs Where PctSss3=0 And PctPsnKey=12"), 1);
    EXPECT_EQ(number("Select count(*) From TemDepsCs Where TmdSss3=0 And TmdPsnKey=12"), 1);
    EXPECT_EQ(number("Select count(*) From TemDepsCs Where TmdSss3=0"), 1);
    EXPECT_EQ(number("Select count(*) From WatChitCs Where WctSss9<>1"), 1); // the other's
    EXPECT_EQ(number("Select count(*) From PosLogs Where PlgSel=7"), 2);
    EXPECT_EQ(number("Select count(*) From PosLogs Where PlgSel=7 And PlgText1="
                     "'대기삭제(정산-오류)' And PlgChtNo=2"),
        1);
    EXPECT_EQ(number("Select count(*) From PosLogs Where PlgSel=8 And PlgText1='정산금액:700'"
                     " And PlgText2='정산' And PlgChtNo=1"),
        1);
    EXPECT_EQ(number("Select TemChtNo From TemDataCs"), 1);
    EXPECT_EQ(number("Select TemPosNo From TemDataCs"), 3);
    EXPECT_EQ(number("Select TemCnt From TemDataCs"), 2);
    EXPECT_EQ(number("Select TemMnyDpsGum From TemDataCs"), 100);
    EXPECT_EQ(number("Select count(*) From TemData"), 1);

    // Nothing is left to settle; the next period starts at this closing.
    EXPECT_EQ(TerminateSettle(), SettleResult::NoSales);
    EXPECT_EQ(rowCount("TemDataCs"), 1);
    // Even with no sales the work record is recomputed, and its period now starts at the business
    // day and time the first closing was made under.
    EXPECT_EQ(gTemDataCsWork.TemStDate, "20240110");
    EXPECT_EQ(gTemDataCsWork.TemStTime, "123456");
}

// The recovery slip of a payment under way (date and number 0) is no sale: the closing
// neither counts nor marks it, and its lines are no returns.
TEST_P(ClosingTotals, RecoverySlipIsLeftOutOfTheClosing)
{
    slip(9, 1, 1000);
    ChitHead recovery = slipHead(2024, 1, 9, 0);
    // The slip keeps this cashier and is not settled, so neither of those conditions keeps it out;
    // its zero date and number must. If it were counted, its -5000 and its card would show in
    // MnsCnt, TemHab and CardCnt.
    recovery.Year = recovery.Mon = recovery.Day = 0;
    recovery.Date = "00000000";
    recovery.PsnKey = Money::fromInt(cashier);
    recovery.Hab = recovery.Money = won(-5000);
    recovery.Card1 = won(2000);
    recovery.CdComNo1 = 26;
    insert("PanChitCs", recovery);
    // The negative quantity would put this line into the returns text if the slip at key 0 were
    // taken along.
    exec("Insert into PanGodsCs (PcgYear, PcgMon, PcgDay, PcgDate, PcgChtNo, PcgSeqNo, "
         "PcgGdsKey, PcgGdsName, PcgSu, PcgHab) Values (0, 0, 0, '00000000', 0, 1, 5, '우유', "
         "-1, -5000)");

    ASSERT_TRUE(TerminateRecompute());
    EXPECT_EQ(gTemDataCsWork.TemCnt, 1);
    EXPECT_EQ(gTemDataCsWork.TemMnsCnt, 0);
    EXPECT_EQ(gTemDataCsWork.TemHab, won(1000));
    EXPECT_EQ(gTemDataCsWork.TemCardCnt, 0);
    ASSERT_TRUE(TerminateReturnsText());
    EXPECT_EQ(gTemDataCsWork.TemText3, "");

    ASSERT_EQ(TerminateSettle(), SettleResult::Done);
    EXPECT_EQ(number("Select TemCnt From TemDataCs"), 1);
    EXPECT_EQ(number("Select TemHab From TemData"), 1000);
    EXPECT_EQ(number("Select PctSss3 From PanChitCs Where PctChtNo=1"), 1);
    // The recovery slip stays open after the settlement, since marking it would change a row the
    // closing did not count.
    EXPECT_EQ(number("Select PctSss3 From PanChitCs Where PctChtNo=0"), 0);
}

TEST_P(ClosingTotals, ZeroTotalSlipsCloseButDepositsAloneDoNot)
{
    deposit(1, 100);
    // The refused closing must leave the deposit open, or its amount would be missing from the
    // closing that follows.
    EXPECT_EQ(TerminateSettle(), SettleResult::NoSales);
    EXPECT_EQ(number("Select count(*) From TemDepsCs Where TmdSss3=0"), 1);

    // The number of slips decides, not their total: one slip of 0 is enough to close, and the
    // waiting deposit is settled with it.
    slip(9, 1, 0);
    EXPECT_EQ(TerminateSettle(), SettleResult::Done);
    EXPECT_EQ(number("Select count(*) From TemDepsCs Where TmdSss3=0"), 0);
    EXPECT_EQ(number("Select count(*) From PosLogs Where PlgText1='정산금액:0'"), 1);
}

TEST_P(ClosingTotals, OnLineChangeRepeatsTheWriteOnce)
{
    slip(9, 1, 1000);
    held(1, 0);
    int calls = 0;
    // The callback runs once per attempt to write. The first call changes the on-line state, so
    // that attempt is given up and repeated; the second call leaves the state alone and the
    // closing completes. One row with number 1 shows that the first attempt left nothing behind.
    EXPECT_EQ(TerminateSettle([&calls] {
        if (++calls == 1)
            OnOffLineSel = 2;
    }),
        SettleResult::Done);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(rowCount("TemDataCs"), 1);
    EXPECT_EQ(rowCount("TemData"), 1);
    EXPECT_EQ(number("Select TemChtNo From TemDataCs"), 1);
    EXPECT_EQ(number("Select count(*) From PosLogs Where PlgSel=7"), 1);
    EXPECT_EQ(number("Select count(*) From PosLogs Where PlgSel=8"), 1);
}

TEST_P(ClosingTotals, OnLineStateThatKeepsChangingStoresNothing)
{
    slip(9, 1, 1000);
    // The state flips at every attempt, so no attempt can finish. The settlement must give up with
    // Failed instead of repeating without end, and the slip stays open for a later closing.
    EXPECT_EQ(TerminateSettle([] { OnOffLineSel = OnOffLineSel == 1 ? 2 : 1; }),
        SettleResult::Failed);
    EXPECT_EQ(rowCount("TemDataCs"), 0);
    EXPECT_EQ(number("Select count(*) From PanChitCs Where PctSss3=0"), 1);
    EXPECT_EQ(rowCount("PosLogs"), 0);
}

TEST_P(ClosingTotals, OffLineSettlementCompletes)
{
    OnOffLineSel = 2;
    slip(9, 1, 1000);
    EXPECT_EQ(TerminateSettle(), SettleResult::Done);
    EXPECT_EQ(rowCount("TemDataCs"), 1);
}

// A reprint is logged only when the closing is stored.
TEST_P(ClosingTotals, ReprintLoggedOnlyForAStoredClosing)
{
    slip(9, 1, 1000);
    ASSERT_EQ(TerminateSettle(), SettleResult::Done);
    // Only closing 1 of this day is stored, so number 2 finds none, and neither does an empty
    // date.
    EXPECT_FALSE(TerminateReprint("20240110", 2));
    EXPECT_FALSE(TerminateReprint("", 1));
    EXPECT_EQ(number("Select count(*) From PosLogs Where PlgSel=903"), 0);
    EXPECT_TRUE(TerminateReprint("20240110", 1));
    EXPECT_EQ(number("Select count(*) From PosLogs Where PlgSel=903 "
                     "And PlgText1='전표번호:20240110-1'"),
        1);
}

TEST_P(ClosingTotals, FloatStoredWhenPositiveAndCountedByTheNextClosing)
{
    slip(9, 1, 30000);
    ASSERT_TRUE(TerminateRecompute());
    // Zero and negative amounts are refused before anything is stored, so the setting still reads
    // as empty.
    for (qint64 refused : {0, -5000})
        EXPECT_FALSE(TerminateFloatStore(won(refused)));
    EXPECT_EQ(GetSetupValue("ZemPanme", "ZemPosSet", "gsSetInitGum_11"), "");
    EXPECT_TRUE(TerminateFloatStore(won(50000)));
    EXPECT_EQ(GetSetupValue("ZemPanme", "ZemPosSet", "gsSetInitGum_11"), "50000");
    // Storing the float also updates the work record at once: 30000 in cash + 50000 = 80000, with
    // no recompute in between.
    EXPECT_EQ(gTemDataCsWork.TemMnyNowGum, won(80000));
    EXPECT_EQ(number("Select count(*) From PosLogs Where PlgSel=906 "
                     "And PlgText1='초기금액:50000'"),
        1);
    LogPsnKey = won(12); // another cashier has his own float
    ASSERT_TRUE(TerminateRecompute());
    EXPECT_EQ(gTemDataCsWork.TemMnyInitGum, Money());
}

TEST_P(ClosingTotals, PrintOptionsReadAsOneOrZero)
{
    ASSERT_TRUE(SaveSetupValue("ZemPanme", "ZemPosSet", "PosSalePrn5", "1"));
    ASSERT_TRUE(SaveSetupValue("ZemPanme", "ZemPosSet", "PosSalePrn9", "x"));
    std::array<qint32, 9> options = TerminatePrtOptLoad();
    // Option n stands at index n - 1, so PosSalePrn5 is the fifth entry. The "x" and the options
    // not set at all read as 0.
    EXPECT_EQ(options, (std::array<qint32, 9>{0, 0, 0, 0, 1, 0, 0, 0, 0}));
    options[8] = 1;
    // The save writes the whole array, so PosSalePrn1, absent until now, is stored as "0".
    ASSERT_TRUE(TerminatePrtOptSave(options));
    EXPECT_EQ(GetSetupValue("ZemPanme", "ZemPosSet", "PosSalePrn9"), "1");
    EXPECT_EQ(GetSetupValue("ZemPanme", "ZemPosSet", "PosSalePrn1"), "0");
}

ZEM_DB_ENGINES(ClosingTotals);

} // namespace

#include "closing/logic/deposit.h"

namespace {

using Deposits = ClosingTotals;

// Deposits is another name for the ClosingTotals fixture, so cashier 11, POS 3 and the time 123456
// come from its set-up.
TEST_P(Deposits, NumberedPerDayAndLogged)
{
    EXPECT_EQ(zem::saveDeposit(Money::fromInt(30000), {}, {}), zem::DepositResult::Stored);
    // A negative amount is accepted and numbered like any other; just an amount of 0 is turned
    // away.
    EXPECT_EQ(zem::saveDeposit(Money::fromInt(-100), {}, {}), zem::DepositResult::Stored);
    // On the new day the numbering starts again at 1, while the two deposits of the 10th hold 1
    // and 2.
    giPanDay = 11;
    EXPECT_EQ(zem::saveDeposit(Money::fromInt(500), {}, {}), zem::DepositResult::Stored);
    EXPECT_EQ(number("Select max(TmdChtNo) From TemDepsCs Where TmdDay=10"), 2);
    EXPECT_EQ(number("Select TmdChtNo From TemDepsCs Where TmdDay=11"), 1);
    EXPECT_EQ(number("Select count(*) From TemDepsCs Where TmdPsnKey=11 And TmdSss3=0 And "
                     "TmdPosNo=3 And TmdWrtTime='123456'"),
        3);
    EXPECT_EQ(number("Select count(*) From PosLogs Where PlgSel=905 And PlgText2='중간입금' "
                     "And PlgText1='입금금액:-100'"),
        1);
}

TEST_P(Deposits, WrongPasswordOrNoAmountStoresNothing)
{
    // The comparison minds upper and lower case, and an empty entry does not match a password that
    // is set. With both texts empty, as in the test above, no password is asked for.
    EXPECT_EQ(zem::saveDeposit(Money::fromInt(100), "Secret", "secret"),
        zem::DepositResult::WrongPassword);
    EXPECT_EQ(zem::saveDeposit(Money::fromInt(100), "Secret", ""),
        zem::DepositResult::WrongPassword);
    EXPECT_EQ(zem::saveDeposit(Money(), "Secret", "Secret"), zem::DepositResult::Nothing);
    EXPECT_EQ(rowCount("TemDepsCs"), 0);
    EXPECT_EQ(rowCount("PosLogs"), 0);
    EXPECT_EQ(zem::saveDeposit(Money::fromInt(100), "Secret", "Secret"),
        zem::DepositResult::Stored);
}

TEST_P(Deposits, RefusedRowIsReported)
{
    // The insert fails for want of the table. The log row must not be written then, or the journal
    // would show a deposit that does not exist.
    exec("Drop Table TemDepsCs");
    EXPECT_EQ(zem::saveDeposit(Money::fromInt(100), {}, {}), zem::DepositResult::Failed);
    EXPECT_EQ(rowCount("PosLogs"), 0);
}

ZEM_DB_ENGINES(Deposits);

} // namespace

#include "foundation/connections.h"
#include "sale/oldjournals.h"
#include "sale/outbox.h"
#include "sale/printer.h"
#include "sale/salesave.h"
#include "sale/savehooks.h"
#include "savefixture.h"
#include "slipwritetest.h"

#include <QFile>
#include <QSqlError>

namespace {

using slipwritetest::number;

// The closing on two databases, local first: whatever befalls the main commit, once
// everything is sent the closing stands once on each database, with one log row per held
// slip, and the slips it counted are settled once.
class TwoDatabaseClosing : public slipwritetest::MainTest
{
protected:
    void SetUp() override
    {
        slipwritetest::MainTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        LogPsnKey = Money::fromInt(cashier);
        giSetPosNo = 3;
        zemtest::setBusinessDay(2024, 1, 10, "123456");
        for (qint32 n : {1, 2}) {
            ChitHead head = slipHead(2024, 1, 9, n);
            head.PsnKey = LogPsnKey;
            // The slips are 1000 and 2000, so the closing of this fixture comes to 3000 with a
            // count of 2. They are put into the local database alone.
            head.Hab = head.Money = Money::fromInt(1000 * n);
            put("PanChitCs", head);
        }
        put("TemDepsCs", depositOf(1, 500, cashier));
        for (qint32 n : {1, 2})
            slipwritetest::exec(PosCn,
                "Insert into WatChitCs (WctYear, WctMon, WctDay, WctDate, WctChtNo, WctPosNo, "
                "WctPsnKey, WctSss9) Values (2024, 1, 9, '20240109', ?, 3, ?, 0)",
                {n, cashier});
        // The printer is a file: what a settlement prints is read back byte for byte.
        PrtCodesInit();
        gsSetPrnPort = db->home().file("printer.bin");
        giSetPrint = 5;
    }
    void TearDown() override
    {
        // The hook is global and may hold a pointer to this fixture. It is cleared before the
        // fixture goes, since a later save would otherwise call into a destroyed object.
        zem::atSavePoint = nullptr;
        slipwritetest::MainTest::TearDown();
    }
    template<class Record> void put(const QString &table, const Record &record)
    {
        QSqlQuery query(PosCn);
        ASSERT_TRUE(zem::prepareInsert(query, table, record));
        ASSERT_TRUE(query.exec()) << query.lastError().text().toStdString();
    }
    // The local commit is refused (a deferred foreign key) while a closing row is stored.
    static void refuseLocalClosing()
    {
        // A deferred foreign key is checked at the commit and not at the insert. The closing's
        // statements therefore all succeed, and the failure comes at the last step, when
        // everything must be rolled back.
        zemtest::armCommitRefusal(PosCn);
        zemtest::DbFixture::exec(PosCn,
            {"Create Trigger ClosingFault After Insert On TemDataCs "
             "Begin Insert Into FaultChild Values (1); End"});
    }
    // The main database refuses the commit of the next save, once (a deferred foreign key
    // broken between the two commits), on either engine.
    void refuseNextMainCommit()
    {
        zemtest::armCommitRefusal(MainCn);
        // At this point the local commit is done, so the fault leaves a closing that is complete
        // on the till and waiting for the main database. The flag lets later commits pass and also
        // tells the test that the hook was reached.
        zem::atSavePoint = [this](zem::SavePoint point) {
            if (point != zem::SavePoint::BetweenCommits || mainRefused)
                return;
            mainRefused = true;
            zemtest::breakCommit(MainCn);
        };
    }
    QByteArray takePrinted() const
    {
        QFile file(gsSetPrnPort);
        const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        // Taking the output also deletes the file, so each call returns what was printed since the
        // last one. If nothing was printed there is no file and the result is empty.
        file.remove();
        return bytes;
    }
    static void expectPrinted(const QByteArray &bytes, const char *golden)
    {
        zemtest::expectGoldenBytes(
            bytes, QStringLiteral(ZEM_CLOSING_GOLDEN "/") + QLatin1String(golden));
    }
    // A closing run in a child that kills itself at killAt ("between" the local and the
    // main commit, or once both "committed"): complete on the till, nothing logged or
    // printed, its main copy waiting in the outbox.
    void closeInAChildKilledAt(const char *killAt)
    {
        // The child opens the same two databases and closes the slips of this fixture. The macro
        // is needed because a fatal failure inside the helper would not by itself stop this
        // function.
        ASSERT_NO_FATAL_FAILURE(zemtest::runChildUntilItKillsItself(ZEM_CLOSING_CRASHCHILD,
            db->mainText(), db->localText(),
            {{QStringLiteral("ZEM_CHILD_KILL_AT"), QLatin1String(killAt)}}));
        EXPECT_EQ(number(PosCn, "Select count(*) From TemDataCs"), 1);
        // TemSss1=0 marks the outbox copy as not yet sent. It is written with the local commit, so
        // it is there at either kill point.
        EXPECT_EQ(number(PosCn, "Select count(*) From TemData Where TemSss1=0"), 1);
        EXPECT_EQ(number(MainCn, "Select count(*) From TemData"),
            qstrcmp(killAt, "between") == 0 ? 0 : 1);
        EXPECT_EQ(number(PosCn, "Select count(*) From PanChitCs Where PctSss3=0"), 0);
        EXPECT_EQ(number(MainCn, "Select count(*) From PosLogs Where PlgSel=8"), 0);
        EXPECT_TRUE(takePrinted().isEmpty());
    }
    // The start sends the closing once; with no sale since there is nothing to close. The
    // next closing, after one more sale, is the second on each database, logged and printed
    // on its own.
    void expectSentByTheStartThenTheNextClosing()
    {
        // Stands for the send at the next start. After it the main database must hold the one
        // closing whether or not the killed child had already committed it there, and the outbox
        // must be empty.
        EXPECT_TRUE(zem::sendWaiting());
        EXPECT_EQ(number(MainCn, "Select count(*) From TemData"), 1);
        EXPECT_EQ(number(MainCn, "Select count(*) From TemData Where TemChtNo=1 And "
                                 "TemHab=3000 And TemCnt=2"),
            1);
        EXPECT_EQ(number(PosCn, "Select count(*) From TemData"), 0);
        EXPECT_EQ(TerminateSettle(), SettleResult::NoSales);
        EXPECT_TRUE(takePrinted().isEmpty());

        ChitHead later = slipHead(2024, 1, 10, 1);
        later.PsnKey = LogPsnKey;
        later.Hab = later.Money = Money::fromInt(700);
        put("PanChitCs", later);
        zemtest::setBusinessDay(2024, 1, 10, "180000");
        EXPECT_EQ(TerminateSettle(), SettleResult::Done);
        EXPECT_EQ(gTemDataCs.TemHab, Money::fromInt(700));
        for (const QSqlDatabase &side : {PosCn, MainCn}) {
            // The till keeps its closings in TemDataCs and the main database keeps them in
            // TemData. The local TemData is just the outbox, which is why it is expected to be
            // empty further down.
            const QString table = side.connectionName() == PosCn.connectionName()
                ? QStringLiteral("TemDataCs")
                : QStringLiteral("TemData");
            EXPECT_EQ(number(side, "Select count(*) From " + table), 2);
            EXPECT_EQ(number(side, "Select count(*) From " + table + " Where TemChtNo=2 "
                                   "And TemHab=700"),
                1);
        }
        EXPECT_EQ(number(PosCn, "Select count(*) From TemData"), 0);
        EXPECT_EQ(number(PosCn, "Select count(*) From PanChitCs Where PctSss3=0"), 0);
        // The killed closing wrote no log row, so the single row here belongs to the second
        // closing.
        EXPECT_EQ(number(MainCn, "Select count(*) From PosLogs Where PlgSel=8"), 1);
        EXPECT_EQ(number(MainCn, "Select count(*) From PosLogs Where PlgSel=8 And "
                                 "PlgText2='정산' And PlgText1='정산금액:700' And PlgChtNo=2"),
            1);
        expectPrinted(takePrinted(), "next_closing.bin");
        EXPECT_EQ(TerminateSettle(), SettleResult::NoSales);
        EXPECT_TRUE(takePrinted().isEmpty());
    }
    void expectClosedOnce()
    {
        EXPECT_EQ(number(PosCn, "Select count(*) From TemDataCs"), 1);
        EXPECT_EQ(number(PosCn, "Select TemHab From TemDataCs"), 3000);
        EXPECT_EQ(number(MainCn, "Select count(*) From TemData"), 1);
        EXPECT_EQ(number(MainCn, "Select TemCnt From TemData"), 2);
        EXPECT_EQ(number(PosCn, "Select count(*) From TemData"), 0);
        EXPECT_EQ(number(PosCn, "Select count(*) From PanChitCs Where PctSss3=0"), 0);
        EXPECT_EQ(number(PosCn, "Select count(*) From TemDepsCs Where TmdSss3=0"), 0);
        EXPECT_EQ(number(PosCn, "Select count(*) From WatChitCs Where WctSss9<>1"), 0);
        // One log row for each of the two held slips, even when the closing had to be repeated or
        // its main copy was delivered later.
        EXPECT_EQ(number(MainCn, "Select count(*) From PosLogs Where PlgSel=7"), 2);
        EXPECT_EQ(number(MainCn, "Select count(*) From PosLogs Where PlgSel=8"), 1);
        EXPECT_EQ(number(MainCn, "Select count(*) From PosLogs Where PlgSel=8 And "
                                 "PlgText1='정산금액:3000'"),
            1);
        // Nothing is left to close.
        EXPECT_EQ(TerminateSettle(), SettleResult::NoSales);
    }

    void closeWaitingSales(bool closedOnLine)
    {
        // The fixture's slips never reached the main database: only these sales count here.
        slipwritetest::exec(PosCn, "Delete From PanChitCs");
        // The first sale loses its main commit through the armed fault and the second is written
        // off-line, so both wait in the outbox by different ways.
        refuseNextMainCommit();
        savetest::buildSale({1}, 1000);
        ASSERT_TRUE(PanSaleSave());
        ASSERT_TRUE(mainRefused);
        {
            // Writing is off-line for as long as this object lives; the closing brace ends it, so
            // the closing below starts on-line again.
            const zem::OffLineWrite offLine;
            savetest::buildSale({2}, 2000);
            ASSERT_TRUE(PanSaleSave());
        }
        EXPECT_EQ(number(MainCn, "Select count(*) From PanChit"), 0);
        EXPECT_EQ(number(PosCn, "Select count(*) From PanChit Where PctJunsong=0"), 2);

        if (closedOnLine) {
            // On-line, the waiting sales have to reach the main database before the closing that
            // counts them.
            EXPECT_EQ(TerminateSettle(), SettleResult::Done);
        } else {
            const zem::OffLineWrite offLine;
            EXPECT_EQ(TerminateSettle(), SettleResult::Done);
        }
        EXPECT_EQ(gTemDataCs.TemCnt, 2);
        // The totals of the two sales differ, so 3003 shows that each was counted once; one sale
        // counted twice would give 2002 or 4004.
        EXPECT_EQ(gTemDataCs.TemHab, Money::fromInt(1001 + 2002));
        EXPECT_EQ(number(PosCn, "Select count(*) From PanChitCs Where PctSss3=0"), 0);
        EXPECT_TRUE(zem::sendWaiting());

        EXPECT_EQ(number(MainCn, "Select count(*) From PanChit"), 2);
        // Two rows with two different numbers: the sale made off-line must not take the number of
        // the one that was waiting already.
        EXPECT_EQ(number(MainCn, "Select count(Distinct PctChtNo) From PanChit"), 2);
        EXPECT_EQ(number(MainCn, "Select count(*) From PanChit Where PctHab In (1001, 2002)"), 2);
        EXPECT_EQ(number(MainCn, "Select count(*) From PanGods"), 2);
        EXPECT_EQ(number(MainCn, "Select count(*) From TemData"), 1);
        EXPECT_EQ(number(MainCn, "Select count(*) From TemData Where TemCnt=2 And TemHab=3003"), 1);
        EXPECT_EQ(number(PosCn, "Select count(*) From PanChit"), 0);
        EXPECT_EQ(number(PosCn, "Select count(*) From TemData"), 0);
    }

    // gtest builds a new fixture object for each test, so the flag starts as false every time.
    bool mainRefused = false;
};

// The main database refuses the closing's commit: the closing is complete on the till
// (logged and printed once) and the next send delivers it once.
TEST_P(TwoDatabaseClosing, MainCommitRefusedIsDeliveredByTheNextSend)
{
    refuseNextMainCommit();
    EXPECT_EQ(TerminateSettle(), SettleResult::Done);
    EXPECT_TRUE(mainRefused);
    // A refused commit does not switch the till off-line, and the settlement still reports Done
    // because the local commit is what completes it.
    EXPECT_EQ(OnOffLineSel, 1);
    EXPECT_EQ(gTemDataCs.TemChtNo, 1);
    EXPECT_EQ(number(MainCn, "Select count(*) From TemData"), 0);
    EXPECT_EQ(number(PosCn, "Select count(*) From TemData Where TemSss1=0 And TemHab=3000"), 1);
    EXPECT_EQ(number(MainCn, "Select count(*) From PosLogs Where PlgSel=8"), 1);
    expectPrinted(takePrinted(), "closing.bin");

    EXPECT_TRUE(zem::sendWaiting());
    expectClosedOnce();
    // A second send finds an empty outbox and must not add another row.
    EXPECT_TRUE(zem::sendWaiting());
    EXPECT_EQ(number(MainCn, "Select count(*) From TemData"), 1);
}

// A closing with nothing waiting leaves nothing of this till in the main database's record
// of identities, its own row included.
TEST_P(TwoDatabaseClosing, ClosingLeavesNothingOfThisTillInTheRecord)
{
    savetest::buildSale({1}, 1000);
    ASSERT_TRUE(PanSaleSave());
    // The sale has to leave an identity first; otherwise the count of 0 after the closing would
    // prove nothing.
    EXPECT_GT(number(MainCn, "Select count(*) From PosSentId"), 0);
    EXPECT_EQ(TerminateSettle(), SettleResult::Done);
    EXPECT_EQ(number(MainCn, "Select count(*) From TemData"), 1);
    EXPECT_EQ(number(PosCn, "Select count(*) From TemData"), 0);
    EXPECT_EQ(number(MainCn, "Select count(*) From PosSentId Where PsiPosNo=3"), 0);
    EXPECT_EQ(number(PosCn, "Select count(*) From PsiGoneCs"), 0);
}

// The local database refuses the closing's commit: nothing is stored on either database,
// nothing logged or printed, and the repeat closes the same sales once.
TEST_P(TwoDatabaseClosing, LocalCommitRefusedStoresNothingAndTheRepeatCloses)
{
    refuseLocalClosing();
    // Cleared first so that the mark found afterwards is known to come from this closing.
    LastErrMark.clear();
    EXPECT_EQ(TerminateSettle(), SettleResult::Failed);
    EXPECT_EQ(LastErrMark, "?");
    EXPECT_EQ(number(MainCn, "Select count(*) From TemData"), 0);
    EXPECT_EQ(number(PosCn, "Select count(*) From TemDataCs"), 0);
    EXPECT_EQ(number(PosCn, "Select count(*) From TemData"), 0);
    EXPECT_EQ(number(PosCn, "Select count(*) From PanChitCs Where PctSss3=0"), 2);
    EXPECT_EQ(number(PosCn, "Select count(*) From TemDepsCs Where TmdSss3=0"), 1);
    EXPECT_EQ(number(PosCn, "Select count(*) From WatChitCs Where WctSss9<>1"), 2);
    EXPECT_EQ(number(MainCn, "Select count(*) From PosLogs Where PlgSel In (7, 8)"), 0);
    EXPECT_TRUE(takePrinted().isEmpty());

    // Removes the cause of the refusal. The repeat gets number 1 again, since the failed attempt
    // used up no number.
    zemtest::DbFixture::exec(PosCn, {"Drop Trigger ClosingFault"});
    EXPECT_EQ(TerminateSettle(), SettleResult::Done);
    EXPECT_EQ(gTemDataCs.TemChtNo, 1);
    expectPrinted(takePrinted(), "closing.bin");
    expectClosedOnce();
}

// Killed between the local and the main commit: the start's send delivers the closing once.
TEST_P(TwoDatabaseClosing, KilledBetweenTheCommitsIsSentOnceByTheStart)
{
    ASSERT_NO_FATAL_FAILURE(closeInAChildKilledAt("between"));
    expectSentByTheStartThenTheNextClosing();
}

// Killed after both commits, before the outbox copy went: the start's send finds the main
// database's copy and sends nothing twice.
TEST_P(TwoDatabaseClosing, KilledAfterBothCommitsIsNotSentTwice)
{
    ASSERT_NO_FATAL_FAILURE(closeInAChildKilledAt("committed"));
    expectSentByTheStartThenTheNextClosing();
}

// The closing counts every sale the till completed once, sent or waiting: a sale whose main
// commit was refused and a sale made off-line, closed on-line (the closing's send delivers
// them first) or off-line (the send once back on-line). Then each sale and the closing stand
// once on the main database.
TEST_P(TwoDatabaseClosing, WaitingSalesAreClosedOnceAndSentOnceClosedOnLine)
{
    closeWaitingSales(true);
}

TEST_P(TwoDatabaseClosing, WaitingSalesAreClosedOnceAndSentOnceClosedOffLine)
{
    closeWaitingSales(false);
}

// A closing journal an earlier version left is kept aside at the start and the cashier is
// told; the closing goes on with the open sales.
TEST_P(TwoDatabaseClosing, EarlierVersionsJournalIsKeptAsideAndTold)
{
    const QString journal = PosCn.databaseName() + ".closing";
    QFile file(journal);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The length is given because the bytes start with NULs, at which a plain C string would end.
    ASSERT_EQ(file.write(QByteArray("\0\0\0\1cut", 7)), 7);
    file.close();
    QStringList told;
    // Collects what the cashier is told for as long as it lives, so it must exist before
    // keepOldJournals is called.
    const zemtest::CashierRecorder recorder(&told);
    EXPECT_TRUE(zem::keepOldJournals());
    EXPECT_FALSE(QFile::exists(journal));
    EXPECT_TRUE(QFile::exists(journal + ".unread"));
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told.first().contains(QStringLiteral(".closing.unread")));
    EXPECT_EQ(TerminateSettle(), SettleResult::Done);
    expectClosedOnce();
}

ZEM_DB_ENGINES(TwoDatabaseClosing);

} // namespace
