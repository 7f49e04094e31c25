/*
 * Checks the removal of old rows by DbPanmeOldDelete, which works from the sale date in giPanYear
 * and giPanMon. The cut-off is a date text three months back, and rows dated up to it go, except
 * sales and deposits that were never settled. SlipPurgeDb covers the rules table by table, with
 * local and shared tables reached through one connection. SlipPurgeOnLine uses two separate
 * databases to show which tables are purged on which side.
 */
#include "storedb.h"

#include "foundation/connections.h"
#include "schema/createtables.h"

#include "foundation/runstate.h"
#include "store/slippurge.h"

namespace {

TEST(SlipPurge, CutoffIsThe31stOfTheMonthThreeMonthsBack)
{
    // January to March reach back into the previous year: month 1 of 2024 gives October 2023. The
    // day is 31 even where the month is shorter, which works for dates compared as text:
    // "20240229" sorts before "20240231" and "20240301" after it.
    const struct
    {
        qint32 year;
        qint32 month;
        const char *cutoff;
    } cases[] = {{2024, 1, "20231031"}, {2024, 2, "20231131"}, {2024, 3, "20231231"},
        {2024, 4, "20240131"}, {2024, 5, "20240231"}, {2024, 12, "20240931"}};
    for (const auto &testCase : cases)
        EXPECT_EQ(zem::purgeCutoffDate(testCase.year, testCase.month), testCase.cutoff)
            << testCase.year << "-" << testCase.month;
}

class SlipPurgeDb : public StoreDbTest
{
protected:
    void SetUp() override
    {
        StoreDbTest::SetUp();
        giPanYear = 2024; // the last day of May: the cut-off is "20240231"
        giPanMon = 5;
        giPanDay = 31;
    }

    // A sale slip with one line and a money slip.
    void addSale(qint32 year, qint32 month, qint32 day, qint32 chtNo, qint32 settled)
    {
        // The settled mark is set on the head alone; the line and the money slip follow their sale
        // when it is purged or kept.
        ChitHead head = slipHead(year, month, day, chtNo);
        head.Sss3 = settled;
        insert("PanChitCs", head);
        insert("PanGodsCs", slipLine(head, 1, 1000));
        PanMoneyCsRec money;
        money.Year = year;
        money.Mon = month;
        money.Day = day;
        money.Date = head.Date;
        // A money slip has a number and date of its own beside those of the sale it belongs to;
        // here both pairs are the same.
        money.No = chtNo;
        money.ChtNo = chtNo;
        money.ChtDate = head.Date;
        money.Money = Money::fromInt(1000);
        insert("PanMoneyCs", money);
    }

    void addDeposit(qint32 month, qint32 day, qint32 settled)
    {
        TemDepsCsRec deposit;
        deposit.Year = 2024;
        deposit.Mon = month;
        deposit.Day = day;
        deposit.Date = QString::asprintf("2024%02d%02d", month, day);
        // The number is fixed, so a test can add one deposit per day and tells them apart by the
        // day.
        deposit.ChtNo = 1;
        deposit.Sss3 = settled;
        insert("TemDepsCs", deposit);
    }

    qint32 count(const QString &table, const QString &where)
    {
        return rowCount(table + " Where " + where);
    }
};

TEST_P(SlipPurgeDb, OldSettledRowsGoUnsettledSalesAndTheRecoverySlipStay)
{
    addSale(2024, 2, 29, 1, 1); // old and settled: goes with its line and money slip
    addSale(2024, 1, 10, 2, 0); // old but never settled: stays whole
    addSale(2024, 3, 1, 3, 1); // within the three months
    // Its year 0 lies before any cut-off, so by age alone the purge would take it.
    const ChitHead recovery = slipHead(0, 0, 0, 0);
    insert("PanChitCs", recovery);
    insert("PanGodsCs", slipLine(recovery, 1, 1000));
    // One row on each side of the cut-off per table; no settled mark is set on them here, and the
    // older one is still expected to go.
    for (const char *table : {"WatChitCs", "BdlChitCs", "PrtChitCs"}) {
        insert(table, slipHead(2024, 2, 29, 1));
        insert(table, slipHead(2024, 3, 1, 1));
    }
    for (const char *table : {"WatGodsCs", "BdlGodsCs", "PrtGodsCs"}) {
        insert(table, slipLine(slipHead(2024, 2, 29, 1), 1, 100));
        insert(table, slipLine(slipHead(2024, 3, 1, 1), 1, 100));
    }
    insert("TemDataCs", TemDataRec {2024, 2, 29, "20240229", 1});
    insert("TemDataCs", TemDataRec {2024, 3, 1, "20240301", 1});
    // Old and settled goes, old but unsettled stays, and the settled one of 1 March stays because
    // it is recent.
    addDeposit(2, 28, 1);
    addDeposit(2, 29, 0);
    addDeposit(3, 1, 1);

    ASSERT_TRUE(DbPanmeOldDelete());

    // The three sales have different numbers, so the number alone picks out a sale with its line
    // and money slip.
    EXPECT_EQ(count("PanChitCs", "PctChtNo=1"), 0);
    EXPECT_EQ(count("PanGodsCs", "PcgChtNo=1"), 0);
    EXPECT_EQ(count("PanMoneyCs", "PmoChtNo=1"), 0);
    EXPECT_EQ(count("PanChitCs", "PctChtNo=2"), 1);
    EXPECT_EQ(count("PanGodsCs", "PcgChtNo=2"), 1);
    EXPECT_EQ(count("PanMoneyCs", "PmoChtNo=2"), 1);
    EXPECT_EQ(count("PanChitCs", "PctChtNo=3"), 1);
    EXPECT_EQ(count("PanGodsCs", "PcgChtNo=3"), 1);
    EXPECT_EQ(count("PanMoneyCs", "PmoChtNo=3"), 1);
    EXPECT_EQ(count("PanChitCs", "PctChtNo=0"), 1);
    EXPECT_EQ(count("PanGodsCs", "PcgChtNo=0"), 1);
    // Two rows went into each of these tables and one must be left.
    for (const char *table : {"WatChitCs", "BdlChitCs", "PrtChitCs", "WatGodsCs", "BdlGodsCs",
             "PrtGodsCs", "TemDataCs"}) {
        EXPECT_EQ(rowCount(table), 1) << table;
    }
    EXPECT_EQ(count("TemDepsCs", "TmdDay=28"), 0);
    EXPECT_EQ(count("TemDepsCs", "TmdDay=29"), 1);
    EXPECT_EQ(count("TemDepsCs", "TmdDay=1"), 1);
}

TEST_P(SlipPurgeDb, BarcodePaymentsBySixOrEightCharacterDates)
{
    giPanYear = 2025; // March: the cut-off is "20241231"
    giPanMon = 3;
    // Six-character dates have to be compared without the century: as plain text "241130" sorts
    // after "20241231" and would be kept. "20241231" equals the cut-off and goes as well, while
    // "2411" fits neither length and stays.
    for (const char *date : {"241130", "250101", "20241130", "20241231", "20250101", "2411"})
        exec("Insert into KzbCardCs (KzbSelt, KzbDate, KzbCmNo, KzbBars) Values (1, ?, '1', 'B')",
            {QString::fromLatin1(date)});

    ASSERT_TRUE(DbPanmeOldDelete());

    QSqlQuery query(db);
    ASSERT_TRUE(query.exec("Select KzbDate From KzbCardCs Order By KzbDate"));
    QStringList kept;
    // Trimmed because a fixed-width column can return the shorter dates padded with blanks.
    while (query.next())
        kept << query.value(0).toString().trimmed();
    // Text order, which is why the eight-character date of 2025 comes before "2411".
    EXPECT_EQ(kept, QStringList({"20250101", "2411", "250101"}));
}

TEST_P(SlipPurgeDb, SharedHeldSlipsArePurgedOnlyOnLine)
{
    const ChitHead old = slipHead(2024, 1, 31, 1);
    insert("TemChit", old);
    // The POS number is handed over separately, as an additional column for this table.
    insert("TemGods", slipLine(old, 1, 100), {{"WcgPosNo", 0}});
    insert("TemChit", slipHead(2024, 3, 1, 1));

    // Off-line the purge still succeeds but must leave the shared tables alone, even though they
    // could be reached here.
    OnOffLineSel = 2;
    ASSERT_TRUE(DbPanmeOldDelete());
    EXPECT_EQ(rowCount("TemChit"), 2);
    EXPECT_EQ(rowCount("TemGods"), 1);

    OnOffLineSel = 1;
    ASSERT_TRUE(DbPanmeOldDelete());
    // The slip of 31 January goes with its line; the one of 1 March remains.
    EXPECT_EQ(rowCount("TemChit"), 1);
    EXPECT_EQ(rowCount("TemGods"), 0);
}

TEST_P(SlipPurgeDb, AFailingStatementRollsTheLocalPurgeBack)
{
    addSale(2024, 2, 29, 1, 1);
    // The purge also deletes from this table, so one of its statements now fails.
    exec("Drop Table TemDepsCs");

    EXPECT_FALSE(DbPanmeOldDelete());

    // The old settled sale would otherwise have been deleted, so finding it whole shows that no
    // part of the purge was kept.
    EXPECT_EQ(rowCount("PanChitCs"), 1);
    EXPECT_EQ(rowCount("PanGodsCs"), 1);
}

ZEM_DB_ENGINES(SlipPurgeDb);

// On-line, with the main database apart from the local one.
using SlipPurgeOnLine = zemtest::DbTest;

TEST_P(SlipPurgeOnLine, SharedHeldSlipsGoFromTheMainDatabase)
{
    // Both databases get their tables first; WatChitCs exists on each side, which is what the test
    // relies on.
    ASSERT_TRUE(zem::createLocalTables(PosCn));
    ASSERT_TRUE(zem::provisionMainDatabase(MainCn, {}));
    giPanYear = 2024;
    giPanMon = 5;
    const ChitHead old = slipHead(2024, 2, 1, 1);
    // The first pass puts the old slip into TemChit on the main database and WatChitCs on the
    // local one, the second into WatChitCs on the main database and BdlChitCs on the local one.
    for (const char *table : {"TemChit", "WatChitCs"}) {
        QSqlQuery onMain(MainCn);
        ASSERT_TRUE(zem::prepareInsert(onMain, table, old) && onMain.exec());
        QSqlQuery onLocal(PosCn);
        ASSERT_TRUE(zem::prepareInsert(
                        onLocal, table == QLatin1String("TemChit") ? "WatChitCs" : "BdlChitCs", old)
            && onLocal.exec());
    }

    ASSERT_TRUE(DbPanmeOldDelete());

    QSqlQuery main(MainCn);
    // Both counts come back in a single row, so one next() is enough.
    ASSERT_TRUE(main.exec("Select (Select count(*) From TemChit), (Select count(*) From WatChitCs)")
        && main.next());
    EXPECT_EQ(main.value(0).toInt(), 0);
    EXPECT_EQ(main.value(1).toInt(), 1); // the main database's own tables are not the local ones
    QSqlQuery local(PosCn);
    ASSERT_TRUE(local.exec("Select (Select count(*) From WatChitCs), (Select count(*) From "
                           "BdlChitCs)")
        && local.next());
    // The local WatChitCs is emptied while the table of the same name on the main database keeps
    // its row.
    EXPECT_EQ(local.value(0).toInt(), 0);
    EXPECT_EQ(local.value(1).toInt(), 0);
}

ZEM_DB_ENGINES(SlipPurgeOnLine);

} // namespace
