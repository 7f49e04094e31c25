/*
 * Checks how sale slips, their goods lines and money slips are written to the local database:
 * which number each gets, which records are skipped, and whether all columns come back. The tests
 * fill the global records gPanChitCs, gPanGodsCs and gPanMoneyCs; the writers take their data from
 * there and put the chosen number back. The head is inserted before its lines, since its number
 * can still move and the lines take it over. Results are checked by SQL on PosCn or by reading the
 * slip back into the globals.
 */
#include "slipwritetest.h"

#include "foundation/connections.h"
#include "store/chitwrite.h"
#include "store/slipreaders.h"

#include <QList>

using namespace slipwritetest;

namespace {

class ChitWrite : public LocalTest
{
protected:
    // A stored sale slip of 2024-01-15 with that number.
    void storeSlip(qint32 chtNo, qint32 year = 2024, qint32 month = 1, qint32 day = 15)
    {
        // This overwrites the global head, so a test stores its other slips before it fills the
        // head under test. The number is checked afterwards because the insert moves a taken
        // number up instead of failing.
        gPanChitCs = head(year, month, day, chtNo);
        ASSERT_TRUE(DbPanChitInsert(0));
        ASSERT_EQ(gPanChitCs.ChtNo, chtNo);
    }
    static qint32 saleRows(const QString &where = {}, const QVariantList &values = {})
    {
        return number(PosCn, "Select count(*) From PanChitCs " + where, values);
    }
};

struct FreeNumberCase
{
    const char *name;
    QList<qint32> taken; // numbers stored on 2024-01-15 beforehand
    qint32 start;
    qint32 expected;
};

// ChitWrite is a plain fixture without a parameter, so the case is added through
// WithParamInterface.
class FreeNumber : public ChitWrite, public ::testing::WithParamInterface<FreeNumberCase>
{
};

TEST_P(FreeNumber, SearchesUpwardFromTheGivenNumber)
{
    const FreeNumberCase &c = GetParam();
    for (qint32 taken : c.taken)
        storeSlip(taken);
    storeSlip(c.start, 2024, 1, 16); // another day never counts

    gPanChitCs = head(2024, 1, 15, c.start);
    ASSERT_TRUE(DbPanChitFreeNo());
    EXPECT_EQ(gPanChitCs.ChtNo, c.expected);
}

// The search stops at the first free number at or above the start. With 5 and 7 taken, 5 leads to
// 6; with 3 and 5 taken it is also 6, as the free 4 lies below the start.
INSTANTIATE_TEST_SUITE_P(Cases, FreeNumber,
    ::testing::Values(FreeNumberCase {"Free", {}, 5, 5}, FreeNumberCase {"TakenOnce", {5}, 5, 6},
        FreeNumberCase {"TakenTwice", {5, 6}, 5, 7},
        FreeNumberCase {"ThreeInARow", {5, 6, 7}, 5, 8},
        FreeNumberCase {"GapBelowNeverUsed", {3, 5}, 5, 6},
        FreeNumberCase {"GapAboveTaken", {5, 7}, 5, 6}),
    [](const auto &info) { return std::string(info.param.name); });

// The sale save's order: money slip, head (which may move up), lines, then the link.
TEST_F(ChitWrite, BaseTakenTwiceMovesHeadLinesAndMoneySlipLinkTwoUp)
{
    storeSlip(40);
    storeSlip(41);

    gPanMoneyCs.Year = 2024;
    gPanMoneyCs.Mon = 1;
    gPanMoneyCs.Day = 15;
    gPanMoneyCs.Date = "20240115";
    gPanMoneyCs.Money = Money::fromInt(5000);
    gPanChitCs = head(2024, 1, 15, 40);
    PanGodsCsClear();
    gPanGodsCs[1] = line(gPanChitCs, 1);
    gPanGodsCs[2] = line(gPanChitCs, 2);
    ASSERT_TRUE(DbPanMoneyInsert());
    ASSERT_TRUE(DbPanChitInsert(0));
    ASSERT_TRUE(DbPanGodsInsert(0));
    // The link comes last because it needs both final numbers: the one DbPanMoneyInsert gave the
    // money slip and the head's 42. Made before the head insert, it would point to 40, which is
    // another slip.
    ASSERT_TRUE(DbPanMoneyChitLink("20240115", gPanMoneyCs.No, gPanChitCs.Date, gPanChitCs.ChtNo));

    EXPECT_EQ(gPanChitCs.ChtNo, 42);
    // Slots count from 1, and the new number is in the empty ones too, though only two lines
    // become rows.
    for (int slot = 1; slot <= ChitLineSlots; ++slot)
        ASSERT_EQ(gPanGodsCs[slot].ChtNo, 42) << slot;
    EXPECT_EQ(saleRows("Where PctChtNo=42"), 1);
    EXPECT_EQ(number(PosCn, "Select count(*) From PanGodsCs Where PcgChtNo=42"), 2);
    // Counting without a filter shows that no line was stored under the old number.
    EXPECT_EQ(number(PosCn, "Select count(*) From PanGodsCs"), 2);
    EXPECT_EQ(number(PosCn, "Select PmoChtNo From PanMoneyCs Where PmoNo=1"), 42);
    EXPECT_EQ(text(PosCn, "Select PmoChtDate From PanMoneyCs Where PmoNo=1"), "20240115");
}

struct LineCase
{
    const char *name;
    qint32 force;
    bool dated;
    bool hasGoods;
    bool written;
};

class LineTest : public ChitWrite, public ::testing::WithParamInterface<LineCase>
{
};

// Normal lines are told by their own date, the recovery slip's by their goods key.
TEST_P(LineTest, SlotIsWrittenByItsTest)
{
    const LineCase &c = GetParam();
    // A recovery slip has a head with zero date and number, so a forced case uses zeros
    // throughout.
    gPanChitCs = head(c.force ? 0 : 2024, c.force ? 0 : 1, c.force ? 0 : 15, 0);
    ASSERT_TRUE(DbPanChitInsert(c.force));
    // Only slot 3 is filled, so the table ends with one row or none. The line's date is chosen
    // apart from the head's, which shows that the line itself decides: dated without goods is
    // written normally but skipped when forced.
    gPanGodsCs[3] = c.dated ? line(head(2024, 1, 15), 3) : line(head(0, 0, 0), 3);
    if (!c.hasGoods)
        gPanGodsCs[3].GdsKey = Money();
    ASSERT_TRUE(DbPanGodsInsert(c.force));
    EXPECT_EQ(number(PosCn, "Select count(*) From PanGodsCs"), c.written ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, LineTest,
    ::testing::Values(LineCase {"NormalDatedWithoutGoods", 0, true, false, true},
        LineCase {"NormalGoodsWithoutDate", 0, false, true, false},
        LineCase {"NormalDatedWithGoods", 0, true, true, true},
        LineCase {"ForceGoodsWithoutDate", 1, false, true, true},
        LineCase {"ForceDatedWithoutGoods", 1, true, false, false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(ChitWrite, RecoverySlipIsWrittenWithDateAndNumberZero)
{
    gPanChitCs = head(0, 0, 0, 0);
    // The date text is emptied by hand, as the row is later looked up with PctDate=''.
    gPanChitCs.Date.clear();
    gPanChitCs.Card1 = Money::fromInt(12000);
    gPanChitCs.CmitNo1 = "30012345";
    gPanGodsCs[1] = line(head(0, 0, 0), 1);
    gPanGodsCs[1].Date.clear();

    ASSERT_TRUE(DbPanChitInsert(1));
    ASSERT_TRUE(DbPanGodsInsert(1));

    EXPECT_EQ(gPanChitCs.ChtNo, 0);
    EXPECT_EQ(
        saleRows("Where PctYear=0 And PctMon=0 And PctDay=0 And PctChtNo=0 And PctDate=''"), 1);
    EXPECT_EQ(number(PosCn, "Select count(*) From PanGodsCs Where PcgChtNo=0 And PcgYear=0"), 1);
    EXPECT_EQ(text(PosCn, "Select PctCmitNo1 From PanChitCs"), "30012345");
}

TEST_F(ChitWrite, UndatedHeadIsNotWrittenButStillNumbered)
{
    gPanChitCs = head(0, 0, 0, 0);
    ASSERT_TRUE(DbPanChitInsert(1)); // a recovery slip holds number 0 of date 0
    gPanChitCs = head(0, 0, 0, 0);
    ASSERT_TRUE(DbPanChitInsert(0));
    // Number 0 of the zero date is taken, so the search moves on to 1 although no row is added. A
    // changed number is therefore no proof that the slip was stored.
    EXPECT_EQ(gPanChitCs.ChtNo, 1);
    EXPECT_EQ(saleRows(), 1);
}

// A head of 2024-01-15 number 7 with every column set from seed.
ChitHead filledHead(int seed)
{
    ChitHead slip;
    fillEveryColumn(slip, seed);
    // The filling also overwrites the date and number, so the key is set again afterwards;
    // otherwise reading 2024-01-15 number 7 would not find the slip.
    const ChitHead key = head(2024, 1, 15, 7);
    slip.Year = key.Year;
    slip.Mon = key.Mon;
    slip.Day = key.Day;
    slip.Date = key.Date;
    slip.ChtNo = key.ChtNo;
    slip.Hab = Money::fromInt(-150);
    slip.Card1Msg1 = "it's"; // texts from a card reply may hold a quote
    return slip;
}

TEST_F(ChitWrite, InsertAndRewriteKeepEveryColumn)
{
    const ChitHead stored = filledHead(0);
    gPanChitCs = stored;
    ASSERT_TRUE(DbPanChitInsert(0));
    // The record is emptied first, so that the comparison sees what the database returned and not
    // what was left in memory.
    PanChitCsClear();
    ASSERT_TRUE(DbPanChitRead(2024, 1, 15, 7));
    expectSameColumns(gPanChitCs, stored);

    // Seed 3 moves the filled values on by three, the column at place 10 from 10 to 13, so a
    // column left out of the update would still show its old value.
    const ChitHead rewritten = filledHead(3);
    gPanChitCs = rewritten;
    ASSERT_TRUE(DbPanChitUpdate());
    PanChitCsClear();
    ASSERT_TRUE(DbPanChitRead(2024, 1, 15, 7));
    expectSameColumns(gPanChitCs, rewritten);
    EXPECT_EQ(saleRows(), 1);
}

TEST_F(ChitWrite, LinesKeepEveryColumnAndFractions)
{
    gPanChitCs = head(2024, 1, 15, 9);
    ChitLine stored;
    fillEveryColumn(stored, 0);
    const ChitLine dated = line(gPanChitCs, 4);
    stored.Year = dated.Year;
    stored.Mon = dated.Mon;
    stored.Day = dated.Day;
    stored.Date = dated.Date;
    stored.SeqNo = 4;
    stored.Su = Money::fromRaw(5000); // half a unit
    stored.Hab = Money::fromInt(-150);
    stored.Bigo.clear();
    // The slot has to match SeqNo 4, as the line is expected back in slot 4 after reading.
    gPanGodsCs[4] = stored;
    ASSERT_TRUE(DbPanChitInsert(0));
    ASSERT_TRUE(DbPanGodsInsert(0));

    // The insert replaces the line's filled number with the head's 9, so the expected copy is
    // changed to match.
    stored.ChtNo = 9;
    PanGodsCsClear();
    ASSERT_TRUE(DbPanGodsRead(2024, 1, 15, 9));
    expectSameColumns(gPanGodsCs[4], stored);
    EXPECT_EQ(text(PosCn, "Select PcgBigo From PanGodsCs"), "");
    // text() gives an empty string for NULL as well, so only this count shows that an empty note
    // is stored as '' and not as NULL.
    EXPECT_EQ(number(PosCn, "Select count(*) From PanGodsCs Where PcgBigo IS NULL"), 0);
}

TEST_F(ChitWrite, RewriteNeverCreatesASlip)
{
    for (const ChitHead &slip : {head(2024, 1, 15, 3), head(2024, 0, 15, 3)}) {
        gPanChitCs = slip;
        gPanChitCs.Hab = Money::fromInt(900);
        // True only means that no statement was refused, not that a slip was changed: neither head
        // has a stored row, and the second has month 0.
        EXPECT_TRUE(DbPanChitUpdate());
    }
    EXPECT_EQ(saleRows(), 0);
}

TEST_F(ChitWrite, RefusedStatementIsReported)
{
    gPanChitCs = head(2024, 1, 15, 1);
    gPanGodsCs[1] = line(gPanChitCs, 1);
    ASSERT_TRUE(DbPanChitInsert(0));
    ASSERT_TRUE(DbPanGodsInsert(0));
    EXPECT_FALSE(DbPanGodsInsert(0)); // the same line twice: duplicate key

    // Removing the table forces a statement error. Other tests are not affected, since each opens
    // its own databases.
    exec(PosCn, "Drop Table PanMoneyCs");
    gPanMoneyCs.Year = 2024;
    EXPECT_FALSE(DbPanMoneyInsert());
}

struct MoneyNumberCase
{
    const char *name;
    QList<qint32> stored; // money slips of 2024-01-15
    qint32 day; // of the new money slip
    qint32 expected;
    bool written;
};

class MoneyNumber : public ChitWrite, public ::testing::WithParamInterface<MoneyNumberCase>
{
};

TEST_P(MoneyNumber, LargestOfTheDayPlusOne)
{
    const MoneyNumberCase &c = GetParam();
    for (qint32 no : c.stored) {
        // Written by plain SQL because DbPanMoneyInsert picks its own number and could not leave
        // the gap between 1 and 3.
        exec(PosCn,
            "Insert into PanMoneyCs (PmoYear, PmoMon, PmoDay, PmoDate, PmoNo) "
            "Values (2024, 1, 15, '20240115', ?)",
            {no});
    }
    PanMoneyCsClear();
    gPanMoneyCs.Year = 2024;
    gPanMoneyCs.Mon = 1;
    gPanMoneyCs.Day = c.day;
    gPanMoneyCs.Date = QString::asprintf("202401%02d", c.day);
    ASSERT_TRUE(DbPanMoneyInsert());
    EXPECT_EQ(gPanMoneyCs.No, c.expected);
    // The day belongs in the filter: in NextDayStartsAgain number 1 exists on the 15th as well as
    // on the 16th.
    EXPECT_EQ(number(PosCn, "Select count(*) From PanMoneyCs Where PmoNo=? And PmoDay=?",
                  {c.expected, c.day}),
        c.written ? 1 : 0);
}

// Unlike slip numbers, money slips never fill a gap: after 1 and 3 comes 4, not 2. Day 0 still
// receives number 1 but leaves no row.
INSTANTIATE_TEST_SUITE_P(Cases, MoneyNumber,
    ::testing::Values(MoneyNumberCase {"FirstOfDay", {}, 15, 1, true},
        MoneyNumberCase {"AfterOneAndThree", {1, 3}, 15, 4, true},
        MoneyNumberCase {"NextDayStartsAgain", {1, 3}, 16, 1, true},
        MoneyNumberCase {"DayZeroNumberedNotStored", {}, 0, 1, false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(ChitWrite, CashReceiptMarkAndItsCancellation)
{
    storeSlip(5);
    ASSERT_TRUE(DbPanChitBillUpdate("20240115", 5, "20240116", 3, "D3"));
    EXPECT_EQ(number(PosCn, "Select PctMoneyBillNo From PanChitCs"), 3);
    EXPECT_EQ(text(PosCn, "Select PctMoneyBillDate From PanChitCs"), "20240116");
    EXPECT_EQ(text(PosCn, "Select PctDanNo3 From PanChitCs"), "D3");

    // Cancelling is the same call with an empty date and number 0, which puts both receipt columns
    // back to their blank values.
    ASSERT_TRUE(DbPanChitBillUpdate("20240115", 5, "", 0, "D3"));
    EXPECT_EQ(number(PosCn, "Select PctMoneyBillNo From PanChitCs"), 0);
    EXPECT_EQ(text(PosCn, "Select PctMoneyBillDate From PanChitCs"), "");
}

TEST_F(ChitWrite, ReturnAndReturnedSlipLinkEachOther)
{
    storeSlip(8, 2024, 1, 10); // the slip returned
    storeSlip(3, 2024, 1, 15); // the return slip
    ASSERT_TRUE(DbPanChitCrossLink("20240115", 3, "20240110", 8));
    ASSERT_TRUE(DbPanChitCrossLink("20240110", 8, "20240115", 3));

    // PctSss6 holds the partner's number and PctSss7 its date as a whole number, 20240110 for
    // example. Each call names the slip to mark first and its partner second, so linking both ways
    // takes two calls.
    const QString sql = "Select PctSss%1 From PanChitCs Where PctDay=?";
    EXPECT_EQ(number(PosCn, sql.arg(6), {15}), 8);
    EXPECT_EQ(number(PosCn, sql.arg(7), {15}), 20240110);
    EXPECT_EQ(number(PosCn, sql.arg(6), {10}), 3);
    EXPECT_EQ(number(PosCn, sql.arg(7), {10}), 20240115);
}

TEST_F(ChitWrite, LinksWithBadDatesChangeNothing)
{
    storeSlip(3);
    // The partner's date is stored as a number, so a text that is not eight digits is refused. A
    // short date for the slip itself only fails to match, and that still returns true.
    EXPECT_FALSE(DbPanChitCrossLink("20240115", 3, "", 8)); // no date to store
    EXPECT_FALSE(DbPanChitCrossLink("20240115", 3, "2024-1-1", 8));
    EXPECT_TRUE(DbPanChitCrossLink("202401", 3, "20240110", 8)); // matches no slip
    EXPECT_TRUE(DbPanChitBillUpdate("2024011", 3, "20240116", 3, "D3"));
    // The three columns are added up, so a link or receipt number left behind by one of the calls
    // would show as a sum other than 0.
    EXPECT_EQ(number(PosCn, "Select PctSss6 + PctSss7 + PctMoneyBillNo From PanChitCs"), 0);
}

} // namespace
