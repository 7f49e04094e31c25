#include "slipwritetest.h"

#include "foundation/connections.h"
#include "foundation/runstate.h"
#include "foundation/settings.h"
#include "store/heldstore.h"
#include "store/slipreaders.h"

#include <atomic>
#include <future>
#include <thread>

using namespace slipwritetest;

namespace {

// A held slip of 2024-01-15 from POS 3 with lines in slots 1 and 2.
void fillHeldSlip(qint32 sss9)
{
    WatChitCsClear();
    WatGodsCsClear();
    gWatChitCs = slipHead(2024, 1, 15, 0);
    gWatChitCs.PosNo = 3;
    gWatChitCs.Hab = Money::fromInt(4500);
    gWatChitCs.Sss9 = sss9;
    gWatGodsCs[1] = slipLine(gWatChitCs, 1, 0);
    gWatGodsCs[2] = slipLine(gWatChitCs, 2, 0);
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
    expectSameFields(gWatChitCs, local);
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

qint32 sharedState()
{
    return number(MainCn, "Select WctSss9 From TemChit Where WctPosNo=3 And WctChtNo=1");
}

// Taking a held slip of POS 3 back, from its own list there or from the list of every
// checkout: the shared copy is marked taken once; a second take is refused until the
// mark is given back.
TEST_P(HeldStore, SharedCopyIsTakenOnce)
{
    giSetPosNo = 3;
    ASSERT_TRUE(holdLocally(true, 0));
    EXPECT_EQ(zem::takeSharedHeldSlip(2024, 1, 15, 3, 1), zem::HeldTake::Marked);
    EXPECT_EQ(sharedState(), 1);
    EXPECT_EQ(zem::takeSharedHeldSlip(2024, 1, 15, 3, 1), zem::HeldTake::Refused);
    EXPECT_EQ(zem::takeOwnHeldSlip(2024, 1, 15, 1), zem::HeldTake::Refused);

    ASSERT_TRUE(zem::releaseSharedHeldSlip(2024, 1, 15, 3, 1));
    EXPECT_EQ(sharedState(), 0);
    EXPECT_EQ(zem::takeOwnHeldSlip(2024, 1, 15, 1), zem::HeldTake::Marked);
    EXPECT_EQ(sharedState(), 1);

    // Another POS's slip of the same number, and a slip without a shared copy.
    EXPECT_EQ(zem::takeSharedHeldSlip(2024, 1, 15, 4, 1), zem::HeldTake::Free);
    EXPECT_EQ(zem::takeSharedHeldSlip(2024, 1, 16, 3, 1), zem::HeldTake::Free);
}

// Two checkouts take the same slip at the same moment: the other checkout's take holds
// the row uncommitted; this one waits for it and then finds the slip taken.
TEST_P(HeldStore, TakenAtTheSameMomentGoesToOne)
{
    if (GetParam() != zemtest::MainEngine::PostgreSQL)
        GTEST_SKIP() << "one writer at a time on SQLite";
    ASSERT_TRUE(holdLocally(true, 0));
    const QString mainName = QSqlDatabase(MainCn).connectionName();
    std::promise<int> otherTook;
    std::future<int> took = otherTook.get_future();
    std::atomic<bool> waited = false;
    // The other checkout: its take, held uncommitted until this one waits for the row.
    const auto otherTill = [&](QSqlDatabase db) {
        if (!db.open() || !db.transaction()) {
            otherTook.set_value(-1);
            return;
        }
        QSqlQuery query(db);
        query.exec("Update TemChit Set WctSss9=1 Where WctPosNo=3 And WctChtNo=1 "
                   "And COALESCE(WctSss9, 0)<>1");
        otherTook.set_value(query.numRowsAffected());
        waited = zemtest::waitUntilBlockingAnother(db);
        db.commit();
    };
    std::thread other([&] {
        otherTill(QSqlDatabase::cloneDatabase(mainName, "otherTill"));
        QSqlDatabase::removeDatabase("otherTill");
    });
    const int otherRows = took.get();
    EXPECT_EQ(otherRows, 1);
    if (otherRows == 1) {
        EXPECT_EQ(zem::takeSharedHeldSlip(2024, 1, 15, 3, 1), zem::HeldTake::Refused);
    }
    other.join();
    EXPECT_TRUE(waited);
    EXPECT_EQ(sharedState(), 1);
}

// The own list refuses a slip marked deleted there (sold here, deleted or closed) and
// gives one that is not there, or not shared, without marking anything.
TEST_P(HeldStore, OwnSlipMarkedDeletedIsRefused)
{
    giSetPosNo = 3;
    ASSERT_FALSE(holdLocally(false, 2)); // the checkout copy: local only
    EXPECT_EQ(zem::takeOwnHeldSlip(2024, 1, 15, 1), zem::HeldTake::Free);
    EXPECT_EQ(zem::takeOwnHeldSlip(2024, 1, 15, 9), zem::HeldTake::Free);
    ASSERT_TRUE(DbWatChitDelMark(2024, 1, 15, 1));
    EXPECT_EQ(zem::takeOwnHeldSlip(2024, 1, 15, 1), zem::HeldTake::Refused);
    EXPECT_EQ(rows(MainCn, "TemChit"), 0);
}

// A database that cannot be asked is not taken for a free slip.
TEST_P(HeldStore, UnreadableSharedCopyFails)
{
    QSqlQuery(MainCn).exec("Drop Table TemChit");
    EXPECT_EQ(zem::takeSharedHeldSlip(2024, 1, 15, 3, 1), zem::HeldTake::Failed);
}

ZEM_DB_ENGINES(HeldStore);

TEST(HeldStoreOffLine, HoldHasNoSharedCopy)
{
    const auto db = openDatabases(zemtest::MainEngine::SQLite, zemtest::Line::Offline);
    ASSERT_TRUE(db);
    EXPECT_FALSE(holdLocally(true, 0));
    // Nothing to mark off-line; the local mark still holds.
    EXPECT_EQ(zem::takeOwnHeldSlip(2024, 1, 15, 1), zem::HeldTake::Free);
    EXPECT_EQ(zem::takeSharedHeldSlip(2024, 1, 15, 3, 1), zem::HeldTake::Free);
    EXPECT_FALSE(zem::releaseSharedHeldSlip(2024, 1, 15, 3, 1));
    ASSERT_TRUE(DbWatChitDelMark(2024, 1, 15, 1));
    EXPECT_EQ(zem::takeOwnHeldSlip(2024, 1, 15, 1), zem::HeldTake::Refused);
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
