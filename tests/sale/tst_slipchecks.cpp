/*
 * Checks two lookups against saved data: whether a slip is still open for customer points, and
 * which barcode was kept for an approval. The sales are built and saved through the shared save
 * fixture, so the slips looked up are ones PanSaleSave stored.
 */
#include "savefixture.h"

#include "foundation/connections.h"
#include "sale/salesave.h"
#include "sale/slipchecks.h"
#include "store/sliprecords.h"

using namespace savetest;

namespace {

class SlipChecks : public SaveTest
{
};

TEST_P(SlipChecks, SlipWithoutCustomer)
{
    buildSale({1});
    ASSERT_TRUE(PanSaleSave());
    // Both sales pass through the one global slip record, so the first number is kept before the
    // second sale is built.
    const qint32 plain = gPanChitCs.ChtNo;
    buildSale({2});
    gPanChitCs.CstKey = won(9);
    ASSERT_TRUE(PanSaleSave());
    EXPECT_EQ(PanChitNoCstExists(QStringLiteral("20240115"), plain), zem::PointsSlip::Open);
    EXPECT_EQ(PanChitNoCstExists(QStringLiteral("20240115"), gPanChitCs.ChtNo),
        zem::PointsSlip::Credited);
    // No sale was saved for this day; a slip that is not found counts as credited, not as open.
    EXPECT_EQ(PanChitNoCstExists(QStringLiteral("20240116"), plain), zem::PointsSlip::Credited);
}

TEST_P(SlipChecks, BarcodeOfAnApprovalKeptForItsCancellation)
{
    EXPECT_TRUE(KzbBarsPut(2, QStringLiteral("20240115"), QStringLiteral("778899"),
        QStringLiteral("2812345678901234  ")));
    // The blanks at the end of the stored barcode are gone when it is read back.
    EXPECT_EQ(KzbBarsGet(2, QStringLiteral("20240115"), QStringLiteral("778899")),
        QStringLiteral("2812345678901234"));
    // Kind, date and approval number must all match; another kind, or the date in six digits,
    // gives a question mark.
    EXPECT_EQ(
        KzbBarsGet(1, QStringLiteral("20240115"), QStringLiteral("778899")), QStringLiteral("?"));
    EXPECT_EQ(
        KzbBarsGet(2, QStringLiteral("240115"), QStringLiteral("778899")), QStringLiteral("?"));

    // Nothing kept for an empty barcode; a second row for the same approval is refused.
    EXPECT_TRUE(KzbBarsPut(1, QStringLiteral("20240115"), QStringLiteral("1"), QString()));
    EXPECT_EQ(KzbBarsGet(1, QStringLiteral("20240115"), QStringLiteral("1")), QStringLiteral("?"));
    EXPECT_FALSE(KzbBarsPut(
        2, QStringLiteral("20240115"), QStringLiteral("778899"), QStringLiteral("other")));
    EXPECT_EQ(KzbBarsGet(2, QStringLiteral("20240115"), QStringLiteral("778899")),
        QStringLiteral("2812345678901234"));
}

} // namespace

SAVE_SETUPS(SlipChecks);
