/*
 * Checks that a day's closing is numbered, written to the plain table and read back unchanged. The
 * writer takes its fields from one global record and stores the chosen number there, while reading
 * fills a second global record. The tests fill the first, insert, and then compare numbers, row
 * counts or both records.
 */
#include "records/salestables.h"
#include "records/temdatawriter.h"

#include "salesdb.h"

using namespace zemtest;

namespace {

void fillClosing(qint32 day, qint32 posNo)
{
    // Replaces the whole record, so the number and all fields not named here fall back to their
    // defaults. The apostrophe and the Korean text would show a value that is not passed on
    // intact.
    gTemDataW = {.TemYear = 2024,
        .TemMon = 3,
        .TemDay = day,
        .TemDate = dayOfMarch(day),
        .TemPosNo = posNo,
        .TemPsnKey = Money::fromInt(2403051234),
        .TemCnt = 3,
        .TemHab = Money::fromInt(45500),
        .TemText1 = "비씨 O'Card 10,000",
        .TemBigo = "ab",
        .TemStDate = "00000000",
        .TemWrtDate = dayOfMarch(day),
        .TemWrtTime = "211500"};
}

class TemDataTest : public SalesDbTest
{
};
ZEM_DB_ENGINES(TemDataTest);

TEST_P(TemDataTest, ClosingsTakeTheNextNumberOfTheirDayNeverMonthly)
{
    // Monthly tables are on (fixture): closings still go to the plain table.
    const struct
    {
        qint32 day;
        qint32 posNo;
        qint32 number;
    } steps[] {{5, 1, 1}, {5, 2, 2}, {6, 1, 1}};
    for (const auto &step : steps) {
        fillClosing(step.day, step.posNo);
        ASSERT_TRUE(InsertTemData());
        EXPECT_EQ(gTemDataW.TemChtNo, step.number);
    }
    // Leaves day 5 with numbers 1 and 5. The next is 6, one above the largest, and neither the gap
    // at 2 nor the count of rows plus one.
    DbFixture::exec(MainCn, {"Update TemData Set TemChtNo=5 Where TemDay=5 And TemChtNo=2"});
    fillClosing(5, 3);
    ASSERT_TRUE(InsertTemData());
    EXPECT_EQ(gTemDataW.TemChtNo, 6);
    EXPECT_EQ(rowCount(MainCn, "TemData"), 4);
    EXPECT_EQ(zem::salesTable("TemData", 0, 2024, 3), QStringLiteral("TemData"));
}

TEST_P(TemDataTest, ClosingDatedZeroIsNotWritten)
{
    fillClosing(0, 1);
    // Day 0 is skipped without an error: the insert reports success, yet no row appears.
    ASSERT_TRUE(InsertTemData());
    EXPECT_EQ(rowCount(MainCn, "TemData"), 0);
}

TEST_P(TemDataTest, ClosingReadsBackTrimmedWithNullsAsZero)
{
    fillClosing(5, 1);
    ASSERT_TRUE(InsertTemData());
    DbFixture::exec(MainCn, {"Update TemData Set TemMnyNowGum=NULL, TemText5=NULL"});
    gTemDataR.PsnNo = 12;
    gTemDataR.PsnName = QStringLiteral("캐셔");
    ClearTemData();
    EXPECT_EQ(gTemDataR.PsnNo, 12); // the joined fields stay
    EXPECT_EQ(gTemDataR.PsnName, QStringLiteral("캐셔"));

    QSqlQuery query = zem::newQuery(MainCn);
    ASSERT_TRUE(query.exec("Select * From TemData"));
    ASSERT_TRUE(query.next());
    // A value other than zero, so that the zero expected below must come from reading the NULL.
    gTemDataR.TemMnyNowGum = Money::fromInt(1);
    ASSERT_TRUE(ReadTemData(query));
    // Also covers TemText5: its NULL has to read back as equal to the unset text in the written
    // record.
    EXPECT_EQ(zem::recordValues(gTemDataR), zem::recordValues(gTemDataW));
    EXPECT_EQ(gTemDataR.TemBigo, QStringLiteral("ab")); // char(30) without its padding
    EXPECT_EQ(gTemDataR.TemMnyNowGum, Money());
    // The query selects no such column, so the read must leave the joined name as it was.
    EXPECT_EQ(gTemDataR.PsnName, QStringLiteral("캐셔"));
}

} // namespace
