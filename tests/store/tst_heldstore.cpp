#include "slipwritetest.h"

#include "foundation/connections.h"
#include "foundation/runstate.h"
#include "store/heldstore.h"
#include "store/slipreaders.h"

using namespace slipwritetest;

namespace {

// A held slip of 2024-01-15 from POS 3 with lines in slots 1 and 2.
void fillHeldSlip(qint32 sss9)
{
    WatChitCsClear();
    WatGodsCsClear();
    gWatChitCs = head(2024, 1, 15);
    gWatChitCs.PosNo = 3;
    gWatChitCs.Hab = Money::fromInt(4500);
    gWatChitCs.Sss9 = sss9;
    gWatGodsCs[1] = line(gWatChitCs, 1);
    gWatGodsCs[2] = line(gWatChitCs, 2);
}

qint32 rows(const QSqlDatabase &db, const char *table)
{
    return number(db, QLatin1String("Select count(*) From ") + table);
}

void expectLocalHold(qint32 sss9)
{
    EXPECT_EQ(number(PosCn, "Select WctChtNo From WatChitCs"), 1);
    EXPECT_EQ(number(PosCn, "Select WctSss9 From WatChitCs"), sss9);
    EXPECT_EQ(number(PosCn, "Select count(*) From WatGodsCs Where WcgChtNo=1"), 2);
}

// Stores the held slip, expects it held locally and tells whether it was shared.
bool holdLocally(bool withSharedCopy, qint32 sss9)
{
    fillHeldSlip(sss9);
    bool shared = !withSharedCopy;
    EXPECT_TRUE(zem::storeHeldSlip(withSharedCopy, &shared));
    expectLocalHold(sss9);
    return shared;
}

using HeldStore = MainTest;

TEST_P(HeldStore, HoldOnLineSharesTheSameSlip)
{
    EXPECT_TRUE(holdLocally(true, 0));

    EXPECT_EQ(number(MainCn, "Select count(*) From TemGods Where WcgPosNo=3 And WcgChtNo=1"), 2);
    ASSERT_TRUE(DbWatChitRead(2024, 1, 15, 1));
    const ChitHead local = gWatChitCs;
    WatChitCsClear();
    ASSERT_TRUE(DbTemChitRead(2024, 1, 15, 3, 1));
    ASSERT_EQ(giWatChitCnt, 1);
    expectSameColumns(gWatChitCs, local);
}

TEST_P(HeldStore, CheckoutCopyStaysLocal)
{
    EXPECT_FALSE(holdLocally(false, 2));
    EXPECT_EQ(rows(MainCn, "TemChit"), 0);
}

TEST_P(HeldStore, FailingSharedCopyLeavesTheLocalHold)
{
    QSqlQuery(MainCn).exec("Drop Table TemGods");
    EXPECT_FALSE(holdLocally(true, 0));
    EXPECT_EQ(rows(MainCn, "TemChit"), 0); // the head went back with the lines
    QSqlDatabase main = MainCn;
    ASSERT_TRUE(main.transaction()); // nothing left open
    main.rollback();
}

TEST_P(HeldStore, FailingLocalHoldIsRolledBack)
{
    QSqlQuery(PosCn).exec("Drop Table WatGodsCs");
    fillHeldSlip(0);
    EXPECT_FALSE(zem::storeHeldSlip(true));
    EXPECT_EQ(rows(PosCn, "WatChitCs"), 0);
    EXPECT_EQ(rows(MainCn, "TemChit"), 0);
    QSqlDatabase local = PosCn;
    ASSERT_TRUE(local.transaction());
    local.rollback();
}

ZEM_DB_ENGINES(HeldStore);

TEST(HeldStoreOffLine, HoldHasNoSharedCopy)
{
    const auto db = openDatabases(zemtest::MainEngine::SQLite, zemtest::Line::Offline);
    ASSERT_TRUE(db);
    EXPECT_FALSE(holdLocally(true, 0));
}

using HeldDelete = LocalTest;

// Head and lines go by two statements of their own.
TEST_F(HeldDelete, HeadAndLinesAreRemovedIndependently)
{
    for (int slip = 0; slip < 2; ++slip) {
        fillHeldSlip(0);
        ASSERT_TRUE(DbWatChitInsert());
        ASSERT_TRUE(DbWatGodsInsert());
    }
    ASSERT_TRUE(DbWatGodsDelete(2024, 1, 15, 1));
    ASSERT_TRUE(DbWatChitDelete(2024, 1, 15, 1));
    ASSERT_TRUE(DbWatChitDelete(2024, 1, 15, 2));
    ASSERT_TRUE(DbWatGodsDelete(2024, 1, 15, 2));
    ASSERT_TRUE(DbWatGodsDelete(2024, 1, 15, 7)); // not there: no error
    EXPECT_EQ(rows(PosCn, "WatChitCs"), 0);
    EXPECT_EQ(rows(PosCn, "WatGodsCs"), 0);

    // The highest number of the day freed: the next held slip takes it again.
    fillHeldSlip(0);
    ASSERT_TRUE(DbWatChitInsert());
    EXPECT_EQ(gWatChitCs.ChtNo, 1);
}

} // namespace
