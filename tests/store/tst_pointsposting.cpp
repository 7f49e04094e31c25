/*
 * Posts amounts and points to a customer and checks each place a posting reaches: the totals in
 * CstCode, the customer key stamped on the receipt in both databases, a ledger row in CstWnjg and
 * the records gCstCode and gCstWnjg. SetUp stores one customer and the same receipt on both sides,
 * and the tests compare against those starting figures. DbCstJumsuAdd accepts repeated and unknown
 * receipts, while DbCstJumsuAddOnce refuses them. A refused posting must leave all of these places
 * as they were.
 */
#include "slipwritetest.h"

#include "foundation/connections.h"
#include "foundation/runstate.h"
#include "foundation/settings.h"
#include "records/customers.h"
#include "store/pointsposting.h"
#include "store/slipwrite.h"

#include <QList>

using namespace slipwritetest;

namespace {

// Has to match the key of the customer row inserted in SetUp.
const Money customer = Money::fromInt(77);

class PointsPosting : public MainTest
{
protected:
    void SetUp() override
    {
        MainTest::SetUp();
        // A skip or fatal failure in the base SetUp returns only from that function, so it has to
        // be asked for here before the connections are used.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The starting figures behind all expected values: totals 5000 and 200, balances 1000 and
        // 50, four visits.
        exec(MainCn,
            "Insert into CstCode (CcdKey, CcdNo, CcdName, CcdTPanme, CcdTJumsu, CcdPanme, "
            "CcdJumsu, CcdTCnt) Values (77, 1077, 'Kim', 5000, 200, 1000, 50, 4)");
        receipt("PanChit", 15, 7);
        receipt("PanChitCs", 15, 7);
        // These five values reappear in the ledger row as its cashier, POS and writing time. The
        // writing date, the 20th, differs from the receipt's 15th so that a mix-up of the two
        // shows.
        LogID = "cashier1";
        PcdName = "홍길동";
        giSetPosNo = 2;
        gsPanDay = "20240120";
        gsPanTimeNo = "101500";
    }

    // A receipt of January 2024 in that table (on the main database unless it is local).
    static void receipt(const QString &table, qint32 day, qint32 chtNo)
    {
        if (table == "PanChitCs") {
            ASSERT_TRUE(zem::insertStoreRow(PosCn, table, slipHead(2024, 1, day, chtNo)));
            return;
        }
        // PctCstKey is left out, so the receipt starts without a customer.
        exec(MainCn,
            "Insert into " + table
                + " (PctYear, PctMon, PctDay, PctDate, PctChtNo, PctPosNo, PctPsnKey) "
                  "Values (2024, 1, ?, ?, ?, 2, 1)",
            {day, QString::asprintf("202401%02d", day), chtNo});
    }
    static QString customerTotals()
    {
        // Joined into one text so that a single comparison covers all five: total amount, total
        // points, amount, points, visits.
        return text(MainCn,
            "Select CcdTPanme || '/' || CcdTJumsu || '/' || CcdPanme || '/' || CcdJumsu "
            "|| '/' || CcdTCnt From CstCode Where CcdKey=77");
    }
    static qint32 ledgerRows() { return number(MainCn, "Select count(*) From CstWnjg"); }
    static QString ledger(const char *column, qint32 chtNo = 1)
    {
        // The number is the ledger row's own, which starts at 1 for a customer and day; it is not
        // the receipt number.
        return text(
            MainCn, QLatin1String("Select ") + column + " From CstWnjg Where CwjChtNo=?", {chtNo});
    }
    static qint32 stampedKey(const QSqlDatabase &db, const QString &table)
    {
        // A receipt without a customer may hold null, which is read as 0 here.
        return number(db, "Select Coalesce(PctCstKey, 0) From " + table + " Where PctChtNo=7");
    }
};

// Amounts come back as "4000" or "4000.0000" depending on the engine.
QString whole(const QString &amounts)
{
    // Each part goes through a double, so "4000.0000" becomes "4000". QString::number keeps six
    // significant digits by default, so whole amounts from a million up could come out rounded and
    // in exponent form.
    QStringList parts = amounts.split('/');
    for (QString &part : parts)
        part = QString::number(part.toDouble());
    return parts.join('/');
}

TEST_P(PointsPosting, PostsOnLine)
{
    // Adds 3000 and 30 to both pairs: 5000/200 becomes 8000/230 and 1000/50 becomes 4000/80.
    ASSERT_TRUE(DbCstJumsuAdd("20240115", 7, customer, 3000, 30));

    EXPECT_EQ(whole(customerTotals()), "8000/230/4000/80/4"); // visits untouched
    EXPECT_EQ(stampedKey(MainCn, "PanChit"), 77);
    EXPECT_EQ(stampedKey(PosCn, "PanChitCs"), 77);
    // The record in memory must show the new balances too, without another read by the caller.
    EXPECT_EQ(gCstCode.CcdPanme, Money::fromInt(4000));
    EXPECT_EQ(gCstCode.CcdJumsu, Money::fromInt(80));

    ASSERT_EQ(ledgerRows(), 1);
    // Balance before, change and balance after: 1000 + 3000 = 4000 and 50 + 30 = 80.
    EXPECT_EQ(whole(ledger("CwjYPanme || '/' || CwjYJumsu || '/' || CwjPanme || '/' || CwjJumsu "
                           "|| '/' || CwjNPanme || '/' || CwjNJumsu || '/' || CwjRPanme")),
        "1000/50/3000/30/4000/80/0");
    // The ledger row is dated by the receipt, not by the day of the posting.
    EXPECT_EQ(ledger("CwjYear || '/' || CwjMon || '/' || CwjDay || '/' || CwjDate"),
        "2024/1/15/20240115");
    EXPECT_EQ(ledger("CwjGods"), "고객점수추가(영수증:7)");
    EXPECT_EQ(ledger("CwjPsn"), "cashier1(홍길동)");
    EXPECT_EQ(ledger("CwjBigo"), "Pos(2)");
    EXPECT_EQ(ledger("CwjWrtDate || '/' || CwjWrtTime"), "20240120/101500");
    EXPECT_EQ(
        ledger("CwjSss1 || '/' || CwjSss2 || '/' || CwjSss3 || '/' || CwjSss4 || '/' || CwjSss5"),
        "1/0/0/0/0");
}

TEST_P(PointsPosting, LedgerNumbersRunPerCustomerAndDay)
{
    exec(MainCn, "Insert into CstCode (CcdKey, CcdNo, CcdName) Values (78, 1078, 'Lee')");
    struct Step
    {
        const char *date;
        qint32 chtNo;
        qint32 key;
        qint32 expected;
    };
    // Receipt 7 is posted twice for customer 77 on the 15th and gets numbers 1 and 3, with receipt
    // 8 between them. Another date or another customer starts again at 1.
    const QList<Step> steps {{"20240115", 7, 77, 1}, {"20240115", 8, 77, 2}, {"20240115", 7, 77, 3},
        {"20240116", 7, 77, 1}, {"20240115", 7, 78, 1}};
    for (const Step &step : steps) {
        ASSERT_TRUE(DbCstJumsuAdd(step.date, step.chtNo, Money::fromInt(step.key), 10, 1));
        EXPECT_EQ(gCstWnjg.CwjChtNo, step.expected) << step.date << " " << step.key;
    }
    EXPECT_EQ(ledgerRows(), steps.size());
}

// Nothing of a refused posting remains, and no transaction is left open.
TEST_P(PointsPosting, RefusedPostingChangesNothing)
{
    struct Case
    {
        const char *name;
        qint32 key;
        qint32 line; // OnOffLineSel while it runs
    };
    // The first case has a valid customer but the on-line flag at 2; the second is on-line with a
    // key that has no customer row.
    const Case cases[] = {{"on-line flag changed", 77, 2}, {"customer missing", 99, 1}};
    for (const Case &c : cases) {
        OnOffLineSel = c.line;
        EXPECT_FALSE(DbCstJumsuAdd("20240115", 7, Money::fromInt(c.key), 3000, 30)) << c.name;
        // Put back before the checks, so the next case starts on-line.
        OnOffLineSel = 1;
        EXPECT_EQ(whole(customerTotals()), "5000/200/1000/50/4") << c.name;
        EXPECT_EQ(stampedKey(MainCn, "PanChit"), 0) << c.name;
        EXPECT_EQ(stampedKey(PosCn, "PanChitCs"), 0) << c.name;
        EXPECT_EQ(ledgerRows(), 0) << c.name;
        QSqlDatabase main = MainCn;
        QSqlDatabase local = PosCn;
        ASSERT_TRUE(main.transaction()) << c.name;
        ASSERT_TRUE(local.transaction()) << c.name;
        // Ends the trial transactions, which would otherwise still be open in the next case.
        main.rollback();
        local.rollback();
    }
}

TEST_P(PointsPosting, NegativeAmountsSubtract)
{
    // 5000 - 400 = 4600 and 200 - 20 = 180 in the totals, 1000 - 400 = 600 and 50 - 20 = 30 in the
    // balances.
    ASSERT_TRUE(DbCstJumsuAdd("20240115", 7, customer, -400, -20));
    EXPECT_EQ(whole(customerTotals()), "4600/180/600/30/4");
    EXPECT_EQ(
        whole(ledger("CwjYPanme || '/' || CwjYJumsu || '/' || CwjNPanme || '/' || CwjNJumsu")),
        "1000/50/600/30");
}

TEST_P(PointsPosting, LongNamesAreCutBeforeTheBrackets)
{
    // Twelve letters are cut to ten and six syllables to five, each part before the brackets are
    // added, so the closing bracket survives.
    LogID = "abcdefghijkl";
    PcdName = "가나다라마바";
    ASSERT_TRUE(DbCstJumsuAdd("20240115", 7, customer, 1, 1));
    EXPECT_EQ(ledger("CwjPsn"), "abcdefghij(가나다라마)");
}

// The one-time credit: a slip already credited, or not on the main database, is refused
// at the write and nothing of it remains.
TEST_P(PointsPosting, OneTimeCreditIsRefusedTheSecondTime)
{
    ASSERT_TRUE(DbCstJumsuAddOnce("20240115", 7, customer, 3000, 30));
    EXPECT_EQ(whole(customerTotals()), "8000/230/4000/80/4");
    EXPECT_FALSE(DbCstJumsuAddOnce("20240115", 7, customer, 3000, 30));
    // Receipt 99 was never stored; unlike DbCstJumsuAdd, the one-time credit needs the receipt on
    // the main database.
    EXPECT_FALSE(DbCstJumsuAddOnce("20240115", 99, customer, 3000, 30));
    EXPECT_EQ(whole(customerTotals()), "8000/230/4000/80/4");
    EXPECT_EQ(ledgerRows(), 1);
}

// A receipt that is on neither database still posts the totals and the ledger row.
TEST_P(PointsPosting, ReceiptNotStoredStillPosts)
{
    ASSERT_TRUE(DbCstJumsuAdd("20240115", 99, customer, 3000, 30));
    EXPECT_EQ(whole(customerTotals()), "8000/230/4000/80/4");
    EXPECT_EQ(ledger("CwjGods"), "고객점수추가(영수증:99)");
}

TEST_P(PointsPosting, MonthlyTablesTakeTheReceiptsMonth)
{
    // The same receipt also stands in PanChit from SetUp, so the stamp shows which of the two
    // tables was used. January 2024 gives the suffix 2401.
    receipt("PanChit2401", 15, 7);
    MonthTableSel = 1;
    ASSERT_TRUE(DbCstJumsuAdd("20240115", 7, customer, 3000, 30));
    EXPECT_EQ(stampedKey(MainCn, "PanChit2401"), 77);
    EXPECT_EQ(stampedKey(MainCn, "PanChit"), 0);
}

ZEM_DB_ENGINES(PointsPosting);

} // namespace
