/*
 * Stores closings, staff and deposits as plain rows, then calls the readers and checks the global
 * records they fill. DbTemDataRead looks a closing up by date and number and leaves it in
 * gTemDataCs, with the row count in giTemDataCnt. The two other readers take their cashier from
 * LogPsnKey and write into gTemDataCsWork, so a test has to set that key before calling them. Most
 * globals are seeded with stale values first, so a reader that leaves a field unwritten is
 * noticed.
 */
#include "storedb.h"

#include "foundation/runstate.h"
#include "store/closingreaders.h"
#include "store/slipreaders.h"

namespace {

using ClosingReaders = StoreDbTest;

// A closing of January 2024 whose written date equals its own date: day 3 gives "20240103" in both
// TemDate and TemWrtDate.
TemDataRec closing(qint32 day, qint32 number, qint32 cashier, const QString &wrtTime)
{
    TemDataRec record;
    record.TemYear = 2024;
    record.TemMon = 1;
    record.TemDay = day;
    record.TemDate = QString::asprintf("202401%02d", day);
    record.TemChtNo = number;
    record.TemPsnKey = Money::fromInt(cashier);
    record.TemWrtDate = record.TemDate;
    record.TemWrtTime = wrtTime;
    return record;
}

TEST_P(ClosingReaders, ClosingIsReadWholeWithItsCashier)
{
    TemDataRec stored;
    // Must come before the assignments below, which replace some of the filled values with ones
    // the lookup and the staff row depend on.
    fillColumns(stored);
    stored.TemDate = "20240301";
    stored.TemPsnKey = Money::fromInt(11);
    stored.TemText1 = QStringLiteral("비씨카드 1건\n국민카드 2건 'quoted'");
    stored.TemMnyNowGum = Money::fromRaw(-15000); // -1.5
    insert("TemDataCs", stored);
    insertStaff(11, 5, "Cashier");
    // A leftover name, so that the check below proves the reader replaced it.
    gTemDataCs.PsnName = "earlier";

    ASSERT_TRUE(DbTemDataRead(stored.TemYear, stored.TemMon, stored.TemDay, stored.TemChtNo));

    EXPECT_EQ(giTemDataCnt, 1);
    // Set after the insert because number and name come from the staff row of key 11, not from the
    // closing.
    stored.PsnNo = 5;
    stored.PsnName = "Cashier";
    expectSameFields(gTemDataCs, stored);
}

TEST_P(ClosingReaders, ClosingOfAnUnknownCashierOrNoClosingAtAll)
{
    // Cashier 99 has no staff row: the closing must still be found, with number 0 and an empty
    // name.
    insert("TemDataCs", closing(2, 1, 99, "100000"));
    ASSERT_TRUE(DbTemDataRead(2024, 1, 2, 1));
    EXPECT_EQ(giTemDataCnt, 1);
    EXPECT_EQ(gTemDataCs.PsnNo, 0);
    EXPECT_EQ(gTemDataCs.PsnName, "");

    // A closing that does not exist is no failure: the call returns true, and giTemDataCnt is what
    // tells the two cases apart.
    ASSERT_TRUE(DbTemDataRead(2024, 1, 2, 2));
    EXPECT_EQ(giTemDataCnt, 0);
    EXPECT_EQ(gTemDataCs.TemChtNo, 1); // left as it was
}

TEST_P(ClosingReaders, PeriodStartsAtTheCashiersLatestClosing)
{
    LogPsnKey = Money::fromInt(11);
    // With no closing stored yet the start must become all zeros, not keep this text.
    gTemDataCsWork.TemStDate = "junk";
    ASSERT_TRUE(DbTemLastWrtRead());
    EXPECT_EQ(gTemDataCsWork.TemStDate, "00000000");
    EXPECT_EQ(gTemDataCsWork.TemStTime, "000000");

    insert("TemDataCs", closing(2, 1, 11, "090000"));
    // The latest time of day, but on an earlier date: choosing by time alone would give 235900
    // instead of 080000.
    insert("TemDataCs", closing(2, 2, 11, "235900"));
    insert("TemDataCs", closing(3, 1, 11, "080000")); // latest by date and number
    insert("TemDataCs", closing(4, 1, 12, "070000")); // another cashier
    ASSERT_TRUE(DbTemLastWrtRead());
    EXPECT_EQ(gTemDataCsWork.TemStDate, "20240103");
    EXPECT_EQ(gTemDataCsWork.TemStTime, "080000");
}

TEST_P(ClosingReaders, OpenDepositsGoIntoTheClosing)
{
    LogPsnKey = Money::fromInt(11);
    const struct
    {
        qint32 deposits;
        qint32 total;
        // For seven deposits the total is 1000 + 2000 + ... + 7000 = 28000, and the part beyond
        // the fifth is 6000 + 7000 = 13000.
        qint32 beyondFive;
    } cases[] = {{7, 28000, 13000}, {5, 15000, 0}, {0, 0, 0}};
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.deposits);
        // The cases reuse the same dates and numbers, so the rows of the previous one must go
        // first.
        exec("Delete From TemDepsCs");
        for (qint32 n = 1; n <= testCase.deposits; ++n) {
            TemDepsCsRec deposit;
            deposit.Year = 2024;
            deposit.Mon = 1;
            deposit.Day = n <= 3 ? 5 : 6; // two days, numbered within each
            deposit.Date = QString::asprintf("202401%02d", deposit.Day);
            // The fourth deposit is number 1 of day 6, so ordering by number without the date
            // would put it among those of day 5.
            deposit.ChtNo = n <= 3 ? n : n - 3;
            deposit.PsnKey = Money::fromInt(11);
            deposit.Gum = Money::fromInt(n * 1000);
            deposit.WrtTime = QString::asprintf("1000%02d", n);
            insert("TemDepsCs", deposit);
        }
        // Left out: a settled deposit and another cashier's.
        TemDepsCsRec settled;
        settled.Year = 2024;
        settled.Mon = 1;
        settled.Day = 1;
        settled.Date = "20240101";
        settled.ChtNo = 1;
        settled.PsnKey = Money::fromInt(11);
        settled.Gum = Money::fromInt(50000);
        settled.Sss3 = 1;
        insert("TemDepsCs", settled);
        // Takes over the date and the 50000, so it needs its own number; being unsettled, it is
        // kept out by its cashier alone.
        TemDepsCsRec other = settled;
        other.ChtNo = 2;
        other.Sss3 = 0;
        other.PsnKey = Money::fromInt(12);
        insert("TemDepsCs", other);
        // Puts values in all deposit slots, so that slots without a deposit must be emptied by the
        // reader.
        fillColumns(gTemDataCsWork);

        ASSERT_TRUE(DbTemDepsOpenRead());

        EXPECT_EQ(gTemDataCsWork.TemMnyDpsGum, Money::fromInt(testCase.total));
        EXPECT_EQ(gTemDataCsWork.TemMnyDpsxGum, Money::fromInt(testCase.beyondFive));
        const Money firstFive[] = {gTemDataCsWork.TemMnyDps1Gum, gTemDataCsWork.TemMnyDps2Gum,
            gTemDataCsWork.TemMnyDps3Gum, gTemDataCsWork.TemMnyDps4Gum,
            gTemDataCsWork.TemMnyDps5Gum};
        for (qint32 n = 1; n <= 5; ++n) {
            const bool held = n <= testCase.deposits;
            EXPECT_EQ(firstFive[n - 1], Money::fromInt(held ? n * 1000 : 0)) << n;
        }
        // Slot 4 holds the first deposit of day 6, hence number 1 and not 4.
        EXPECT_EQ(gTemDataCsWork.TemMnyDps4ChtNo, testCase.deposits >= 4 ? 1 : 0);
        EXPECT_EQ(gTemDataCsWork.TemMnyDps4WrtDate, testCase.deposits >= 4 ? "20240106" : "");
        EXPECT_EQ(gTemDataCsWork.TemMnyDps5WrtTime, testCase.deposits >= 5 ? "100005" : "");
        EXPECT_EQ(gTemDataCsWork.TemCnt, 8); // nothing but the deposit fields changes
    }
}

ZEM_DB_ENGINES(ClosingReaders);

} // namespace
