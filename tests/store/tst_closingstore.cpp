/*
 * Checks how closings and deposits get their numbers, running one set of tests over both kinds
 * through a table of function pointers. Each store function fills the global record its insert
 * works on, calls the insert and reads back the number the insert put there. Numbers run per day
 * across cashiers and depend on what is stored, so a rolled back number is given out again. The
 * last test writes a closing with all columns filled and reads it back.
 */
#include "slipwritetest.h"

#include "foundation/connections.h"
#include "store/closingreaders.h"
#include "store/closingstore.h"

#include <QList>

using namespace slipwritetest;

namespace {

// A closing and a deposit stored the same way: fill the date, insert, read the number.
struct Record
{
    const char *name;
    const char *table;
    // Returns the number given and reports the insert's own result through stored.
    qint32 (*store)(qint32 day, qint32 cashier, bool *stored);
};

// Clears rec, dates it 2024-01-<day> for that cashier and inserts it; returns its number.
template<auto Year, auto Mon, auto Day, auto Date, auto PsnKey, auto ChtNo, class Rec>
qint32 storeRecord(Rec &rec, bool (*insert)(), qint32 day, qint32 cashier, bool *stored)
{
    // The record is a global shared by all calls; without the reset, the number of the previous
    // insert could be returned as the new one.
    rec = Rec {};
    rec.*Year = 2024;
    rec.*Mon = 1;
    rec.*Day = day;
    rec.*Date = QString::asprintf("202401%02d", day);
    rec.*PsnKey = Money::fromInt(cashier);
    *stored = insert();
    // Read after the insert, which writes the number it chose into the record.
    return rec.*ChtNo;
}

qint32 storeClosing(qint32 day, qint32 cashier, bool *stored)
{
    using R = TemDataRec;
    return storeRecord<&R::TemYear, &R::TemMon, &R::TemDay, &R::TemDate, &R::TemPsnKey,
        &R::TemChtNo>(gTemDataCs, DbTemDataInsert, day, cashier, stored);
}

qint32 storeDeposit(qint32 day, qint32 cashier, bool *stored)
{
    using R = TemDepsCsRec;
    return storeRecord<&R::Year, &R::Mon, &R::Day, &R::Date, &R::PsnKey, &R::ChtNo>(
        gTemDepsCs, DbTemDepsInsert, day, cashier, stored);
}

class ClosingNumbers : public LocalTest, public ::testing::WithParamInterface<Record>
{
protected:
    qint32 store(qint32 day, qint32 cashier)
    {
        bool stored = false;
        const qint32 no = GetParam().store(day, cashier, &stored);
        EXPECT_TRUE(stored);
        return no;
    }
    qint32 rows()
    {
        return number(PosCn, QLatin1String("Select count(*) From ") + GetParam().table);
    }
};

TEST_P(ClosingNumbers, RunPerDayOverEveryCashier)
{
    struct Step
    {
        qint32 day;
        qint32 cashier;
        qint32 expected;
    };
    // Day 15 counts 1, 2, 3 across cashiers, day 16 starts at 1 again, and the last step goes on
    // with 4, so a day in between does not disturb the count.
    const QList<Step> steps {{15, 1, 1}, {15, 2, 2}, {15, 1, 3}, {16, 2, 1}, {15, 3, 4}};
    for (const Step &step : steps)
        EXPECT_EQ(store(step.day, step.cashier), step.expected) << step.day << "/" << step.cashier;
    EXPECT_EQ(rows(), steps.size());
}

TEST_P(ClosingNumbers, DayZeroIsNumberedButNotStored)
{
    store(15, 1);
    // The insert reports success and gives number 1, yet the row count stays at the one row of day
    // 15.
    EXPECT_EQ(store(0, 1), 1);
    EXPECT_EQ(rows(), 1);
}

// The closing window repeats its whole write when the on-line state changed meanwhile.
TEST_P(ClosingNumbers, RepeatedWriteKeepsTheFirstNumber)
{
    store(15, 1);
    // QSqlDatabase is a handle: the copy works on the same connection the inserts use, so its
    // transaction covers them.
    QSqlDatabase local = PosCn;
    ASSERT_TRUE(local.transaction());
    // Gets number 2 after the stored row; the rollback removes that row, so the repeat finds the
    // same state and gets 2 again.
    const qint32 first = store(15, 2);
    local.rollback();
    ASSERT_TRUE(local.transaction());
    EXPECT_EQ(store(15, 2), first);
    ASSERT_TRUE(local.commit());
    EXPECT_EQ(rows(), 2);
}

// The record's name becomes part of the test name, so it may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Records, ClosingNumbers,
    ::testing::Values(Record {"Closing", "TemDataCs", storeClosing},
        Record {"Deposit", "TemDepsCs", storeDeposit}),
    [](const auto &info) { return std::string(info.param.name); });

using ClosingStore = LocalTest;

TEST_F(ClosingStore, ClosingKeepsEveryColumn)
{
    TemDataRec closing;
    fillEveryColumn(closing, 0);
    closing.TemYear = 2024;
    closing.TemMon = 1;
    closing.TemDay = 15;
    closing.TemDate = "20240115";
    closing.TemText1 = QString(42 * 3, QLatin1Char('x')); // blocks of 42-byte rows
    gTemDataCs = closing;
    ASSERT_TRUE(DbTemDataInsert());
    // The insert gives the first number of that day, which replaces the filled value in the
    // expected record.
    closing.TemChtNo = 1;
    // Without this the comparison could pass on what the insert left in gTemDataCs.
    TemDataCsClear();
    ASSERT_TRUE(DbTemDataRead(2024, 1, 15, 1));
    expectSameColumns(gTemDataCs, closing);
}

} // namespace
