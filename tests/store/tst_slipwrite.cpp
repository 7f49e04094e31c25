/*
 * Stores slips through the writers and reads the tables back with SQL to check numbering, delete
 * marks and delivery marks. The head writer picks the next number of the day and leaves it in the
 * global head, and the lines are stored under that number, so the head has to be written before
 * its lines. Held, delivery and screen slips go through the same numbering tests by way of a table
 * of writers. Delivery marks are tested on the slips a delivery can be made from, which include
 * sales but not delivery slips.
 */
#include "slipwritetest.h"

#include "foundation/connections.h"
#include "store/chitwrite.h"
#include "store/deliverystore.h"
#include "store/heldstore.h"
#include "store/screenstore.h"
#include "store/slipwrite.h"

#include <QList>

using namespace slipwritetest;

namespace {

// One slip family numbered per day: its records, tables and writers.
struct Family
{
    const char *name;
    const char *headTable;
    const char *prefix;
    const char *lineTable;
    const char *linePrefix;
    ChitHead *head;
    ChitLines *lines;
    bool (*insertHead)();
    bool (*insertLines)();
    // Takes year, month, day and slip number. It also returns true when it marks nothing.
    bool (*delMark)(qint32, qint32, qint32, qint32);
};

const Family families[] = {
    {"Held", "WatChitCs", "Wct", "WatGodsCs", "Wcg", &gWatChitCs, &gWatGodsCs, DbWatChitInsert,
        DbWatGodsInsert, DbWatChitDelMark},
    {"Delivery", "BdlChitCs", "Bct", "BdlGodsCs", "Bcg", &gBdlChitCs, &gBdlGodsCs, DbBdlChitInsert,
        DbBdlGodsInsert, DbBdlChitDelMark},
    {"Screen", "PrtChitCs", "Prt", "PrtGodsCs", "Prg", &gPrtChitCs, &gPrtGodsCs, DbPrtChitInsert,
        DbPrtGodsInsert, DbPrtChitDelMark},
};

class DayNumbering : public LocalTest, public ::testing::WithParamInterface<Family>
{
protected:
    // Stores a slip of that day with lines in slots 1 and 2; returns its number.
    qint32 store(qint32 day, qint32 month = 1)
    {
        const Family &f = GetParam();
        *f.head = head(2024, month, day);
        // Empties what an earlier call left, or old lines would be stored again under the new
        // number.
        for (ChitLine &slot : *f.lines)
            slot = ChitLine {};
        (*f.lines)[1] = line(*f.head, 1);
        (*f.lines)[2] = line(*f.head, 2);
        // Sets the slip number that is returned below, so it has to run before the lines are
        // written.
        EXPECT_TRUE(f.insertHead());
        EXPECT_TRUE(f.insertLines());
        return f.head->ChtNo;
    }
    qint32 rows(const char *table, const QString &where = {})
    {
        // The condition is appended as it is and has to bring its own Where; without one the whole
        // table is counted.
        return number(PosCn, QLatin1String("Select count(*) From ") + table + " " + where);
    }
};

TEST_P(DayNumbering, NumbersRunPerDay)
{
    EXPECT_EQ(store(15), 1);
    EXPECT_EQ(store(15), 2);
    // Another day starts again at 1, and going back to the 15th afterwards continues with 3.
    EXPECT_EQ(store(16), 1);
    EXPECT_EQ(store(15), 3);
    const Family &f = GetParam();
    // Empty slots take the number too, although only the two filled ones become rows, as the count
    // below shows.
    for (int slot = 1; slot <= ChitLineSlots; ++slot)
        ASSERT_EQ((*f.lines)[slot].ChtNo, 3) << slot;
    EXPECT_EQ(rows(f.lineTable, QString("Where %1ChtNo=3 And %1Day=15").arg(f.linePrefix)), 2);
}

TEST_P(DayNumbering, GapsAreNeverFilledAndMarkedSlipsCount)
{
    const Family &f = GetParam();
    // Written directly to leave 3 and 4 unused, which the writers would not do.
    for (qint32 no : {1, 2, 5}) {
        exec(PosCn,
            QString("Insert into %1 (%2Year, %2Mon, %2Day, %2Date, %2ChtNo, %2Sss9) "
                    "Values (2024, 1, 15, '20240115', ?, 0)")
                .arg(f.headTable, f.prefix),
            {no});
    }
    ASSERT_TRUE(f.delMark(2024, 1, 15, 5));
    // One above the highest number, 5, although that slip is marked as deleted. Filling the gap
    // would give 3, and leaving out marked slips would give 3 as well.
    EXPECT_EQ(store(15), 6);
}

TEST_P(DayNumbering, UndatedHeadIsNumberedButNotWritten)
{
    const Family &f = GetParam();
    store(15);
    *f.head = head(2024, 0, 15, 0);
    (*f.lines)[2] = ChitLine {};
    (*f.lines)[1] = line(*f.head, 1);
    // Both writers return true although nothing is stored, so success alone does not prove that
    // there is a row.
    ASSERT_TRUE(f.insertHead());
    ASSERT_TRUE(f.insertLines());
    EXPECT_EQ(f.head->ChtNo, 1); // the query ran on month 0
    EXPECT_EQ((*f.lines)[1].ChtNo, 1);
    // What is left is the first slip, one head and two lines.
    EXPECT_EQ(rows(f.headTable), 1);
    EXPECT_EQ(rows(f.lineTable), 2);
}

TEST_P(DayNumbering, DeleteMarkTouchesTheHeadOnly)
{
    const Family &f = GetParam();
    store(15);
    store(15);
    ASSERT_TRUE(f.delMark(2024, 1, 15, 2));
    ASSERT_TRUE(f.delMark(2024, 0, 15, 1)); // zero date: nothing sent
    ASSERT_TRUE(f.delMark(2024, 1, 15, 9)); // not stored: nothing changes
    // The two counts belong together: one head is marked in all, and it is number 2.
    EXPECT_EQ(rows(f.headTable, QString("Where %1Sss9=1").arg(f.prefix)), 1);
    EXPECT_EQ(rows(f.headTable, QString("Where %1Sss9=1 And %1ChtNo=2").arg(f.prefix)), 1);
    EXPECT_EQ(rows(f.lineTable, QString("Where %1Sss9<>0").arg(f.linePrefix)), 0);
}

INSTANTIATE_TEST_SUITE_P(Families, DayNumbering, ::testing::ValuesIn(families),
    [](const auto &info) { return std::string(info.param.name); });

using SlipWrite = LocalTest;

TEST_F(SlipWrite, EachFamilyCountsOnItsOwn)
{
    for (const Family &f : families) {
        *f.head = head(2024, 1, 15);
        ASSERT_TRUE(f.insertHead());
        // Each family gets 1 on the same day, although the ones before it have already used that
        // number.
        EXPECT_EQ(f.head->ChtNo, 1) << f.name;
    }
}

// One source slip of each kind that a delivery slip can be made from.
struct MarkCase
{
    const char *name;
    const char *table;
    const char *prefix;
    // Takes the date and number of the source slip, then those of the delivery slip made from it.
    bool (*mark)(const QString &, qint32, const QString &, qint32);
};

class DeliveryMark : public LocalTest, public ::testing::WithParamInterface<MarkCase>
{
protected:
    QString column(const char *word)
    {
        const MarkCase &c = GetParam();
        // The number alone is enough to find the row, as the test stores a single slip.
        return text(
            PosCn, QString("Select %1%2 From %3 Where %1ChtNo=4").arg(c.prefix, word, c.table));
    }
};

TEST_P(DeliveryMark, CountsUpAndKeepsTheLatestDeliverySlip)
{
    const MarkCase &c = GetParam();
    ChitHead source = head(2024, 1, 15, 4);
    // BdlSelt and Hab are set so that the test can see the mark leave them alone.
    source.BdlSelt = 1;
    source.Hab = Money::fromInt(7000);
    ASSERT_TRUE(zem::insertRow(PosCn, c.table, source));

    ASSERT_TRUE(c.mark("20240115", 4, "20240116", 2));
    EXPECT_EQ(column("BdlPrintCnt"), "1");
    ASSERT_TRUE(c.mark("20240115", 4, "20240117", 5));
    EXPECT_EQ(column("BdlPrintCnt"), "2");
    EXPECT_EQ(column("BdlChtNo"), "5");
    EXPECT_EQ(column("BdlDate"), "20240117");
    EXPECT_EQ(column("BdlSelt"), "1");
    EXPECT_EQ(column("Hab").toDouble(), 7000);

    // A count that was never set starts at one.
    exec(PosCn, QString("Update %1 Set %2BdlPrintCnt=NULL").arg(c.table, c.prefix));
    // In SQL, NULL plus one is still NULL, so the mark has to treat a missing count as zero to
    // arrive at 1.
    ASSERT_TRUE(c.mark("20240115", 4, "20240118", 6));
    EXPECT_EQ(column("BdlPrintCnt"), "1");
}

INSTANTIATE_TEST_SUITE_P(Kinds, DeliveryMark,
    ::testing::Values(MarkCase {"Sale", "PanChitCs", "Pct", DbPanChitBdlMark},
        MarkCase {"Held", "WatChitCs", "Wct", DbWatChitBdlMark},
        MarkCase {"Screen", "PrtChitCs", "Prt", DbPrtChitBdlMark}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
