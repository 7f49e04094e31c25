/*
 * Checks how slip numbers, check numbers, slip identifiers and slip dates are derived. The results
 * depend on global state: the POS number, the business day and the clock text, which the fixture
 * or the test sets before each call. A sale identifier joins the date, the slip number and the
 * check number of the total, so the check number cases also explain its last two digits.
 */
#include "sale/slipid.h"

#include "foundation/runstate.h"
#include "foundation/settings.h"
#include "sale/saletest.h"
#include "store/sliprecords.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using saletest::won;

class SlipIdTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetRunState();
        giSetPosNo = 1;
        gsPanDay = QStringLiteral("20240320");
    }
    // The POS number is global, so it is put back to 0 for the tests that run afterwards.
    void TearDown() override { giSetPosNo = 0; }
};

// The base is hour and minute, then the last digit of the POS number, then 5 for the POS numbers
// above 10 and 0 for the others. POS 12 at 143259 gives 1432, 2 and 5, so 143225; seconds are
// dropped. POS 10 at midnight would give 0 and gets 1 instead.
TEST_F(SlipIdTest, NumberBaseFromTimeAndPos)
{
    struct Case
    {
        qint32 pos;
        const char *time;
        qint32 base;
    };
    const Case cases[] = {
        {2, "143200", 143220},
        {12, "143259", 143225},
        {7, "235959", 235970},
        {10, "000000", 1},
        {20, "090500", 90505},
        {1, "000000", 10},
        {11, "000000", 15},
        {10, "143200", 143200},
        {20, "143200", 143205},
        {3, "0930", 93030},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "POS " << c.pos << " at " << c.time);
        giSetPosNo = c.pos;
        EXPECT_EQ(PanChtNoBase(QString::fromLatin1(c.time)), c.base);
    }
}

TEST_F(SlipIdTest, CheckNumberOfTotals)
{
    struct Case
    {
        const char *name;
        Money total;
        qint32 check;
    };
    const Case cases[] = {
        {"zero", Money(), 0},
        {"single digit", won(7), 7},
        {"example total", won(12340), 30},
        {"return of the example", won(-12340), 30},
        {"tenth digit weighs 1 again", won(1234567890), 1},
        {"twelve nines", won(999999999999), 59},
        {"largest money value", Money::fromRaw(std::numeric_limits<qint64>::max()), 83},
        {"fraction point takes a weight", Money::fromRaw(125000), 15},
        {"small negative fraction", Money::fromRaw(-5000), 5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ChtCheckNo(c.total), c.check);
    }
}

// Fourteen digits: six of the date, six of the number, two of the check. A longer number keeps its
// last six digits, so 1234567 becomes 234567.
TEST_F(SlipIdTest, SaleSlipIdentifier)
{
    struct Case
    {
        const char *date;
        qint32 number;
        Money total;
        const char *id;
    };
    const Case cases[] = {
        {"20240115", 143220, won(12340), "24011514322030"},
        {"20240115", 143220, won(-12340), "24011514322030"},
        {"20240115", 7, Money(), "24011500000700"},
        {"20240115", 1234567, won(7), "24011523456707"},
        {"19991231", 1, won(1234567890), "99123100000101"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(
            SaleSlipId(QString::fromLatin1(c.date), c.number, c.total), QString::fromLatin1(c.id));
    }
}

// Thirteen digits: six of the date, two of the POS, four of the number, one of the kind. Number
// 12345 keeps only 2345.
TEST_F(SlipIdTest, ShortIdentifierCarriesThisPosAndTheKind)
{
    giSetPosNo = 3;
    EXPECT_EQ(ShortSlipId(QStringLiteral("20240115"), 12, zem::HeldSlipKind),
        QStringLiteral("2401150300123"));
    EXPECT_EQ(ShortSlipId(QStringLiteral("20240115"), 12345, zem::DeliverySlipKind),
        QStringLiteral("2401150323451"));
    giSetPosNo = 12;
    EXPECT_EQ(ShortSlipId(QStringLiteral("20240115"), 9, zem::ScreenSlipKind),
        QStringLiteral("2401151200092"));
}

// Only a text of six digits is completed; other lengths come back unchanged.
TEST_F(SlipIdTest, SixDigitDatesGetTheBusinessCentury)
{
    const std::pair<const char *, const char *> cases[] = {
        {"240115", "20240115"},
        {"20240115", "20240115"},
        {"24011", "24011"},
        {"", ""},
    };
    for (const auto &[text, expected] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(ChtIdDate(QString::fromLatin1(text)), QString::fromLatin1(expected));
    }
}

// A two-digit year above that of the business day belongs to the century before: in 2024, 25
// becomes 1925 while 24 stays 2024.
TEST_F(SlipIdTest, CenturyOfATwoDigitYear)
{
    struct Case
    {
        const char *businessDay;
        const char *text;
        const char *century;
    };
    const Case cases[] = {
        {"20240320", "250101", "19"},
        {"20240320", "240101", "20"},
        {"20240320", "090101", "20"},
        {"20000101", "991231", "19"},
        {"20000101", "000101", "20"},
        {"21010101", "990101", "20"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.businessDay << " " << c.text);
        gsPanDay = QString::fromLatin1(c.businessDay);
        EXPECT_EQ(ChtCentury(QString::fromLatin1(c.text)), QString::fromLatin1(c.century));
    }
}

TEST_F(SlipIdTest, SlipDatesComeFromTheBusinessDateAndClock)
{
    // The fixture's gsPanDay is another day, so the expected 20240105 can only come from these
    // three numbers, with month and day padded to two digits.
    giPanYear = 2024;
    giPanMon = 1;
    giPanDay = 5;
    gsPanTimeNo = QStringLiteral("235901");
    PanChitCsClear();
    PanChitDateSet();
    EXPECT_EQ(giChtYear, 2024);
    EXPECT_EQ(giChtMon, 1);
    EXPECT_EQ(giChtDay, 5);
    EXPECT_EQ(gsChtDate, QStringLiteral("20240105"));
    EXPECT_EQ(gsChtTime, QStringLiteral("235901"));
    EXPECT_EQ(gPanChitCs.WrtDate, QStringLiteral("20240105"));
    EXPECT_EQ(gPanChitCs.WrtTime, QStringLiteral("235901"));
    EXPECT_TRUE(gPanChitCs.Date.isEmpty()); // only the write stamp changes
}

} // namespace
