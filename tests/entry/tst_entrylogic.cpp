/*
 * Checks the rules of ringing up goods without a window: which key does what, which price applies,
 * how the goods selection is shown and moved through, and how bundle lines are priced. Most tests
 * run a table of cases, with the failing case named in the output. The logic under test keeps its
 * state in globals, so a test fills these, calls the function and reads the result from the return
 * value, the globals or the entry grid. State left over from one case would change the next, which
 * is why resets and clears surround the cases.
 */
#include "entrytest.h"

#include "entry/goodsprice.h"
#include "entry/goodsselect.h"
#include "entry/keymap.h"

#include "records/companies.h"
#include "records/customers.h"
#include "records/goods.h"
#include "records/shortcutkeys.h"
#include "records/traders.h"

#include <Qt>

using namespace entrytest;

namespace {

// The second column selects the keyboard model. Model 0 numbers letters by their place on the
// keyboard: q to p are 18 to 27, a to l 30 to 38, z to m 41 to 47. Model 2 goes by the alphabet
// with gaps: a to i from 25, j to r from 36, s to z from 47. Upper and lower case give the same
// number, and 0 means no shortcut, as for digits and for the letter tried with models 1 and 3.
TEST(EntryKeys, ShortcutCharactersByKeyboardModel)
{
    const struct
    {
        char ch;
        qint32 setKey;
        qint32 number;
    } cases[] = {
        {'q', 0, 18},
        {'Q', 0, 18},
        {'p', 0, 27},
        {'a', 0, 30},
        {'l', 0, 38},
        {'z', 0, 41},
        {'m', 0, 47},
        {'`', 0, 4},
        {'=', 0, 16},
        {'\\', 0, 17},
        {'[', 0, 28},
        {']', 0, 29},
        {';', 0, 39},
        {'\'', 0, 40},
        {',', 0, 48},
        {'.', 0, 49},
        {'/', 0, 50},
        {'5', 0, 0},
        {'\'', 2, 3},
        {'"', 2, 4},
        {'!', 2, 5},
        {'&', 2, 10},
        {'\\', 2, 11},
        {'^', 2, 14},
        {'|', 2, 22},
        {'a', 2, 25},
        {'I', 2, 33},
        {'j', 2, 36},
        {'R', 2, 44},
        {'s', 2, 47},
        {'Z', 2, 54},
        {'/', 2, 55},
        {'(', 2, 58},
        {'.', 2, 65},
        {'=', 2, 66},
        {'5', 2, 0},
        {'q', 1, 0},
        {'q', 3, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(1, c.ch) + " key " + std::to_string(c.setKey));
        EXPECT_EQ(zem::ShortcutNumber(QLatin1Char(c.ch), c.setKey), c.number);
    }
}

// A shortcut character counts only while the box is empty: q gives 18 there but nothing after
// "12". With model 2 the dot and equals keys type zeros once the box holds something, so "1"
// becomes "1000" or "100"; in an empty box the dot is shortcut 65 instead. Digits, signs and
// backspace pass through.
TEST(EntryKeys, BarcodeBoxFilterAndZeroKeys)
{
    const struct
    {
        char ch;
        const char *box;
        qint32 setKey;
        bool accept;
        const char *replaced; // nullptr: text unchanged
        qint32 shortcut;
    } cases[] = {
        {'q', "", 0, false, nullptr, 18},
        {'q', "12", 0, false, nullptr, 0},
        {'5', "", 0, true, nullptr, 0},
        {'-', "", 0, true, nullptr, 0},
        {'+', "1", 0, true, nullptr, 0},
        {'.', "1", 0, false, nullptr, 0},
        {'=', "1", 0, false, nullptr, 0},
        {'.', "1", 2, false, "1000", 0},
        {'=', "1", 2, false, "100", 0},
        {'.', "", 2, false, nullptr, 65},
        {'\b', "12", 0, true, nullptr, 0},
        {'q', "", 1, false, nullptr, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(1, c.ch) + " after " + c.box);
        const zem::KeyPressResult r
            = zem::BarcodeKeyPress(QLatin1Char(c.ch), QString::fromLatin1(c.box), c.setKey);
        EXPECT_EQ(r.accept, c.accept);
        // A replacement comes with accept false, because the new text already holds the zeros and
        // the typed character must not be added as well.
        EXPECT_EQ(r.replaceText, c.replaced != nullptr);
        if (c.replaced) {
            EXPECT_EQ(r.text, QString::fromLatin1(c.replaced));
        }
        EXPECT_EQ(r.shortcut, c.shortcut);
    }
    // Space has a flag of its own, set in an empty box but not after "12".
    EXPECT_TRUE(zem::BarcodeKeyPress(QLatin1Char(' '), QString(), 0).space);
    EXPECT_FALSE(zem::BarcodeKeyPress(QLatin1Char(' '), u"12"_qs, 0).space);
    // The first argument is the box: 2 takes a minus sign, 3 does not. The zero keys work in box 3
    // as well, turning "15" into "1500".
    EXPECT_TRUE(zem::EditKeyPress(2, QLatin1Char('-'), QString(), 0).accept);
    EXPECT_FALSE(zem::EditKeyPress(3, QLatin1Char('-'), QString(), 0).accept);
    EXPECT_FALSE(zem::EditKeyPress(4, QLatin1Char('q'), QString(), 0).accept);
    EXPECT_EQ(zem::EditKeyPress(3, QLatin1Char('='), u"15"_qs, 2).text, u"1500"_qs);
}

TEST(EntryKeys, KeyMapNamesEveryCommandKey)
{
    EXPECT_EQ(zem::barcodeKeyCommand(Qt::Key_Return), zem::EntryCommand::BarcodeEnter);
    EXPECT_EQ(zem::barcodeKeyCommand(Qt::Key_F10), zem::EntryCommand::KeyF10UpDelete);
    EXPECT_EQ(zem::barcodeKeyCommand(Qt::Key_End), zem::EntryCommand::KeyEndChtLoad);
    EXPECT_EQ(zem::barcodeKeyCommand(Qt::Key_A), zem::EntryCommand::None);
    qsizetype count = 0;
    const zem::EntryKey *keys = zem::entryKeyMap(&count);
    EXPECT_EQ(count, 23); // Enter on both keys, Esc, Up, Down, F1-F12 and six page keys
    EXPECT_STREQ(zem::entryCommandName(zem::EntryCommand::KeyPgDnWait), "KeyPgDnWait");
    // The table stores 13 for Enter, which is not the value of Qt::Key_Return, although
    // barcodeKeyCommand() is asked with Qt keys.
    EXPECT_EQ(keys[0].keyCode, 13);
}

// With rounding on, a last digit of 5 goes down and 6 goes up. The expected values match adding 4
// and cutting to tens towards zero: 1236 gives 1240, while -1236 becomes -1232 and then -1230.
// With rounding off the last digit is just dropped, so 1239 gives 1230.
TEST(EntryKeys, PricesTypedAtTheTillAreCutToTens)
{
    const struct
    {
        qint64 in;
        qint32 round;
        qint64 out;
    } cases[] = {{1235, 1, 1230}, {1236, 1, 1240}, {1239, 0, 1230}, {5, 1, 0}, {6, 1, 10},
        {-1236, 1, -1230}, {0, 1, 0}};
    for (const auto &c : cases) {
        PosJulRound = c.round;
        EXPECT_EQ(zem::PanPriceRound(won(c.in)), won(c.out)) << c.in << " round " << c.round;
    }
    // There is no fixture here to restore the global, so the test does it.
    PosJulRound = 0;
}

// The price of the goods in gGdsCode for the customer and supplier of the case.
class PriceChoice : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // resetEntryState() does not itself call the clears for the goods, bundle and supplier
        // price records, so they follow here.
        resetEntryState();
        ClearGdsCode();
        ClearBsnCode();
        ClearTrsPris();
        gsPanDay = u"20240315"_qs; // a Friday
        gsPanYoil = u"금"_qs;
        gsPanTimeNo = u"103000"_qs;
        gGdsCode.GcdKey = won(1);
        gGdsCode.GcdMech = won(1000);
    }
    void TearDown() override { resetEntryState(); }
    // Puts an event price on the goods for a period that contains the test's day. A negative grade
    // opens it to everyone (GcdSaleGbn1 is 0); otherwise the grade goes into GcdSaleGbn2 as the
    // limit. GcdSaleSel is left as it was.
    void event(qint64 price, qint32 grade, const char *start = "", const char *end = "")
    {
        gGdsCode.GcdSalega = won(price);
        gGdsCode.GcdStDtSale = u"20240301"_qs;
        gGdsCode.GcdEdDtSale = u"20240331"_qs;
        gGdsCode.GcdSaleGbn1 = grade < 0 ? 0 : 1;
        gGdsCode.GcdSaleGbn2 = grade;
        gGdsCode.GcdStTmSale1 = QString::fromLatin1(start);
        gGdsCode.GcdEdTmSale1 = QString::fromLatin1(end);
    }
    void customer(qint32 grade)
    {
        gCstCode.CcdKey = won(77);
        gCstCode.CcdDegree = grade;
    }
    // The event check runs before the choice, as both work on the same goods record. Cases set the
    // event again before asking, so nothing an earlier call did to the record carries over.
    Money price()
    {
        GdsSalegaCheck();
        return GdsPriceChoose();
    }
};

TEST_F(PriceChoice, SaleDayPrice)
{
    // The sale day price of 900 has no effect until giSaleDayOn is set; then it is both the chosen
    // price and the value in gcGdsSaleMech.
    gGdsCode.GcdMech2 = won(900);
    EXPECT_EQ(price(), won(1000));
    giSaleDayOn = 1;
    EXPECT_EQ(price(), won(900));
    EXPECT_EQ(gcGdsSaleMech, won(900));
}

// The event grade is a minimum: with a limit of 2, grades 2 and 3 pay 800, while grade 1 and a
// sale without a customer pay the normal 1000.
TEST_F(PriceChoice, EventPriceByCustomerGrade)
{
    const struct
    {
        qint32 grade; // -1 no customer
        qint64 price;
    } cases[] = {{-1, 1000}, {1, 1000}, {2, 800}, {3, 800}};
    for (const auto &c : cases) {
        ClearCstCode();
        if (c.grade >= 0)
            customer(c.grade);
        event(800, 2);
        EXPECT_EQ(price(), won(c.price)) << "grade " << c.grade;
    }
    event(800, 5); // a grade past the scale admits nobody
    customer(4);
    EXPECT_EQ(price(), won(1000));
    event(800, -1); // for everyone
    EXPECT_EQ(price(), won(800));
    event(800, -1);
    gGdsCode.GcdSaleSel = 9; // switched off
    EXPECT_EQ(price(), won(1000));
    event(800, -1);
    // event() does not touch GcdSaleSel. Left at 9 it would give 1000 by itself, and the end date
    // would not be tested.
    gGdsCode.GcdSaleSel = 0;
    gGdsCode.GcdEdDtSale = u"20240314"_qs; // ended yesterday
    EXPECT_EQ(price(), won(1000));
}

// The window is given in hours and minutes, the clock in hours, minutes and seconds. 09:00:00 is
// already inside; 08:59:59 and 11:01:00 are outside and pay the normal price.
TEST_F(PriceChoice, EventTimeWindow)
{
    for (const auto &[time, expected] :
        {std::pair {"103000", 800}, {"110100", 1000}, {"090000", 800}, {"085959", 1000}}) {
        event(800, -1, "0900", "1100");
        gsPanTimeNo = QString::fromLatin1(time);
        EXPECT_EQ(price(), won(expected)) << time;
    }
}

// The goods cost 1000 normally, and the supplier prices on offer are 1200, 700 and 650. Level 2
// gives 700, but only while giSetTrsSel is not 0. Level 3 gives 650 once giSetTrsTps is on, and
// level 7 gives 650 even without it. The 1200 is not charged in any case; the result stays at 1000
// or below.
TEST_F(PriceChoice, SupplierLevelsNeverRaiseThePrice)
{
    gTrsCode.TcdKey = won(300);
    gGdsCode.GcdSpMech = won(1200);
    gGdsCode.GcdMech3 = won(700);
    gTrsPris.TpsMech1 = won(650);
    const struct
    {
        qint32 sel;
        qint32 tps;
        qint32 level;
        qint64 price;
    } cases[] = {{1, 0, 3, 1000}, {1, 0, 2, 700}, {2, 0, 2, 700}, {0, 0, 2, 1000}, {1, 1, 3, 650},
        {1, 0, 7, 650}, {1, 0, 6, 1000}};
    for (const auto &c : cases) {
        giSetTrsSel = c.sel;
        giSetTrsTps = c.tps;
        giTrsPrsNow = c.level;
        EXPECT_EQ(price(), won(c.price)) << c.sel << "/" << c.tps << "/" << c.level;
    }
    ClearTrsCode();
    EXPECT_EQ(price(), won(1000));
}

TEST_F(PriceChoice, BundleAppliesOnlyOnItsDayTimeAndGrade)
{
    // Starts from a bundle that is valid as it stands, lets the case change one condition and
    // returns the number left after the check. 7 means the bundle was kept, 0 that it was refused.
    const auto check = [](auto setUp) {
        ClearBsnCode();
        gBsnCode.BsnNo = 7;
        gBsnCode.BsnSu = 3;
        gBsnCode.BsnMech = won(1000);
        setUp();
        BsnCodeCheck();
        return gBsnCode.BsnNo;
    };
    EXPECT_EQ(check([] {}), 7);
    EXPECT_EQ(check([] { gBsnCode.BsnYoil = 6; }), 0); // Saturdays only, today is Friday
    // Weekdays count from Monday as 1, so Friday is 5.
    EXPECT_EQ(check([] { gBsnCode.BsnYoil = 5; }), 7);
    EXPECT_EQ(check([] { gBsnCode.BsnSaleSel = 9; }), 0);
    EXPECT_EQ(check([] { gBsnCode.BsnSu = 0; }), 0);
    EXPECT_EQ(check([] { gBsnCode.BsnEdDate = u"20240314"_qs; }), 0);
    // Limits the bundle by customer grade; no customer is set, so it is refused.
    EXPECT_EQ(check([] { gBsnCode.BsnSaleGbn1 = 1; }), 0);
    // The clock stands at 10:30:00 and the window ends at 1030, so the closing minute still
    // counts.
    EXPECT_EQ(check([] {
        gBsnCode.BsnStTime2 = u"1000"_qs;
        gBsnCode.BsnEdTime2 = u"1030"_qs;
    }),
        7);
    EXPECT_TRUE(gBsnCode.BsnMech == won(1000));
    EXPECT_EQ(check([] {
        gBsnCode.BsnStTime1 = u"1200"_qs;
        gBsnCode.BsnEdTime1 = u"1300"_qs;
    }),
        0);
    // A refused bundle loses its size and price along with its number, so no part of it is left to
    // price a line with.
    EXPECT_EQ(gBsnCode.BsnSu, 0);
    EXPECT_TRUE(gBsnCode.BsnMech.isZero());
}

TEST(GdsSelect, CaptionsFitThirtyBytes)
{
    const QString name40 = u"가나다라마바사아자차카타파하거너더러머버"_qs; // 40 bytes
    // Korean syllables take two bytes. The second text is cut to 10 bytes and a space takes one,
    // leaving 19 for the name: nine syllables are 18 bytes, and the tenth would be cut in half.
    // Without a second text, fifteen syllables fill the 30 bytes exactly.
    EXPECT_EQ(
        zem::GdsSelectCaption(name40, u"12345678901234"_qs), u"가나다라마바사아자 1234567890"_qs);
    EXPECT_EQ(zem::GdsSelectCaption(name40, QString()), u"가나다라마바사아자차카타파하거"_qs);
    EXPECT_EQ(zem::GdsSelectCaption(u"우유"_qs, u"1L"_qs), u"우유 1L"_qs);
    // A double-byte character cut in half is dropped.
    EXPECT_EQ(zem::GdsSelectCaption(u"A가나다라마바사아자차카타파하거"_qs, u"1L"_qs),
        u"A가나다라마바사아자차카타파 1L"_qs);
}

// The 60 slots form a ring, so left from 1 goes to 60 and right from 60 to 1. A digit stays within
// the current group of ten, with 0 as its tenth slot: from 37, 4 goes to 34 and 0 to 40. Function
// and page keys go to the first slot of their group wherever the move starts, so F2 from 59 gives
// 11. A letter leaves the slot unchanged.
TEST(GdsSelect, KeysMoveTheCurrentSlot)
{
    const struct
    {
        qint32 from;
        int key;
        char typed;
        qint32 to;
    } cases[] = {
        {1, Qt::Key_Left, 0, 60},
        {60, Qt::Key_Right, 0, 1},
        {5, Qt::Key_Up, 0, 4},
        {5, Qt::Key_Down, 0, 6},
        {37, Qt::Key_4, '4', 34},
        {37, Qt::Key_0, '0', 40},
        {3, Qt::Key_1, '1', 1},
        {59, Qt::Key_F2, 0, 11},
        {59, Qt::Key_Delete, 0, 11},
        {1, Qt::Key_Home, 0, 21},
        {1, Qt::Key_F4, 0, 31},
        {1, Qt::Key_PageUp, 0, 41},
        {1, Qt::Key_PageDown, 0, 51},
        {44, Qt::Key_Insert, 0, 1},
        {44, Qt::Key_A, 'a', 44},
    };
    for (const auto &c : cases)
        EXPECT_EQ(zem::GdsSelectMove(c.from, c.key, QLatin1Char(c.typed)), c.to)
            << c.from << " key " << c.key;
    EXPECT_EQ(zem::GdsSelectGroupTitle(1), u"그룹#1 ( F1, Ins ) 01~10"_qs);
    EXPECT_EQ(zem::GdsSelectGroupTitle(6), u"그룹#6 ( F6, PgDn ) 51~60"_qs);
}

TEST(GdsSelect, SlotsShowTheSaleDayPriceOnlyWhenLower)
{
    ClearKeyCode();
    ClearKeyCode2();
    // Slot 1 is read from gKeyCode, slot 3 from gKeyCode2[3].
    gKeyCode.KeyGcdKey = won(101);
    gKeyCode.GdsName = u"우유"_qs;
    gKeyCode.GdsMech = won(1500);
    gKeyCode.GdsMech2 = won(1200);
    gKeyCode2[3].Key2GcdKey = won(103);
    gKeyCode2[3].GdsMech = won(500);
    gKeyCode2[3].GdsMech2 = won(500);
    giSaleDayOn = 0;
    EXPECT_EQ(zem::GdsSelectSlotAt(1).priceText, u"1,500"_qs);
    EXPECT_FALSE(zem::GdsSelectSlotAt(1).saleDay);
    giSaleDayOn = 1;
    EXPECT_EQ(zem::GdsSelectSlotAt(1).priceText, u"1,200"_qs);
    EXPECT_TRUE(zem::GdsSelectSlotAt(1).saleDay);
    // Both prices are 500 here. An equal sale day price is not lower, so the slot is not marked.
    EXPECT_EQ(zem::GdsSelectSlotAt(3).priceText, u"500"_qs);
    EXPECT_FALSE(zem::GdsSelectSlotAt(3).saleDay);
    EXPECT_EQ(zem::GdsSelectSlotAt(3).key, won(103));
    const zem::GdsSelectSlot empty = zem::GdsSelectSlotAt(2);
    EXPECT_TRUE(empty.key.isZero());
    EXPECT_TRUE(empty.priceText.isEmpty());
    EXPECT_TRUE(empty.caption.isEmpty());
    // The slots and the sale day switch are globals, and no fixture resets them after this test.
    giSaleDayOn = 0;
    ClearKeyCode();
    ClearKeyCode2();
}

} // namespace

namespace {

struct BundleLine
{
    qint32 line;
    qint64 su;
    qint64 panme;
    qint32 bsnNo;
};

// Fills one sale line as if just rung up. The unit price goes into the price columns alike, so a
// difference seen afterwards comes from the bundle pricing. Bundle size and price are stored on
// the line itself, and a negative quantity makes it a return with a negative amount.
void putBundleLine(const BundleLine &l, qint32 size, qint64 price)
{
    gcLinGdsKey[l.line] = won(100 + l.line);
    gsLinBarcode[l.line] = u"880000000%1"_qs.arg(l.line);
    gcLinSu[l.line] = won(l.su);
    gcLinPanme[l.line] = won(l.panme);
    gcLinDanga[l.line] = won(l.panme);
    gcLinGdsMech[l.line] = won(l.panme);
    gcLinHab[l.line] = won(l.su * l.panme);
    giLinBsnNo[l.line] = l.bsnNo;
    giLinBsnSu[l.line] = size;
    gcLinBsnGum[l.line] = won(price);
}

TEST(SaleGrid, BundlesArePricedFromThePricesWhenAdded)
{
    const struct
    {
        const char *name;
        std::vector<BundleLine> lines;
        qint32 size;
        qint64 price;
        std::vector<std::pair<qint64, qint64>> result; // unit price and amount per line
    } cases[] = {
        {"one line of four", {{1, 4, 400, 7}}, 3, 1000, {{350, 1400}}},
        {"cheaper item takes the rest", {{1, 3, 400, 7}, {2, 1, 300, 7}}, 3, 1000,
            {{325, 975}, {325, 325}}},
        {"returns priced apart", {{1, 3, 400, 7}, {2, -3, 400, 7}}, 3, 1000,
            {{333, 1000}, {333, -1000}}},
        {"size zero: one average price", {{1, 2, 400, 7}, {2, 1, 300, 7}}, 0, 1000,
            {{366, 734}, {366, 366}}}, // the rest goes to the last line in price order
        {"no bundle number", {{1, 4, 400, 0}}, 3, 1000, {{400, 1600}}},
    };
    RecordingHost host;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        resetEntryState();
        zem::SaleEntry entry(host);
        for (const BundleLine &l : c.lines)
            putBundleLine(l, c.size, c.price);
        // Called once all lines are in place, because lines with the same bundle number are priced
        // together.
        entry.PanLineDiscount();
        for (size_t i = 0; i < c.lines.size(); ++i) {
            const qint32 line = c.lines[i].line;
            EXPECT_EQ(gcLinDanga[line], won(c.result[i].first)) << line;
            EXPECT_EQ(gcLinHab[line], won(c.result[i].second)) << line;
        }
    }
    // The below-price mark follows the new unit price.
    resetEntryState();
    zem::SaleEntry entry(host);
    putBundleLine({1, 4, 400, 7}, 3, 1000);
    entry.PanLineDiscount();
    // The bundle brought the unit price to 350, below the goods price of 400, which sets the mark.
    EXPECT_EQ(giLinDcChk[1], 1);
    EXPECT_EQ(entry.grid().text(1, zem::ColMark), u"할인"_qs);
    EXPECT_EQ(entry.grid().text(1, zem::ColHab), u"1,400"_qs);
    resetEntryState();
}

TEST(SaleGrid, ScaleAndInStoreCodesNeverShowTheDiscountMark)
{
    RecordingHost host;
    resetEntryState();
    zem::SaleEntry entry(host);
    // All three codes sell at 300 against a goods price of 400, so the code alone decides whether
    // the mark appears.
    for (const auto &[code, mark] :
        {std::pair {"2101234035673", ""}, {"1234567", ""}, {"8801234567893", "할인"}}) {
        gsLinBarcode[1] = QString::fromLatin1(code);
        gcLinGdsKey[1] = won(1);
        gcLinSu[1] = won(1);
        gcLinDanga[1] = won(300);
        gcLinGdsMech[1] = won(400);
        entry.PanLineShow(1, true);
        EXPECT_EQ(entry.grid().text(1, zem::ColMark), QString::fromUtf8(mark)) << code;
        EXPECT_EQ(entry.grid().color(1, zem::ColCode),
            IsJulBarcode(QString::fromLatin1(code)) ? zem::GridScaleCode : zem::GridBlack);
    }
    entry.PanLineShow(211, true);
    EXPECT_EQ(
        host.only(u"message"_qs), QStringList {u"message * 판매상품 표시라인 오류발생 (211) !"_qs});
    resetEntryState();
}

TEST(SaleGrid, LogTextDropsThousandsSeparators)
{
    // The arguments come as code, name, size, quantity, price and amount, but the text begins with
    // the three numbers. Six empty arguments leave four spaces, not the five that separate six
    // filled ones.
    EXPECT_EQ(PanLineLogText(u"880"_qs, u"우유"_qs, u"1L"_qs, u"2"_qs, u"1,500"_qs, u"3,000"_qs),
        u"2 1500 3000 880 우유 1L"_qs);
    EXPECT_EQ(PanLineLogText({}, {}, {}, {}, {}, {}), u"    "_qs);
}

} // namespace
