/*
 * Checks how the sale slots on the screen become a slip: PanChitBuild reads the slot arrays and
 * running total, then fills the head gPanChitCs and the lines gPanGodsCs, and PanChitNegate turns
 * the signs of that result. All of them are globals, so a test must clear slots and total before
 * it fills them, and build before it looks at the slip. Expected amounts are written out by hand
 * as literal figures, covering tax, discount, points and numbering.
 */
#include "sale/chitbuild.h"

#include "foundation/runstate.h"
#include "foundation/settings.h"
#include "records/customers.h"
#include "records/traders.h"
#include "sale/saleslots.h"
#include "sale/saletest.h"
#include "sale/slipid.h"
#include "store/sliprecords.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

namespace {

using saletest::won;

// One taxed piece at 1,000 with an ordinary barcode and no regular price. Tests name only the
// fields that matter to them; designated initializers must follow the order of declaration here.
struct SlotLine
{
    qint64 key = 1;
    QString code = QStringLiteral("8801234567890");
    qint64 quantity = 1;
    qint64 price = 1000;
    qint64 regular = 0;
    qint32 tax = 0;
    qint32 zeroRated = 0;
    qint32 noPoints = 0;
    qint32 bonus = 0;
};

// Puts a line straight into a sale slot, with its amount and the running total.
void setSlot(qint32 slot, const SlotLine &line)
{
    gcLinGdsKey[slot] = won(line.key);
    // Differs from the key, so a build that mixed up the two would show: key 14 goes with number
    // 114.
    gcLinGdsNo[slot] = won(line.key + 100);
    gsLinBarcode[slot] = line.code;
    gsLinGdsName[slot] = QStringLiteral("상품%1").arg(line.key);
    gcLinSu[slot] = won(line.quantity);
    gcLinDanga[slot] = won(line.price);
    gcLinPanme[slot] = won(line.price);
    gcLinHab[slot] = won(line.quantity * line.price);
    gcLinGdsMech[slot] = won(line.regular);
    giLinTax[slot] = line.tax;
    giLinZTax[slot] = line.zeroRated;
    giLinCstNot[slot] = line.noPoints;
    giLinSss5[slot] = line.bonus;
    // Adds without taking off what the slot held before, so filling a slot twice counts both
    // lines. Loops over cases therefore set gcPanHab back to zero each time.
    gcPanHab += gcLinHab[slot];
}

class ChitBuildTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetRunState();
        PanLineClear(0);
        gcPanHab = Money();
        ClearCstCode();
        ClearTrsCode();
        giSetPosNo = 2;
        // Fixes date and time, from which the expected slip dates, write time and number follow.
        zemtest::setBusinessDay(2024, 1, 15, QStringLiteral("143205"));
        LogPsnKey = won(77);
        // Only 55 can match as a scale prefix here; the XX given to the others fits no code made
        // of digits.
        gsJulBarcode1 = QStringLiteral("55");
        for (QString *prefix :
            {&gsJulBarcode2, &gsJulBarcode3, &gsJulBarcode4, &gsJulBarcode5, &gsJulBarcode6})
            *prefix = QStringLiteral("XX");
    }
    void TearDown() override { giSetPosNo = 0; }
};

// The supply value is the amount divided by 1.1, rounded to the nearest won: 1006 gives 914.5 and
// so 915, 1000 gives 909.09 and so 909. Negative amounts mirror the positive ones, so a return
// cancels its sale exactly.
TEST_F(ChitBuildTest, SupplyValueOfTaxInclusiveAmounts)
{
    const std::pair<qint64, qint64> cases[] = {
        {11000, 10000},
        {1000, 909},
        {1006, 915},
        {1, 1},
        {-1100, -1000},
        {0, 0},
        {-1, -1},
        {-1006, -915},
        {110000000000, 100000000000},
    };
    for (const auto &[amount, supply] : cases) {
        SCOPED_TRACE(amount);
        EXPECT_EQ(CalcSupply(won(amount)), won(supply));
    }
}

// Besides the stamps, checks that a build starts from a clean head: the card amount and points set
// before it must not survive into the new slip.
TEST_F(ChitBuildTest, HeadIsStampedDatedAndNumbered)
{
    gCstCode.CcdKey = won(5001);
    gTrsCode.TcdKey = won(6001);
    setSlot(1, {});
    gPanChitCs.Card = won(999); // left from an earlier sale
    gPanChitCs.CstNPnt = won(9);
    PanChitBuild();

    EXPECT_EQ(gPanChitCs.Year, 2024);
    EXPECT_EQ(gPanChitCs.Mon, 1);
    EXPECT_EQ(gPanChitCs.Day, 15);
    EXPECT_EQ(gPanChitCs.Date, QStringLiteral("20240115"));
    EXPECT_EQ(gPanChitCs.ChtNo, 143220);
    EXPECT_EQ(gPanChitCs.No, 0);
    EXPECT_EQ(gPanChitCs.PosNo, 2);
    EXPECT_EQ(gPanChitCs.PsnKey, won(77));
    EXPECT_EQ(gPanChitCs.CstKey, won(5001));
    EXPECT_EQ(gPanChitCs.TrsKey, won(6001));
    EXPECT_EQ(gPanChitCs.WrtDate, QStringLiteral("20240115"));
    EXPECT_EQ(gPanChitCs.WrtTime, QStringLiteral("143205"));
    EXPECT_TRUE(gPanChitCs.Card.isZero());
    EXPECT_TRUE(gPanChitCs.CstNPnt.isZero());
}

TEST_F(ChitBuildTest, NoCustomerOrSupplierGivesZeroKeys)
{
    setSlot(1, {});
    PanChitBuild();
    EXPECT_TRUE(gPanChitCs.CstKey.isZero());
    EXPECT_TRUE(gPanChitCs.TrsKey.isZero());
}

TEST_F(ChitBuildTest, LinesAreNumberedWithoutGaps)
{
    setSlot(1, {.key = 11, .price = 100});
    setSlot(2, {.key = 12, .price = 200});
    setSlot(4,
        {.key = 14,
            .code = QStringLiteral("28012345"),
            .quantity = 3,
            .price = 1500,
            .regular = 2000});
    gsLinBarcode[5] = QStringLiteral("8800000000000"); // a code without goods is skipped
    PanChitBuild();

    for (qint32 seq = 1; seq <= 3; ++seq) {
        EXPECT_EQ(gPanGodsCs[seq].SeqNo, seq);
        EXPECT_EQ(gPanGodsCs[seq].ChtNo, gPanChitCs.ChtNo);
        EXPECT_EQ(gPanGodsCs[seq].Date, QStringLiteral("20240115"));
    }
    EXPECT_EQ(gPanGodsCs[3].GdsKey, won(14));
    EXPECT_EQ(gPanGodsCs[3].GdsNo, won(114));
    EXPECT_EQ(gPanGodsCs[3].GdsBarcode, QStringLiteral("28012345"));
    EXPECT_EQ(gPanGodsCs[3].Su, won(3));
    EXPECT_EQ(gPanGodsCs[3].Hab, won(4500));
    // The regular price of 2000 less 1500 is 500 a piece, times three pieces.
    EXPECT_EQ(gPanGodsCs[3].Dc, won(1500));
    EXPECT_TRUE(gPanGodsCs[4].GdsKey.isZero());
    // 100 + 200 + 3 x 1500.
    EXPECT_EQ(gPanChitCs.Hab, won(4800));
    EXPECT_EQ(gPanChitCs.Dc, won(1500));
}

TEST_F(ChitBuildTest, RebuildLeavesNoLinesOfTheEarlierSale)
{
    setSlot(1, {.key = 11});
    setSlot(2, {.key = 12});
    PanChitBuild();
    PanLineClear(2);
    PanChitBuild();
    EXPECT_EQ(gPanGodsCs[1].GdsKey, won(11));
    EXPECT_TRUE(gPanGodsCs[2].GdsKey.isZero());
    EXPECT_TRUE(gPanGodsCs[2].Hab.isZero());
}

// Tax holds the taxed total with its tax included, split into Gum (supply) and Buga (the tax), so
// Tax = Gum + Buga. The slip total is Tax + NTax + ZTax, as 11000 + 3000 + 2000 = 16000. A
// zero-rated line carries the tax-free mark as well, yet counts in ZTax alone.
TEST_F(ChitBuildTest, TaxSplitByKindOfGoods)
{
    struct Case
    {
        const char *name;
        std::vector<SlotLine> lines;
        qint64 tax, supply, vat, taxFree, zeroRated, total;
    };
    const Case cases[] = {
        {"taxed, tax-free and zero-rated",
            {{.price = 5000}, {.price = 6000}, {.price = 3000, .tax = 1},
                {.price = 2000, .tax = 1, .zeroRated = 1}},
            11000, 10000, 1000, 3000, 2000, 16000},
        {"all tax-free", {{.price = 3000, .tax = 1}, {.price = 700, .tax = 1}}, 0, 0, 0, 3700, 0,
            3700},
        {"a line returned within the sale", {{.price = 2100}, {.quantity = -1, .price = 1000}},
            1100, 1000, 100, 0, 0, 1100},
        {"taxed total below zero", {{.quantity = -1, .price = 1100}}, -1100, -1000, -100, 0, 0,
            -1100},
        {"rounding leaves the tax", {{.price = 1006}}, 1006, 915, 91, 0, 0, 1006},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The cases differ in their number of lines, so slots left from a longer one would add to
        // the next.
        PanLineClear(0);
        gcPanHab = Money();
        qint32 slot = 0;
        for (const SlotLine &line : c.lines)
            setSlot(++slot, line);
        PanChitBuild();
        EXPECT_EQ(gPanChitCs.Tax, won(c.tax));
        EXPECT_EQ(gPanChitCs.Gum, won(c.supply));
        EXPECT_EQ(gPanChitCs.Buga, won(c.vat));
        EXPECT_EQ(gPanChitCs.NTax, won(c.taxFree));
        EXPECT_EQ(gPanChitCs.ZTax, won(c.zeroRated));
        EXPECT_EQ(gPanChitCs.Hab, won(c.total));
    }
}

// The discount is (regular - price) x quantity, given only when the regular price is higher.
// Thirteen-character codes beginning with 1 or 2 and codes with the scale prefix get none, since
// their price does not come from the ordinary goods price. Length matters: 28012345 begins with 2
// but has eight characters, and keeps its discount of 1500. A returned line gives a negative one.
TEST_F(ChitBuildTest, DiscountOnlyBelowTheRegularPriceOfAnOrdinaryCode)
{
    struct Case
    {
        const char *code;
        qint64 quantity, price, regular, discount;
    };
    const Case cases[] = {
        {"28012345", 3, 1500, 2000, 1500}, // eight characters: no code price
        {"8801234567890", 3, 1500, 2000, 1500}, // ordinary 13-character barcode
        {"2801234567890", 3, 1500, 2000, 0}, // in-store code beginning with 2
        {"1801234567890", 3, 1500, 2000, 0}, // in-store code beginning with 1
        {"5512345678901", 3, 1500, 2000, 0}, // scale prefix 55
        {"5512345", 3, 1500, 2000, 0}, // seven-character scale code
        {"8812345", 1, 1500, 2000, 500}, // seven characters, no prefix
        {"  01234567890", 1, 1500, 2000, 500}, // blank prefix counts as none
        {"8801234567890", 1, 2000, 2000, 0}, // equal to the regular price
        {"8801234567890", 1, 2500, 2000, 0}, // above it
        {"8801234567890", 1, 1500, 0, 0}, // no regular price
        {"8801234567890", -1, 1500, 2000, -500}, // returned line
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        PanLineClear(0);
        gcPanHab = Money();
        setSlot(1,
            {.code = QString::fromLatin1(c.code),
                .quantity = c.quantity,
                .price = c.price,
                .regular = c.regular});
        PanChitBuild();
        EXPECT_EQ(gPanGodsCs[1].Dc, won(c.discount));
        EXPECT_EQ(gPanChitCs.Dc, won(c.discount));
    }
}

// The points base is 3000 + 500: the line marked noPoints is left out, the tax-free one counts.
// Goods bonus goes by quantity, 1 x 1 + 2 x 3 = 7, and the noPoints mark does not stop it.
TEST_F(ChitBuildTest, PointsBaseAndGoodsBonus)
{
    setSlot(1, {.price = 3000, .bonus = 1});
    setSlot(2, {.quantity = 2, .price = 1000, .noPoints = 1, .bonus = 3});
    setSlot(3, {.price = 500, .tax = 1});
    PanChitBuild();
    EXPECT_EQ(gPanChitCs.CstAddGdsGum, won(3500));
    EXPECT_EQ(gPanChitCs.CstPntUpAdd, won(7));
}

// Amounts, quantities and discounts change sign, while slip number, unit price and CstNPnt stay.
// With the unit price kept positive, quantity x price still gives the line amount: -2 x 1500 =
// -3000.
TEST_F(ChitBuildTest, NegateTwiceGivesBackTheSlip)
{
    setSlot(1, {.quantity = 2, .price = 1500, .regular = 2000});
    setSlot(3, {.price = 700, .tax = 1});
    PanChitBuild();
    // Set after the build, which would have cleared the head's card amount and points.
    gPanChitCs.Card = won(1000);
    gPanChitCs.Money = won(3700);
    gPanChitCs.CstUp = 37;
    gPanChitCs.Chk = 4;
    gPanChitCs.CstNPnt = won(120);
    gPanGodsCs[5].Su = won(9); // a slot without goods key stays as it is
    // Full copies, needed because negating works on the globals in place.
    const ChitHead head = gPanChitCs;
    const ChitLines lines = gPanGodsCs;

    PanChitNegate();
    EXPECT_EQ(gPanChitCs.Hab, -head.Hab);
    EXPECT_EQ(gPanChitCs.Tax, -head.Tax);
    EXPECT_EQ(gPanChitCs.Dc, -head.Dc);
    EXPECT_EQ(gPanChitCs.Card, won(-1000));
    EXPECT_EQ(gPanChitCs.Money, won(-3700));
    EXPECT_EQ(gPanChitCs.CstUp, -37);
    EXPECT_EQ(gPanChitCs.Chk, -4);
    EXPECT_EQ(gPanChitCs.CstNPnt, won(120));
    EXPECT_EQ(gPanChitCs.ChtNo, head.ChtNo);
    EXPECT_EQ(gPanGodsCs[1].Su, won(-2));
    EXPECT_EQ(gPanGodsCs[1].Hab, won(-3000));
    EXPECT_EQ(gPanGodsCs[1].Dc, won(-1000));
    EXPECT_EQ(gPanGodsCs[1].Danga, won(1500));
    EXPECT_EQ(gPanGodsCs[5].Su, won(9));

    PanChitNegate();
    EXPECT_EQ(gPanChitCs.Hab, head.Hab);
    EXPECT_EQ(gPanChitCs.Gum, head.Gum);
    EXPECT_EQ(gPanChitCs.Buga, head.Buga);
    EXPECT_EQ(gPanChitCs.CstUp, head.CstUp);
    // Goes over every slot, so it also covers the empty ones and slot 5, which neither pass may
    // touch.
    for (qint32 slot = 1; slot <= zem::SaleLineMax; ++slot) {
        EXPECT_EQ(gPanGodsCs[slot].Su, lines[slot].Su);
        EXPECT_EQ(gPanGodsCs[slot].Hab, lines[slot].Hab);
        EXPECT_EQ(gPanGodsCs[slot].Dc, lines[slot].Dc);
    }
}

} // namespace
