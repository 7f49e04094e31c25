/*
 * Drives the windows for registering and editing goods through their boxes, keys and buttons, and
 * checks the focus, the shown text and the stored goods. Some tests build a window directly and
 * inspect it step by step; others go through ShowGdsInstFrm or ShowGdsEditFrm with a WindowDriver
 * that acts while the call is running. The edit window works on the goods held in the global
 * gGdsCode, so that record has to be filled before the window is built. Saved goods are loaded
 * back from the database into the same global for comparison.
 */
#include "masterwindows.h"

#include "foundation/shopsettings.h"
#include "masters/gdseditfrm.h"
#include "masters/gdsinstfrm.h"
#include "masters/masterfields.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

using zemtest::MainEngine;
using zemtest::WindowDriver;
using zemtest::control;
using zemtest::enterText;
using zemtest::pressKey;
using zemtest::storedGoods;
using zemtest::won;

namespace {

// A window without a focus widget gives an empty name, so a failed comparison is reported instead
// of a null pointer being followed.
QString focusedName(QWidget *window)
{
    return window->focusWidget() ? window->focusWidget()->objectName() : QString();
}

// Starts every test on-line and without goods of its own; a test that needs existing goods adds
// them through addGoods.
class GoodsWindows : public zemtest::MasterDbTest
{
protected:
    void SetUp() override
    {
        MasterDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        OnOffLineSel = 1;
        // These settings are globals that outlive a test. The edit test sets this one to 1, so it
        // is put back here for whichever test runs next.
        PosGdsDangaNot = 0;
    }
    // Writes the goods and their barcode row together, the same pair a registration leaves behind.
    // With only the first row, a barcode would not be found in BarCode.
    void addGoods(const GdsCodeRec &rec)
    {
        master().add(QStringLiteral("GdsCode"), rec);
        master().exec(QStringLiteral("Insert Into BarCode (BarBarcode, BarGubun, BarGdsKey) "
                                     "Values (?, 0, ?)"),
            {zem::sqlParam(rec.GcdBarcode), zem::sqlParam(rec.GcdKey)});
    }
    qint64 goodsCount() { return master().scalar(QStringLiteral("Select count(*) From GdsCode")).toLongLong(); }
};

// The conversions of the boxes, as stored and shown back.
TEST_P(GoodsWindows, BoxesStoreAndShowNormalisedValues)
{
    // Takes the barcode that a case below types again, so that this case is refused for being used
    // and not for its length.
    addGoods(storedGoods(101, 10010001, QStringLiteral("8801234567890")));
    GdsInstFrm window;
    zemtest::showActive(window);
    EXPECT_EQ(focusedName(&window), u"GdsBarcodeTxt");
    // An empty shown text means that the box threw the input away.
    struct Case
    {
        const char *box;
        QString typed;
        QString shown;
    };
    // Of the barcode lengths tried, 7, 8 and 12 are kept, 14 digits are cut to 13, and 6, 9 and 11
    // are emptied. Numbers are cut and not rounded: 1234.567 becomes 1,234.56 in one box and 1,234
    // in the other. A minus sign is dropped, as is the letter in 15a0, which leaves 150. Short
    // dates are filled with zeros on the left, so 2024 becomes 00002024.
    const std::vector<Case> cases {
        {"GdsBarcodeTxt", QStringLiteral("123456"), QString()},
        {"GdsBarcodeTxt", QStringLiteral("123456789"), QString()},
        {"GdsBarcodeTxt", QStringLiteral("12345678901"), QString()},
        {"GdsBarcodeTxt", QStringLiteral("1234567"), QStringLiteral("1234567")},
        {"GdsBarcodeTxt", QStringLiteral("12345678"), QStringLiteral("12345678")},
        {"GdsBarcodeTxt", QStringLiteral("123456789012"), QStringLiteral("123456789012")},
        {"GdsBarcodeTxt", QStringLiteral("12345678901234"), QStringLiteral("1234567890123")},
        {"GdsBarcodeTxt", QStringLiteral("8801234567890"), QString()}, // already used
        {"GdsNameTxt", QStringLiteral("Kim's 우유"), QStringLiteral("Kim`s 우유")},
        {"GdsNameTxt", QString(20, QChar(u'가')), QString(18, QChar(u'가'))},
        {"GdsBoxTxt", QStringLiteral("1234.567"), QStringLiteral("1,234.56")},
        {"GdsBoxTxt", QStringLiteral("-12"), QStringLiteral("12.00")},
        {"GdsBoxTxt", QStringLiteral("abc"), QStringLiteral("0.00")},
        {"GdsMechTxt", QStringLiteral("1234.567"), QStringLiteral("1,234")},
        {"GdsMechTxt", QStringLiteral("-1500"), QStringLiteral("1,500")},
        {"GdsMechTxt", QStringLiteral("15a0"), QStringLiteral("150")},
        {"GdsStDateTxt", QStringLiteral("2024-03-15"), QStringLiteral("20240315")},
        {"GdsStDateTxt", QStringLiteral("2024"), QStringLiteral("00002024")},
        {"GdsStDateTxt", QStringLiteral("abcd"), QString()},
    };
    for (const Case &c : cases) {
        // The inner parentheses build a std::string first; two plain char pointers could not be
        // added.
        SCOPED_TRACE(c.box + (" " + c.typed.toStdString()));
        enterText(&window, c.box, c.typed);
        EXPECT_EQ(control<QLineEdit>(&window, c.box)->text(), c.shown);
    }
    // All cases share one window, so the edited record holds the last entry of each box: 15a0 left
    // 150 and abc left zero. Reordering the cases changes these values.
    EXPECT_EQ(gGdsCodeEdit.GcdMech, won(150));
    EXPECT_EQ(gGdsCodeEdit.GcdBoxSu, Money());
}

// The label counts while typing, before the barcode is judged. Nine digits are refused only at
// Enter, which empties box and label together and still moves on to the name.
TEST_P(GoodsWindows, BarcodeLengthFollowsTyping)
{
    GdsInstFrm window;
    zemtest::showActive(window);
    auto *box = control<QLineEdit>(&window, "GdsBarcodeTxt");
    auto *length = control<QLabel>(&window, "BarLenLbl");
    QTest::keyClicks(box, QStringLiteral("123456789"));
    EXPECT_EQ(length->text(), u"9");
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(box->text(), QString());
    EXPECT_EQ(length->text(), QString());
    EXPECT_EQ(focusedName(&window), u"GdsNameTxt");
}

// Every box of both goods windows: where Enter, Down and Up lead.
TEST_P(GoodsWindows, EveryBoxMovesAsItsWindowOrders)
{
    {
        // The inner block destroys this window before the edit window is built, so only one of
        // them is open at a time.
        GdsInstFrm window;
        zemtest::showActive(window);
        // Each row names a box and then where Enter, Down and Up lead. The two date boxes count as
        // one row for Down and Up: from GdsStDateTxt Enter goes to GdsEdDateTxt, but Down goes
        // straight to GdsSaleTxt, and Up from there returns to GdsStDateTxt. Up on the first box
        // stays where it is.
        zemtest::expectMoves(window,
            {{"GdsBarcodeTxt", "GdsNameTxt", "GdsNameTxt", "GdsBarcodeTxt"},
                {"GdsNameTxt", "GdsKygTxt", "GdsKygTxt", "GdsBarcodeTxt"},
                {"GdsKygTxt", "GdsBoxTxt", "GdsBoxTxt", "GdsNameTxt"},
                {"GdsBoxTxt", "GdsDangaTxt", "GdsDangaTxt", "GdsKygTxt"},
                {"GdsDangaTxt", "GdsMechTxt", "GdsMechTxt", "GdsBoxTxt"},
                {"GdsMechTxt", "GdsMech2Txt", "GdsMech2Txt", "GdsDangaTxt"},
                {"GdsMech2Txt", "GdsStDateTxt", "GdsStDateTxt", "GdsMechTxt"},
                {"GdsStDateTxt", "GdsEdDateTxt", "GdsSaleTxt", "GdsMech2Txt"},
                {"GdsEdDateTxt", "GdsSaleTxt", "GdsSaleTxt", "GdsStDateTxt"},
                {"GdsSaleTxt", "ZemEnterBtn", "ZemEnterBtn", "GdsStDateTxt"}});
    }
    GdsEditFrm window;
    zemtest::showActive(window);
    // Here GdsBoxTxt leads past GdsDangaTxt, which cannot be edited. Enter on GdsMech2Txt jumps to
    // the button, so a price change is finished quickly, while Down still reaches the dates.
    zemtest::expectMoves(window,
        {{"GdsNameTxt", "GdsKygTxt", "GdsKygTxt", "GdsNameTxt"},
            {"GdsKygTxt", "GdsBoxTxt", "GdsBoxTxt", "GdsNameTxt"},
            {"GdsBoxTxt", "GdsMechTxt", "GdsMechTxt", "GdsKygTxt"},
            {"GdsMechTxt", "GdsMech2Txt", "GdsMech2Txt", "GdsBoxTxt"},
            {"GdsMech2Txt", "ZemEnterBtn", "GdsStDateTxt", "GdsMechTxt"},
            {"GdsStDateTxt", "GdsEdDateTxt", "GdsSaleTxt", "GdsMech2Txt"},
            {"GdsEdDateTxt", "GdsSaleTxt", "GdsSaleTxt", "GdsStDateTxt"},
            {"GdsSaleTxt", "ZemEnterBtn", "ZemEnterBtn", "GdsStDateTxt"}});
}

// Walks through the whole window with nothing typed, which shows that empty required boxes do not
// hold Enter back; they are checked at the button.
TEST_P(GoodsWindows, KeysMoveAlongTheRows)
{
    GdsInstFrm window;
    zemtest::showActive(window);
    const QStringList enterOrder {"GdsBarcodeTxt", "GdsNameTxt", "GdsKygTxt", "GdsBoxTxt",
        "GdsDangaTxt", "GdsMechTxt", "GdsMech2Txt", "GdsStDateTxt", "GdsEdDateTxt", "GdsSaleTxt",
        "ZemEnterBtn"};
    // Stops one short of the end, because Return on the last name, the button, would start saving.
    for (qsizetype i = 0; i + 1 < enterOrder.size(); ++i) {
        EXPECT_EQ(focusedName(&window), enterOrder[i]);
        pressKey(&window, Qt::Key_Return);
    }
    EXPECT_EQ(focusedName(&window), u"ZemEnterBtn");
    control<QLineEdit>(&window, "GdsStDateTxt")->setFocus();
    pressKey(&window, Qt::Key_Down);
    EXPECT_EQ(focusedName(&window), u"GdsSaleTxt");
    pressKey(&window, Qt::Key_Up);
    EXPECT_EQ(focusedName(&window), u"GdsStDateTxt");
    control<QLineEdit>(&window, "GdsBarcodeTxt")->setFocus();
    pressKey(&window, Qt::Key_Up);
    EXPECT_EQ(focusedName(&window), u"GdsBarcodeTxt");
    // The box that has the focus is shown on a yellow ground.
    EXPECT_EQ(control<QLineEdit>(&window, "GdsBarcodeTxt")->palette().color(QPalette::Base),
        QColor(255, 255, 128));
    // Escape takes two steps: from a box it only moves to the button, and from the button it
    // closes the window. Neither step stores anything.
    pressKey(&window, Qt::Key_Escape);
    EXPECT_EQ(focusedName(&window), u"ZemEnterBtn");
    EXPECT_TRUE(window.isVisible());
    pressKey(&window, Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(goodsCount(), 0);
}

// A whole registration through the keys, on the shared database.
TEST_P(GoodsWindows, RegistersNewGoodsThroughTheKeys)
{
    WindowDriver driver;
    driver.expect(QStringLiteral("GdsInstFrm"), [](QWidget *w) {
        enterText(w, "GdsBarcodeTxt", QStringLiteral("8809999000011"));
        enterText(w, "GdsNameTxt", QStringLiteral("새우깡"));
        enterText(w, "GdsKygTxt", QStringLiteral("90g"));
        enterText(w, "GdsBoxTxt", QStringLiteral("20"));
        enterText(w, "GdsDangaTxt", QStringLiteral("800.5"));
        enterText(w, "GdsMechTxt", QStringLiteral("1200"));
        enterText(w, "GdsMech2Txt", QStringLiteral("1100"));
        enterText(w, "GdsStDateTxt", QStringLiteral("20240301"));
        enterText(w, "GdsEdDateTxt", QStringLiteral("20240331"));
        enterText(w, "GdsSaleTxt", QStringLiteral("1000"));
        // The option numbers are not the stored codes: GdsTax2Opt is stored as 1 in both GcdTax
        // and GcdZTax, and in the edit test GdsSle2Opt is stored as 9.
        control<QRadioButton>(w, "GdsTax2Opt")->setChecked(true);
        control<QRadioButton>(w, "GdsSle1Opt")->setChecked(true);
        // The Return below saves only if the last box has passed the focus to the button. A failed
        // assertion leaves just this lambda, not the test.
        ASSERT_EQ(focusedName(w), u"ZemEnterBtn");
        pressKey(w, Qt::Key_Return);
    });
    ShowGdsInstFrm(nullptr);
    EXPECT_TRUE(driver.done());

    // Loads by number with an empty key, since the test does not know the key given to the new
    // goods. With no goods stored before, the number is 10010001.
    ASSERT_TRUE(LoadGdsCode(Money(), won(10010001)));
    const GdsCodeRec &g = gGdsCode;
    EXPECT_EQ(g.GcdBarcode, u"8809999000011");
    EXPECT_EQ(g.GcdName, u"새우깡");
    EXPECT_EQ(g.GcdKyg, u"90g");
    EXPECT_EQ(g.GcdBoxSu, won(20));
    // Raw money counts ten-thousandths, so 800.5 is 8005000. The value shows that the half
    // survived being typed, converted and stored.
    EXPECT_EQ(g.GcdDanga, Money::fromRaw(8005000));
    EXPECT_EQ(g.GcdMech, won(1200));
    EXPECT_EQ(g.GcdMech2, won(1100));
    EXPECT_EQ(g.GcdStDtSale, u"20240301");
    EXPECT_EQ(g.GcdEdDtSale, u"20240331");
    EXPECT_EQ(g.GcdSalega, won(1000));
    EXPECT_EQ(g.GcdTax, 1);
    EXPECT_EQ(g.GcdZTax, 1);
    EXPECT_EQ(g.GcdSaleSel, 1);
    EXPECT_EQ(g.GcdInDate, u"20240315");
    EXPECT_EQ(master()
                  .scalar(QStringLiteral("Select count(*) From BarCode Where BarBarcode = ?"),
                      {QStringLiteral("8809999000011")})
                  .toInt(),
        1);
}

// Required boxes only take the focus; off-line nothing is saved and the cashier is told.
TEST_P(GoodsWindows, MissingFieldsAndOfflineSaveNothing)
{
    // One window goes through all stages, each filling in what the one before was refused for:
    // barcode, name, then the connection.
    GdsInstFrm window;
    zemtest::showActive(window);
    auto *enter = control<QPushButton>(&window, "ZemEnterBtn");
    QTest::mouseClick(enter, Qt::LeftButton);
    EXPECT_EQ(focusedName(&window), u"GdsBarcodeTxt");
    enterText(&window, "GdsBarcodeTxt", QStringLiteral("12345678"));
    QTest::mouseClick(enter, Qt::LeftButton);
    EXPECT_EQ(focusedName(&window), u"GdsNameTxt");
    enterText(&window, "GdsNameTxt", QStringLiteral("라면"));

    OnOffLineSel = 2;
    {
        WindowDriver driver;
        zemtest::answerMessage(driver, QStringLiteral("오프라인 상태에서는 저장할 수 없습니다."));
        QTest::mouseClick(enter, Qt::LeftButton);
        EXPECT_TRUE(driver.done());
    }
    EXPECT_TRUE(window.isVisible());
    // The button has to be usable again after the refusal, or the second attempt below could not
    // be made with the same input.
    EXPECT_TRUE(enter->isEnabled());
    EXPECT_EQ(goodsCount(), 0);

    OnOffLineSel = 1;
    QTest::mouseClick(enter, Qt::LeftButton);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(goodsCount(), 1);
}

// No goods number left: the window stays open with what was typed.
TEST_P(GoodsWindows, RefusedNumberKeepsTheWindowOpen)
{
    // The highest number of ten digits is already taken. The barcode typed below is a different
    // one, so the refusal can only be about the number.
    addGoods(storedGoods(101, 9999999999, QStringLiteral("11111111")));
    GdsInstFrm window;
    zemtest::showActive(window);
    enterText(&window, "GdsBarcodeTxt", QStringLiteral("22222222"));
    enterText(&window, "GdsNameTxt", QStringLiteral("라면"));
    QTest::mouseClick(control<QPushButton>(&window, "ZemEnterBtn"), Qt::LeftButton);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(control<QLineEdit>(&window, "GdsNameTxt")->text(), u"라면");
    EXPECT_EQ(goodsCount(), 1);
}

// The row is read into gGdsCode before the window opens, since that is where the window takes its
// goods from. Only the price and the promotion option are changed; name, tax and GdsDangaTxt must
// come back as they were.
TEST_P(GoodsWindows, EditShowsTheGoodsAndSavesWhatMayChange)
{
    addGoods(storedGoods(101, 10010001, QStringLiteral("8801234567890")));
    ASSERT_TRUE(LoadGdsCode(won(101), Money()));
    PosGdsDangaNot = 1;
    WindowDriver driver;
    driver.expect(QStringLiteral("GdsEditFrm"), [](QWidget *w) {
        EXPECT_EQ(w->windowTitle(), u"상품수정작업");
        EXPECT_EQ(control<QLabel>(w, "GdsNoLbl")->text(), u"001-001-0001");
        EXPECT_FALSE(control<QLineEdit>(w, "GdsBarcodeTxt")->isEnabled());
        EXPECT_FALSE(control<QLineEdit>(w, "GdsDangaTxt")->isEnabled());
        EXPECT_EQ(control<QLineEdit>(w, "GdsDangaTxt")->echoMode(), QLineEdit::Password);
        // text() returns the real content even in password mode, so the masked box can still be
        // checked.
        EXPECT_EQ(control<QLineEdit>(w, "GdsDangaTxt")->text(), u"1,100.00");
        EXPECT_TRUE(control<QRadioButton>(w, "GdsTax2Opt")->isChecked());
        EXPECT_FALSE(control<QRadioButton>(w, "GdsTax0Opt")->isEnabled());
        EXPECT_TRUE(control<QRadioButton>(w, "GdsSle1Opt")->isChecked());
        ASSERT_EQ(focusedName(w), u"GdsMechTxt");
        EXPECT_EQ(control<QLineEdit>(w, "GdsMechTxt")->selectedText(), u"1,500");
        // The old price is selected when the window opens, so typing replaces 1,500 instead of
        // adding to it.
        zemtest::typeInto(w, QStringLiteral("1700"));
        control<QRadioButton>(w, "GdsSle2Opt")->setChecked(true);
        // Enter must start from the price box: the first leads to GdsMech2Txt and the second to
        // the button, where the third saves.
        control<QLineEdit>(w, "GdsMechTxt")->setFocus();
        pressKey(w, Qt::Key_Return);
        pressKey(w, Qt::Key_Return);
        ASSERT_EQ(focusedName(w), u"ZemEnterBtn");
        pressKey(w, Qt::Key_Return);
    });
    ShowGdsEditFrm(nullptr);
    EXPECT_TRUE(driver.done());

    // Emptying the global first makes sure that the values below come from the database and not
    // from what the window left in memory.
    ClearGdsCode();
    ASSERT_TRUE(LoadGdsCode(won(101), Money()));
    EXPECT_EQ(gGdsCode.GcdMech, won(1700));
    EXPECT_EQ(gGdsCode.GcdSaleSel, 9);
    EXPECT_EQ(gGdsCode.GcdTax, 1);
    EXPECT_EQ(gGdsCode.GcdZTax, 1);
    EXPECT_EQ(gGdsCode.GcdDanga, won(1100));
    EXPECT_EQ(gGdsCode.GcdName, u"우유");
    EXPECT_EQ(gGdsCode.GcdWrtDate, u"20240315");
    EXPECT_EQ(gGdsCode.GcdWrtTime, u"093012");
}

// Unknown tax and promotion codes open on the first options; an emptied name only takes
// the focus.
TEST_P(GoodsWindows, EditOfUnknownCodesAndEmptiedName)
{
    // These goods are never stored; filling the global is enough for the window to open on them.
    gGdsCode = storedGoods(555, 10010005, QStringLiteral("12345678"));
    gGdsCode.GcdTax = 7;
    gGdsCode.GcdZTax = 5;
    gGdsCode.GcdSaleSel = 4;
    GdsEditFrm window;
    zemtest::showActive(window);
    EXPECT_TRUE(control<QRadioButton>(&window, "GdsTax0Opt")->isChecked());
    EXPECT_TRUE(control<QRadioButton>(&window, "GdsSle0Opt")->isChecked());
    enterText(&window, "GdsNameTxt", QString());
    QTest::mouseClick(control<QPushButton>(&window, "ZemEnterBtn"), Qt::LeftButton);
    EXPECT_EQ(focusedName(&window), u"GdsNameTxt");
    EXPECT_TRUE(window.isVisible());
}

// The number is filled up to ten digits and split three, three and four: 10010001 becomes
// 0010010001 and then 001-001-0001. Zero gives only the two dashes.
TEST(GoodsNumberText, GroupsOfTheTenDigits)
{
    EXPECT_EQ(zem::masters::goodsNoText(won(10010001)), u"001-001-0001");
    EXPECT_EQ(zem::masters::goodsNoText(won(1234567890)), u"123-456-7890");
    EXPECT_EQ(zem::masters::goodsNoText(Money()), u"--");
}

} // namespace

// Supplies the parameters for the TEST_P cases of this fixture. GoodsNumberText is a plain TEST,
// needs no database and runs without it.
ZEM_DB_ENGINES(GoodsWindows);
