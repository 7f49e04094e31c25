/*
 * Checks the stock of one item and the balance of one partner, both summed from the ledger tables
 * of March 2024. The fixture fills ledger, slips and lines once per test, with rows before, on and
 * after the business day, so that a wrong day limit changes the sum. Stock takes its day from
 * globals that the test sets first, while the balance gets its day as an argument and answers
 * through two globals.
 */
#include "records/stockqueries.h"
#include "support/testsupport.h"

#include "salesdb.h"

using namespace zemtest;

namespace {

using zemtest::won;

class StockQueriesTest : public SalesDbTest
{
protected:
    void SetUp() override
    {
        SalesDbTest::SetUp();
        // A return from the base SetUp does not end this one, so without the check the inserts
        // would run with no usable database.
        if (IsSkipped() || HasFatalFailure())
            return;
        QStringList rows;
        // Goods 1001: day 0 opens the month; day 6 lies after the business day.
        const char *ledger[] {"0, '20240300', 100, 10", "1, '20240301', 4, 0",
            "3, '20240303', 20, 5", "5, '20240305', 7, 0", "6, '20240306', 1000, 0"};
        for (const char *row : ledger)
            rows << QStringLiteral("Insert Into GdsMast2403 (GmsYear, GmsMon, GmsGdsKey, GmsDay, "
                                   "GmsDate, GmsMiSu, GmsMcSu) Values (2024, 3, 1001, %1)")
                        .arg(QLatin1String(row));
        // Sale slips: 110 sent, 111 not sent, 112 sent after the business day.
        for (const char *slip :
            {"4, '20240304', 110, 1", "5, '20240305', 111, 0", "6, '20240306', 112, 1"})
            rows << QStringLiteral("Insert Into PanChit2403 (PctYear, PctMon, PctDay, PctDate, "
                                   "PctChtNo, PctJunsong, PctPosNo, PctPsnKey) "
                                   "Values (2024, 3, %1, 1, 1)")
                        .arg(QLatin1String(slip));
        // The last value is the quantity. For goods 1001 the sent slips hold 2 and 3, giving 5;
        // the 30 of unsent slip 111 must stay out.
        const char *lines[] {"4, '20240304', 110, 1, 1001, 2", "4, '20240304', 110, 2, 1002, 9",
            "5, '20240305', 111, 1, 1001, 30", "6, '20240306', 112, 1, 1001, 3"};
        for (const char *line : lines)
            rows << QStringLiteral("Insert Into PanGods2403 (PcgYear, PcgMon, PcgDay, PcgDate, "
                                   "PcgChtNo, PcgSeqNo, PcgGdsKey, PcgSu) Values (2024, 3, %1)")
                        .arg(QLatin1String(line));
        // Partners: 500 with movements, 501 with only its opening row.
        const char *partners[] {
            "500, 0, '20240300', 1000, 300, 0, 0, 0, 0, 0, 0",
            "500, 3, '20240303', 50, 0, 999, 0, 0, 0, 0, 0",
            "500, 5, '20240305', 77, 0, 200, 50, 10, 0, 30, 0",
            "500, 6, '20240306', 5000, 0, 5000, 0, 0, 0, 0, 0",
            "501, 0, '20240300', 400, 100, 0, 0, 0, 0, 0, 0",
        };
        // Year and month stand last in the column list, so each row text can begin with the
        // partner key.
        for (const char *row : partners)
            rows << QStringLiteral(
                "Insert Into TrsMast2403 (TmsTrsKey, TmsDay, TmsDate, TmsMcMisu, "
                "TmsMiMiji, TmsMech, TmsMeip, TmsMcDc, TmsMiDc, TmsMcSugum, "
                "TmsMiJikup, TmsYear, TmsMon) Values (%1, 2024, 3)")
                        .arg(QLatin1String(row));
        DbFixture::exec(MainCn, rows);
    }
};
ZEM_DB_ENGINES(StockQueriesTest);

TEST_P(StockQueriesTest, StockIsTheLedgerToTheDayLessTheMonthsSentSales)
{
    // Ledger rows count up to the day, but sent sales count for the whole month. Day 5 gives
    // 100+4+20+7 in, 10+5 out and 5 sold, so 111; day 1 gives 104-10-5, so 89, although both sales
    // come later.
    const struct
    {
        qint32 day;
        qint64 goodsKey;
        qint64 stock;
    } cases[] {
        {5, 1001, 131 - 15 - 5},
        {1, 1001, 104 - 10 - 5}, // first day: the opening row and day 1
        {5, 1002, -9}, // no ledger rows
        {5, 1003, 0},
    };
    for (const auto &c : cases) {
        // The day is held twice, as a number and as date text, and the two have to agree.
        giPanDay = c.day;
        gsPanDay = dayOfMarch(c.day);
        EXPECT_EQ(GetGdsStock(won(c.goodsKey)), won(c.stock)) << c.day << " " << c.goodsKey;
    }
    MonthTableSel = 0; // the plain tables hold nothing
    EXPECT_EQ(GetGdsStock(won(1001)), Money());
}

TEST_P(StockQueriesTest, BalanceCarriesTheMonthBeforeTheDayAndAddsTheDay)
{
    // The carry sums only the opening columns of the days before: 700 and 50 give 750, and the 999
    // of day 3 is left out. Day 5 then adds 200-50 and takes off 10 and 30, giving 860; its own 77
    // is not used.
    const struct
    {
        qint64 key;
        qint32 day;
        qint64 carry;
        qint64 now;
    } cases[] {
        {500, 5, 1000 - 300 + 50, 750 + (200 - 50) - (10 - 0) - (30 - 0)},
        {500, 4, 750, 750},
        {501, 5, 300, 300}, // only the opening row
        {502, 5, 0, 0},
    };
    for (const auto &c : cases) {
        // An impossible value, so that a carry left over from the case before cannot pass.
        TmsCarry = won(-1);
        ASSERT_TRUE(GetTrsBalance(won(c.key), 2024, 3, c.day));
        EXPECT_EQ(TmsCarry, won(c.carry)) << c.key << " day " << c.day;
        EXPECT_EQ(TmsNow, won(c.now)) << c.key << " day " << c.day;
    }
}

} // namespace
