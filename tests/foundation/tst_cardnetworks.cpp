/*
 * Checks the table of card networks through its two ways in: by a network value, and by the global
 * setting giSetVan when no argument is given. One test compares the rows with expected values, the
 * other feeds in numbers that belong to no network. Both write giSetVan and set it back to 0 at
 * the end, because the global outlives the test.
 */
#include "foundation/cardnetworks.h"
#include "foundation/settings.h"

#include <gtest/gtest.h>

#include <QSet>

using namespace Qt::StringLiterals;
using zem::VanNetwork;

namespace {

TEST(CardNetworks, EachRowAsTheTillKnowsIt)
{
    const struct
    {
        qint32 setting;
        VanNetwork network;
        QString name;
        std::size_t issuers;
        qint32 bcCard;
        bool barcodePay;
        bool signature;
    } cases[] = {
        {1, VanNetwork::Kicc, u"KiCC"_s, 14, 26, false, true},
        {4, VanNetwork::Fdk, u"FDK"_s, 24, 1, true, true},
        {5, VanNetwork::Smartro, u"SMARTRO"_s, 41, 400, true, true},
        {9, VanNetwork::Nice, u"NiCE"_s, 108, 1, true, true},
        {10, VanNetwork::Kis, u"KiS"_s, 20, 1, true, true},
        {3, VanNetwork::None, QString(), 0, 0, false, false},
    };
    // The sizes must agree, so a row added to the table without a case here stops the test.
    ASSERT_EQ(zem::cardNetworks().size(), std::size(cases));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.setting);
        EXPECT_EQ(static_cast<qint32>(c.network), c.setting);
        EXPECT_EQ(zem::vanNetwork(c.setting), c.network);
        const zem::CardNetwork &row = zem::cardNetwork(c.network);
        EXPECT_EQ(row.network, c.network);
        EXPECT_EQ(row.displayName(), c.name);
        EXPECT_EQ(row.issuers.size(), c.issuers);
        EXPECT_EQ(row.bcCardCode, c.bcCard);
        EXPECT_EQ(row.barcodePay, c.barcodePay);
        EXPECT_EQ(row.signature, c.signature);
        if (c.bcCard != 0) {
            EXPECT_TRUE(row.isBcCard(c.bcCard));
            // The next number is a near miss: for Kicc 26 matches and 27 must not.
            EXPECT_FALSE(row.isBcCard(c.bcCard + 1));
        }
        // Code 0 must not match even in the None row, whose own bcCardCode is 0.
        EXPECT_FALSE(row.isBcCard(0));
        giSetVan = c.setting;
        // Comparing addresses proves that the lookup gives the table's own row, not an equal copy.
        EXPECT_EQ(&zem::cardNetwork(), &row);
    }
    giSetVan = 0;
}

TEST(CardNetworks, ANumberOfNoNetworkIsNone)
{
    for (const qint32 setting : {0, 2, 6, 7, 8, 11, -1, 99}) {
        SCOPED_TRACE(setting);
        EXPECT_EQ(zem::vanNetwork(setting), VanNetwork::None);
        giSetVan = setting;
        EXPECT_EQ(zem::vanNetwork(), VanNetwork::None);
        const zem::CardNetwork &row = zem::cardNetwork();
        EXPECT_EQ(row.network, VanNetwork::None);
        EXPECT_TRUE(row.displayName().isEmpty());
        EXPECT_TRUE(row.issuers.empty());
        EXPECT_FALSE(row.barcodePay);
        EXPECT_FALSE(row.signature);
        EXPECT_FALSE(row.isBcCard(0));
        EXPECT_FALSE(row.isBcCard(1));
    }
    giSetVan = 0;
}

} // namespace
