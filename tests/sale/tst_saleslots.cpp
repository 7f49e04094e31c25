/*
 * Checks the sale lines kept in parallel global arrays, where one slot number picks the same line
 * in each array and lines use slots 1 to 210. Most tests load the current goods and bundle records
 * and the sale price, let PanLineAdd copy them into a slot, and read that slot back from the
 * arrays. Counting, finding the next slot and clearing are checked on slots filled by hand. All of
 * this state is global, so the fixture empties it before each test.
 */
#include "sale/saleslots.h"

#include "records/companies.h"
#include "records/goods.h"
#include "sale/saletest.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace {

using saletest::won;

class SaleSlotsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Slot 0 means every slot here; a number from 1 to 210 would clear just that line.
        PanLineClear(0);
        ShownLineClear();
        ClearGdsCode();
        ClearBsnCode();
        gcGdsSaleMech = Money();
    }

    // Puts goods into the global record that PanLineAdd reads. The sale price goes to
    // gcGdsSaleMech, separate from the record's own prices. The record is cleared first, so a test
    // has to set tax, points and other fields after this call, not before it.
    static void loadGoods(qint64 key, qint64 no, const QString &barcode, qint64 price)
    {
        ClearGdsCode();
        gGdsCode.GcdKey = won(key);
        gGdsCode.GcdNo = won(no);
        gGdsCode.GcdBarcode = barcode;
        gGdsCode.GcdName = QStringLiteral("우유");
        gcGdsSaleMech = won(price);
    }

    // Marks slots as used by giving them a code only, which is enough for PanLineCount to count
    // them.
    static void useSlots(std::initializer_list<qint32> usedSlots)
    {
        for (qint32 slot : usedSlots)
            gsLinBarcode[slot] = QStringLiteral("880%1").arg(slot);
    }
};

// The count is the number of used slots, while the next slot follows the highest used one, so gaps
// are not filled: slots 1, 2 and 4 give a count of 3 and next slot 5. The next slot stops at 210,
// which is therefore returned even when slot 210 is taken.
TEST_F(SaleSlotsTest, CountsAndFindsTheSlotAfterTheLastLine)
{
    struct Case
    {
        const char *name;
        std::vector<qint32> used;
        qint32 count;
        qint32 last;
    };
    std::vector<qint32> all;
    for (qint32 i = 1; i <= zem::SaleLineMax; ++i)
        all.push_back(i);
    const Case cases[] = {
        {"empty sale", {}, 0, 1},
        {"slots 1 to 5", {1, 2, 3, 4, 5}, 5, 6},
        {"gap below the last line", {1, 2, 4}, 3, 5},
        {"only slot 210", {210}, 1, 210},
        {"slot 210 and lower lines", {1, 100, 210}, 3, 210},
        {"every slot", all, 210, 210},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PanLineClear(0);
        for (qint32 slot : c.used)
            gsLinBarcode[slot] = QStringLiteral("1");
        EXPECT_EQ(PanLineCount(), c.count);
        EXPECT_EQ(PanLineLast(), c.last);
    }
}

// A slot counts as used by its code text, not by its goods key, which is still zero here.
TEST_F(SaleSlotsTest, CountsACodeWithoutGoodsKey)
{
    gsLinBarcode[1] = QStringLiteral("8801234567890");
    EXPECT_TRUE(gcLinGdsKey[1].isZero());
    EXPECT_EQ(PanLineCount(), 1);
}

// The entered code comes first, then the registered barcode, then the goods number padded with
// zeros to ten digits, as 1234 becomes 0000001234. Each case writes slot 1 again, so the text of
// the case before must be replaced.
TEST_F(SaleSlotsTest, CodeTextOfTheLine)
{
    struct Case
    {
        const char *name;
        QString registered;
        QString entered;
        QString expected;
    };
    const Case cases[] = {
        {"no barcode: goods number in ten digits", {}, {}, QStringLiteral("0000001234")},
        {"registered barcode", QStringLiteral("8801111222233"), {},
            QStringLiteral("8801111222233")},
        {"scanned code wins", {}, QStringLiteral("8809999000011"), QStringLiteral("8809999000011")},
        {"scanned code wins over registered", QStringLiteral("8801111222233"),
            QStringLiteral("2012345"), QStringLiteral("2012345")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        loadGoods(55, 1234, c.registered, 1500);
        ASSERT_TRUE(PanLineAdd(1, c.entered));
        EXPECT_EQ(gsLinBarcode[1], c.expected);
    }
}

// A taxed item gets no letter for tax; GcdTax 1 gives N, or Z when GcdZTax is set too. GcdZTax
// without GcdTax gives nothing, as the last case shows. M follows for a nonzero bundle number,
// then X for GcdPSel3.
TEST_F(SaleSlotsTest, MarkLettersInFixedOrder)
{
    struct Case
    {
        qint32 tax, zeroRated, bundle, noPoints;
        QString marks;
    };
    const Case cases[] = {
        {1, 0, 7, 1, QStringLiteral("NMX")},
        {1, 1, 0, 0, QStringLiteral("Z")},
        {0, 0, 7, 0, QStringLiteral("M")},
        {0, 0, 0, 0, QString()},
        {0, 0, 0, 1, QStringLiteral("X")},
        {1, 0, 0, 0, QStringLiteral("N")},
        {1, 1, 7, 1, QStringLiteral("ZMX")},
        {0, 1, 0, 0, QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.marks.toStdString());
        loadGoods(55, 1, QStringLiteral("8801"), 1000);
        gGdsCode.GcdTax = c.tax;
        gGdsCode.GcdZTax = c.zeroRated;
        gGdsCode.GcdPSel3 = c.noPoints;
        ClearBsnCode();
        gBsnCode.BsnNo = c.bundle;
        // Slot 3 is used by every case, so marks left from the previous one would show up in the
        // comparison.
        ASSERT_TRUE(PanLineAdd(3, {}));
        EXPECT_EQ(gsLinBigo[3], c.marks);
    }
}

TEST_F(SaleSlotsTest, AmountIsQuantityTimesPriceInWholeWon)
{
    loadGoods(55, 1, QStringLiteral("8801"), 1500);
    ASSERT_TRUE(PanLineAdd(1, {}));
    EXPECT_EQ(gcLinSu[1], won(1));
    EXPECT_EQ(gcLinHab[1], won(1500));

    loadGoods(56, 2, QStringLiteral("8802"), 0);
    // Raw money counts ten-thousandths of a won. One piece at 1234.5678 must give 1234: the
    // fraction is cut, since rounding would give 1235. The unit price in the slot keeps its
    // fraction.
    gcGdsSaleMech = Money::fromRaw(12345678); // 1234.5678
    ASSERT_TRUE(PanLineAdd(2, {}));
    EXPECT_EQ(gcLinDanga[2], Money::fromRaw(12345678));
    EXPECT_EQ(gcLinHab[2], won(1234));
}

// The goods and bundle prices all differ, so a value copied into the wrong array fails the test.
TEST_F(SaleSlotsTest, CopiesGoodsBundleAndPriceIntoTheSlot)
{
    loadGoods(4001, 321, QStringLiteral("8801"), 900);
    gGdsCode.GcdKyg = QStringLiteral("1L");
    gGdsCode.GcdTax = 1;
    gGdsCode.GcdZTax = 1;
    gGdsCode.GcdPSel3 = 1;
    gGdsCode.GcdDanga = won(600);
    gGdsCode.GcdDanga2 = won(610);
    gGdsCode.GcdMech = won(1000);
    gGdsCode.GcdMech2 = won(950);
    gGdsCode.GcdSss5 = 3;
    gBsnCode.BsnNo = 12;
    gBsnCode.BsnSu = 2;
    gBsnCode.BsnMech = won(1700);
    // Set beforehand to show that adding a line resets the discount flag of its slot.
    giLinDcChk[4] = 1;

    ASSERT_TRUE(PanLineAdd(4, {}));
    EXPECT_EQ(gcLinGdsKey[4], won(4001));
    EXPECT_EQ(gcLinGdsNo[4], won(321));
    EXPECT_EQ(gsLinGdsName[4], QStringLiteral("우유"));
    EXPECT_EQ(gsLinGdsKyg[4], QStringLiteral("1L"));
    EXPECT_EQ(gcLinDanga[4], won(900));
    EXPECT_EQ(gcLinPanme[4], won(900));
    EXPECT_EQ(giLinDcChk[4], 0);
    EXPECT_EQ(giLinTax[4], 1);
    EXPECT_EQ(giLinZTax[4], 1);
    EXPECT_EQ(giLinCstNot[4], 1);
    EXPECT_EQ(gcLinGdsDanga[4], won(600));
    EXPECT_EQ(gcLinGdsDanga2[4], won(610));
    EXPECT_EQ(gcLinGdsMech[4], won(1000));
    EXPECT_EQ(gcLinGdsMech2[4], won(950));
    EXPECT_EQ(giLinSss5[4], 3);
    EXPECT_EQ(giLinBsnNo[4], 12);
    EXPECT_EQ(giLinBsnSu[4], 2);
    EXPECT_EQ(gcLinBsnGum[4], won(1700));
}

TEST_F(SaleSlotsTest, ClearsOneSlotOrAllOfThem)
{
    // Slots 6 and 8 sit on both sides of the cleared one, and slot 0 is filled to show that
    // clearing slot 7 leaves it alone while clearing everything empties it too.
    useSlots({0, 6, 7, 8});
    gcLinHab[7] = won(500);
    PanLineClear(7);
    EXPECT_TRUE(gsLinBarcode[7].isEmpty());
    EXPECT_TRUE(gcLinHab[7].isZero());
    EXPECT_FALSE(gsLinBarcode[6].isEmpty());
    EXPECT_FALSE(gsLinBarcode[8].isEmpty());
    EXPECT_FALSE(gsLinBarcode[0].isEmpty());

    PanLineClear(0);
    EXPECT_TRUE(gsLinBarcode[0].isEmpty());
    EXPECT_EQ(PanLineCount(), 0);

    PanLineClear(-1); // ignored
    PanLineClear(211);
}

// With all 210 slots used, PanLineAdd refuses both the slot PanLineLast returns and a rewrite of
// used slot 5, and the old lines keep their goods.
TEST_F(SaleSlotsTest, FullSaleRefusesAnotherLine)
{
    for (qint32 slot = 1; slot <= zem::SaleLineMax; ++slot) {
        loadGoods(slot, slot, QStringLiteral("88%1").arg(slot), 100);
        ASSERT_TRUE(PanLineAdd(slot, {}));
    }
    ASSERT_EQ(PanLineCount(), 210);

    loadGoods(9999, 9999, QStringLiteral("8809999"), 5000);
    EXPECT_FALSE(PanLineAdd(PanLineLast(), {}));
    EXPECT_FALSE(PanLineAdd(5, {}));
    EXPECT_EQ(gcLinGdsKey[210], won(210));
    EXPECT_EQ(gsLinBarcode[210], QStringLiteral("88210"));
    EXPECT_EQ(gcLinGdsKey[5], won(5));
}

// The sale holds one line, yet PanLineLast returns 210 because the highest used slot is already
// the last. PanLineAdd must refuse it, or the new goods would replace the line there.
TEST_F(SaleSlotsTest, LineTwoHundredTenIsNeverOverwritten)
{
    loadGoods(1, 1, QStringLiteral("8801"), 100);
    ASSERT_TRUE(PanLineAdd(210, {}));
    loadGoods(2, 2, QStringLiteral("8802"), 200);
    EXPECT_FALSE(PanLineAdd(PanLineLast(), {}));
    EXPECT_EQ(gcLinGdsKey[210], won(1));
    // Below it, a used slot of a sale that is not full may still be rewritten.
    ASSERT_TRUE(PanLineAdd(1, {}));
    EXPECT_TRUE(PanLineAdd(1, QStringLiteral("8803")));
    EXPECT_EQ(gsLinBarcode[1], QStringLiteral("8803"));
}

// Slot 0 is not tried here; -1 and 211 lie just outside the arrays' 0 to 210.
TEST_F(SaleSlotsTest, RefusesASlotOutsideTheSale)
{
    loadGoods(1, 1, QStringLiteral("8801"), 100);
    EXPECT_FALSE(PanLineAdd(-1, {}));
    EXPECT_FALSE(PanLineAdd(211, {}));
    EXPECT_EQ(PanLineCount(), 0);
}

TEST_F(SaleSlotsTest, ShownLineClearEmptiesEveryCopy)
{
    // The first entry, the first line and the last line stand for the whole range, so a loop that
    // starts or ends one slot off is noticed.
    for (qint32 slot : {0, 1, 210}) {
        gsShwBarcode[slot] = QStringLiteral("x");
        gsShwGdsName[slot] = QStringLiteral("x");
        gsShwGdsKyg[slot] = QStringLiteral("x");
        gcShwSu[slot] = won(1);
        gcShwDanga[slot] = won(1);
        gcShwHab[slot] = won(1);
        giShwDcChk[slot] = 1;
        gsShwBigo[slot] = QStringLiteral("N");
    }
    ShownLineClear();
    for (qint32 slot : {0, 1, 210}) {
        EXPECT_TRUE(gsShwBarcode[slot].isEmpty());
        EXPECT_TRUE(gsShwGdsName[slot].isEmpty());
        EXPECT_TRUE(gsShwGdsKyg[slot].isEmpty());
        EXPECT_TRUE(gcShwSu[slot].isZero());
        EXPECT_TRUE(gcShwDanga[slot].isZero());
        EXPECT_TRUE(gcShwHab[slot].isZero());
        EXPECT_EQ(giShwDcChk[slot], 0);
        EXPECT_TRUE(gsShwBigo[slot].isEmpty());
    }
}

} // namespace
