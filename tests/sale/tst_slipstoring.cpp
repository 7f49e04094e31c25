/*
 * Saves the current sale as held, delivery and screen slips and counts the rows that arrive on
 * PosCn and MainCn. online() decides what the main side should hold, and a hook moves MainCn
 * during a save to force a repeat. Each kind of slip numbers from 1, so the order of saves within
 * a test fixes the numbers it expects.
 */
#include "savefixture.h"

#include "foundation/connections.h"
#include "foundation/runstate.h"
#include "sale/savehooks.h"
#include "sale/slipstoring.h"
#include "store/sliprecords.h"

using namespace savetest;

namespace {

class SlipStoring : public SaveTest
{
protected:
    void TearDown() override
    {
        // The hook is global and may hold a reference to a test's local counter, so it must be
        // gone before another test saves.
        zem::beforeOnLineCheck = nullptr;
        SaveTest::TearDown();
    }
};

TEST_P(SlipStoring, HeldSlipLinesWithoutGapsAndItsSharedCopy)
{
    fillSale({1, 2, 5});
    ASSERT_TRUE(WatChitSave(0));
    EXPECT_EQ(gWatChitCs.ChtNo, 1) << "the first held slip of the day";
    EXPECT_EQ(gWatGodsCs[3].ChtNo, 1);
    EXPECT_EQ(text(PosCn,
                  "Select min(WcgSeqNo) || '-' || max(WcgSeqNo) || '-' || count(*) "
                  "From WatGodsCs Where WcgChtNo=1"),
        QStringLiteral("1-3-3"));
    // All conditions sit in one count, so a single wrong column gives 0. The total 3008 is 1001 +
    // 1002 + 1005.
    EXPECT_EQ(number(PosCn,
                  "Select count(*) From WatChitCs Where WctChtNo=1 And WctSss9=0 And WctTax=0 "
                  "And WctGum=0 And WctBuga=0 And WctNTax=0 And WctZTax=0 And WctDc=0 "
                  "And WctHab=3008 And WctPosNo=3 And WctPsnKey=77"),
        1);
    // The shared copy exists on-line only, under the same number and this POS.
    if (online()) {
        EXPECT_EQ(
            number(MainCn, "Select count(*) From TemChit Where WctChtNo=1 And WctPosNo=3"), 1);
        EXPECT_EQ(number(MainCn, "Select count(*) From TemGods Where WcgChtNo=1"), 3);
    }

    // The copy taken at checkout stays local, marked 2.
    fillSale({4});
    ASSERT_TRUE(WatChitSave(1));
    // Checkout copies take their numbers from the same series as ordinary held slips.
    EXPECT_EQ(gWatChitCs.ChtNo, 2);
    EXPECT_EQ(number(PosCn, "Select WctSss9 From WatChitCs Where WctChtNo=2"), 2);
    if (online()) {
        EXPECT_EQ(number(MainCn, "Select count(*) From TemChit Where WctChtNo=2"), 0);
    }

    // A six-character date reads wrong date parts and deletes nothing.
    ASSERT_TRUE(WatChitDelete(QStringLiteral("240115"), 1));
    // Deleting nothing still returns true, so the result does not tell whether the slip existed.
    EXPECT_EQ(number(PosCn, "Select count(*) From WatChitCs"), 2);
    ASSERT_TRUE(WatChitDelete(QStringLiteral("20240115"), 1));
    EXPECT_EQ(number(PosCn, "Select count(*) From WatChitCs Where WctChtNo=1"), 0);
    EXPECT_EQ(number(PosCn, "Select count(*) From WatGodsCs Where WcgChtNo=1"), 0);
}

TEST_P(SlipStoring, DeliveryAndScreenSlips)
{
    fillSale({2, 3});
    ASSERT_TRUE(BdlChitSave());
    EXPECT_EQ(gBdlChitCs.ChtNo, 1);
    EXPECT_EQ(number(PosCn, "Select count(*) From BdlGodsCs Where BcgChtNo=1"), 2);
    // The row is written through MainCn in either state; DlvJunsong tells whether that happened
    // on-line (1) or not (0).
    EXPECT_EQ(number(MainCn, "Select count(*) From DlvChit Where DlvNo=1 And DlvJunsong=?",
                  {online() ? 1 : 0}),
        1);

    ASSERT_TRUE(PrtChitSave());
    EXPECT_EQ(gPrtChitCs.ChtNo, 1);
    EXPECT_EQ(number(PosCn, "Select count(*) From PrtGodsCs Where PrgChtNo=1 And PrgDc=0"), 2);
}

TEST_P(SlipStoring, DeliverySlipRepeatedWhenTheMainConnectionFallsBack)
{
    if (!online())
        GTEST_SKIP() << "falls back from on-line only";
    int attempts = 0;
    // Only the first attempt loses the main connection; the repeat then runs off-line with MainCn
    // already standing on PosCn.
    zem::beforeOnLineCheck = [&attempts] {
        if (++attempts == 1) {
            MainCn = PosCn;
            OnOffLineSel = 2;
        }
    };
    // Fetched by name beforehand, because MainCn no longer leads to the main database after the
    // save.
    QSqlDatabase main = QSqlDatabase::database(zem::MainConnectionName, false);
    fillSale({1});
    ASSERT_TRUE(BdlChitSave());
    EXPECT_EQ(attempts, 2);
    // The abandoned first attempt used up no number.
    EXPECT_EQ(gBdlChitCs.ChtNo, 1);
    EXPECT_EQ(number(PosCn, "Select count(*) From BdlChitCs"), 1);
    EXPECT_EQ(number(PosCn, "Select count(*) From DlvChit Where DlvJunsong=0"), 1);
    EXPECT_EQ(number(main, "Select count(*) From DlvChit"), 0);
}

} // namespace

SAVE_SETUPS(SlipStoring);
