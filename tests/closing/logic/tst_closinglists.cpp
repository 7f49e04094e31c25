/*
 * Checks the two lists read for a cashier: the deposits still open and the closings of one day.
 * Each test inserts rows through the fixture's helpers, among them rows that must be filtered out,
 * then reads the list and compares order and fields. The last two tests separate an empty result,
 * which is a success with no rows, from a read the database refuses.
 */
#include "storedb.h"
#include "support/testsupport.h"

#include "closing/logic/closinglists.h"
#include "records/temdata.h"

namespace {

constexpr qint32 listed = 11; // the cashier whose lists are read

class ClosingLists : public StoreDbTest
{
protected:
    void SetUp() override
    {
        StoreDbTest::SetUp();
        // A skip or fatal failure in the base set-up merely returns from that function, so it has
        // to be asked for here before the database is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The name is stored with a trailing blank so that the lists can show they trim it.
        insertStaff(listed, 7, "김계산 ");
    }

    void deposit(qint32 day, qint32 number, qint32 gum, qint32 who = listed, qint32 sss3 = 0)
    {
        TemDepsCsRec d;
        d.Year = 2024;
        d.Mon = 1;
        d.Day = day;
        d.Date = QString::asprintf("202401%02d", day);
        d.ChtNo = number;
        d.PsnKey = Money::fromInt(who);
        d.Gum = Money::fromInt(gum);
        d.WrtDate = d.Date;
        // The number becomes the seconds, so a time such as 110004 tells which deposit a row came
        // from.
        d.WrtTime = QString::asprintf("1100%02d", number);
        d.Sss3 = sss3;
        insert("TemDepsCs", d);
    }

    void closing(qint32 day, qint32 number, qint32 hab, qint32 who = listed)
    {
        TemDataRec r;
        r.TemYear = 2024;
        r.TemMon = 1;
        r.TemDay = day;
        r.TemDate = QString::asprintf("202401%02d", day);
        r.TemChtNo = number;
        r.TemPsnKey = Money::fromInt(who);
        r.TemHab = Money::fromInt(hab);
        r.TemStDate = "20240101";
        r.TemStTime = "090000";
        r.TemWrtDate = r.TemDate;
        r.TemWrtTime = QString::asprintf("2000%02d", number);
        insert("TemDataCs", r);
    }
};

// Only the listed's deposits that no closing settled, oldest first, with the listed's
// number and trimmed name.
TEST_P(ClosingLists, OpenDepositsOfTheCashier)
{
    // Inserted with the later day first, so the expected order 9th, then 10th cannot come from the
    // insertion order.
    deposit(10, 2, 500);
    deposit(9, 4, 300);
    deposit(9, 1, 100, listed, 1); // settled
    deposit(9, 3, 700, listed + 1);
    QList<zem::DepositListRow> rows;
    ASSERT_TRUE(zem::readOpenDeposits(Money::fromInt(listed), rows));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows.at(0).chtNo, 4);
    EXPECT_EQ(rows.at(0).amount, Money::fromInt(300));
    EXPECT_EQ(rows.at(0).wrtDate, "20240109");
    EXPECT_EQ(rows.at(0).wrtTime, "110004");
    EXPECT_EQ(rows.at(0).staffNo, 7);
    EXPECT_EQ(rows.at(0).staffName, "김계산");
    EXPECT_EQ(rows.at(1).chtNo, 2);
    EXPECT_EQ(rows.at(1).amount, Money::fromInt(500));
}

// The listed's closings of the day asked, by number.
TEST_P(ClosingLists, ClosingsOfTheDay)
{
    // Number 2 goes in before number 1 to make the sorting visible; the other two rows differ in
    // day or in cashier and must stay out.
    closing(10, 2, 9000);
    closing(10, 1, 4000);
    closing(9, 3, 1000);
    closing(10, 4, 2000, listed + 1);
    QList<zem::ClosingListRow> rows;
    ASSERT_TRUE(zem::readDayClosings(Money::fromInt(listed), 2024, 1, 10, rows));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows.at(0).chtNo, 1);
    EXPECT_EQ(rows.at(0).total, Money::fromInt(4000));
    EXPECT_EQ(rows.at(0).startDate, "20240101");
    EXPECT_EQ(rows.at(0).startTime, "090000");
    EXPECT_EQ(rows.at(0).wrtDate, "20240110");
    EXPECT_EQ(rows.at(0).wrtTime, "200001");
    EXPECT_EQ(rows.at(0).staffNo, 7);
    EXPECT_EQ(rows.at(0).staffName, "김계산");
    EXPECT_EQ(rows.at(0).date, "20240110");
    EXPECT_EQ(rows.at(1).chtNo, 2);
}

TEST_P(ClosingLists, NothingToListIsNoRows)
{
    // The list starts with one row in it, so its being empty afterwards shows that the read clears
    // what the caller passed in.
    QList<zem::DepositListRow> deposits {zem::DepositListRow {}};
    EXPECT_TRUE(zem::readOpenDeposits(Money::fromInt(listed), deposits));
    EXPECT_TRUE(deposits.isEmpty());
    QList<zem::ClosingListRow> closings {zem::ClosingListRow {}};
    EXPECT_TRUE(zem::readDayClosings(Money::fromInt(listed), 2024, 1, 10, closings));
    EXPECT_TRUE(closings.isEmpty());
}

TEST_P(ClosingLists, RefusedReadIsReported)
{
    // Without the tables the queries fail, and the result must be false, not an empty list that
    // would look like nothing to settle.
    exec("Drop Table TemDepsCs");
    exec("Drop Table TemDataCs");
    QList<zem::DepositListRow> deposits;
    EXPECT_FALSE(zem::readOpenDeposits(Money::fromInt(listed), deposits));
    QList<zem::ClosingListRow> closings;
    EXPECT_FALSE(zem::readDayClosings(Money::fromInt(listed), 2024, 1, 10, closings));
}

ZEM_DB_ENGINES(ClosingLists);

} // namespace
