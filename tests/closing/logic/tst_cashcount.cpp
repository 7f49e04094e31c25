/*
 * Checks how a cash count turns texts typed per denomination into bounded counts, counts into
 * amounts, and amounts into three group subtotals and a total. The last test saves counts within a
 * temporary home and reads them back by settings key and through storedTexts.
 */
#include "closing/logic/cashcount.h"
#include "foundation/settings.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

namespace {

using zem::CashCount;

QStringList nine(const QString &text)
{
    return QStringList(zem::CashDenominations, text);
}

TEST(CashCount, CountsAreBoundedToZeroThroughNineThousandNineHundredNinetyNine)
{
    const struct
    {
        const char *typed;
        qint64 count;
    } cases[] = {{"9999", 9999}, {"10000", 0}, {"-5", 0}, {"", 0}, {"abc", 0}, {"1,234", 1234},
        {" 12 ", 12}, {"0", 0}};
    // A list of one text fills index 0, the 100,000 denomination, so "1,234" gives 1234 pieces and
    // 123,400,000. Text that is no number in range counts as 0.
    for (const auto &c : cases) {
        const CashCount count = CashCount::fromTexts({c.typed});
        EXPECT_EQ(count.counts[0], Money::fromInt(c.count)) << c.typed;
        EXPECT_EQ(count.amounts[0], Money::fromInt(c.count * 100000)) << c.typed;
    }
}

TEST(CashCount, SubtotalsByGroupAndTheLargestTotal)
{
    const CashCount full = CashCount::fromTexts(nine("9999"));
    EXPECT_EQ(zem::cashText(full.amounts[0]), "999,900,000");
    // The nine denominations add up to 166,660, and 9999 times that is 1,666,433,340.
    EXPECT_EQ(zem::cashText(full.total), "1,666,433,340");

    const CashCount some
        = CashCount::fromTexts({"1", "0", "2", "1", "3", "1", "2", "1", "5"});
    // Three denominations per group: 100,000 + 2 x 10,000 = 120,000, then 5,000 + 3 x 1,000 =
    // 8,000, then 500 + 2 x 100 + 50 + 5 x 10 = 800.
    EXPECT_EQ(some.subtotals[0], Money::fromInt(120000));
    EXPECT_EQ(some.subtotals[1], Money::fromInt(8000));
    EXPECT_EQ(some.subtotals[2], Money::fromInt(800));
    EXPECT_EQ(some.total, Money::fromInt(128800));

    const CashCount none = CashCount::fromTexts(nine(""));
    EXPECT_EQ(zem::cashText(none.total), "");
}

TEST(CashCount, KeptInTheSettingsAcrossRestarts)
{
    zemtest::TempHome home;
    ASSERT_TRUE(CashCount::fromTexts({"1,234", "10000", "7"}).save());
    EXPECT_EQ(GetSetupValue(zem::SetupApplication, zem::SetupSection, "giSetCoin100000"), "1234");
    EXPECT_EQ(GetSetupValue(zem::SetupApplication, zem::SetupSection, "giSetCoin50000"), "0");
    // The refused 10000 was stored as 0 and comes back as empty text, just like the fourth
    // denomination, for which no text was given.
    EXPECT_EQ(CashCount::storedTexts().mid(0, 4), QStringList({"1,234", "", "7", ""}));

    ASSERT_TRUE(CashCount::fromTexts(nine("")).save()); // "C"
    for (const zem::Denomination &d : zem::denominations)
        EXPECT_EQ(GetSetupValue(zem::SetupApplication, zem::SetupSection, d.key), "0") << d.key;
}

} // namespace
