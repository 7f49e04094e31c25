// The function and page keys of the sales window.
#include "mainwintest.h"

#include "app/common/openers.h"
#include "entry/keymap.h"
#include "entry/saleentry.h"
#include "entry/seeksearch.h"
#include "foundation/connections.h"
#include "foundation/runstate.h"
#include "foundation/settings.h"
#include "foundation/shopsettings.h"
#include "mainwin/sdimainfrm.h"
#include "records/customers.h"
#include "records/masterrow.h"
#include "records/traders.h"
#include "sale/saleslots.h"
#include "schema/createtables.h"
#include "store/sliprecords.h"
#include "support/dbfixture.h"
#include "support/testsupport.h"
#include "support/windowdriver.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using mainwintest::won;
using zemtest::control;
using zemtest::WindowDriver;

namespace {

// The sales window after its start, on a shop with one customer.
class KeyCommands : public mainwintest::SalesWindowTest
{
protected:
    // attachCustomer() selects this row by its key 501, and the release test expects its number
    // and name in the log as "77:김고객", so the three values must change together with those places.
    void fillShop() override
    {
        CstCodeRec customer;
        customer.CcdKey = won(501);
        customer.CcdNo = won(77);
        customer.CcdName = QStringLiteral("김고객");
        ASSERT_TRUE(zem::insertRow(MainCn, QStringLiteral("CstCode"), customer));
    }
    // The settings are put to a known state once the base has its window. They are globals rather
    // than members, so a value set by one test would still be there for the next.
    void SetUp() override
    {
        SalesWindowTest::SetUp();
        if (!window || HasFatalFailure())
            return;
        // -1 stands for "no panel opened": the refusal tests expect it to be still there after the
        // key.
        giLookupMode = -1;
        Hanulshop5 = Hanulshop8 = Hanulshop9 = 0;
        PosGdsDanga = 0;
    }
    void TearDown() override
    {
        // Runs before the base's own clean-up and also when a test stopped at a failed ASSERT, so
        // a lock or a supplier set halfway through does not reach the next test.
        ClearTrsCode();
        Hanulshop5 = Hanulshop8 = Hanulshop9 = 0;
        PosGdsDanga = 0;
        SalesWindowTest::TearDown();
    }

    // Calls the window's key handler directly, without a Qt key event, so the focus plays no part.
    // Tests in which the focus matters send their keys with QTest::keyClick instead.
    void press(int key) { window->ZemBarcodeTxt_KeyDown(key); }

    // A goods line in a slot, as ringing it up leaves it.
    static void putLine(qint32 slot, const char *code, qint64 price)
    {
        // A sale line is spread over parallel arrays that share one slot number, counted from 1.
        // With the quantity at 1 the amount equals the price: slot 3 at 3000 has gcLinHab[3] =
        // 3000. The grid is not drawn from here; a test that clicks or reads it calls
        // PanGridShowAll() first.
        gsLinBarcode[slot] = QString::fromLatin1(code);
        gcLinGdsKey[slot] = won(9000 + slot);
        gsLinGdsName[slot] = QStringLiteral("상품") + QString::fromLatin1(code);
        gcLinSu[slot] = won(1);
        gcLinDanga[slot] = won(price);
        gcLinHab[slot] = won(price);
        gcLinGdsMech[slot] = won(price);
    }

    // Attaches the customer of fillShop() through the window. A failed ASSERT leaves just this
    // helper, and the calling test goes on.
    void attachCustomer()
    {
        window->CstSelect(won(501), Money());
        ASSERT_EQ(gCstCode.CcdNo, won(77));
    }
};

// Must be called before the key is pressed, because the box comes up inside that press. The text
// is captured by value, as the handler runs after this function has returned.
void expectMessage(WindowDriver &driver, const QString &text)
{
    driver.expect(QStringLiteral("MsgBox"), [text](QWidget *w) {
        // The cast is unchecked: it holds as long as the window named MsgBox is a QMessageBox.
        EXPECT_EQ(static_cast<QMessageBox *>(w)->text(), text);
        zemtest::pressKey(w, Qt::Key_Return);
    });
}

TEST_P(KeyCommands, KeysOpenTheLookupPanelInTheirMode)
{
    // On-line, because F5 is refused off-line.
    OnOffLineSel = 1;
    const struct
    {
        int key;
        // True for F5 alone, which refuses without a customer. The others run without one, since
        // F2 with a customer attached releases that customer.
        bool customer;
        qint32 mode;
    } cases[] = {
        {Qt::Key_F1, false, zem::SeekGoods},
        {Qt::Key_F2, false, zem::SeekCustomer},
        {Qt::Key_F3, false, zem::SeekTrader},
        {Qt::Key_F4, false, zem::SeekDelivery},
        {Qt::Key_F5, true, zem::SeekPoints},
        {Qt::Key_F7, false, zem::SeekCashReceipt},
        {Qt::Key_F12, false, zem::SeekReturn},
        {Qt::Key_End, false, zem::SeekLoad},
        {Qt::Key_Insert, false, zem::SeekCredit},
    };
    for (const auto &c : cases) {
        ClearCstCode();
        if (c.customer)
            attachCustomer();
        // Reset for each key, so that a key doing nothing cannot pass on the mode left by the key
        // before it.
        giLookupMode = -1;
        press(c.key);
        EXPECT_EQ(giLookupMode, c.mode) << c.key;
        window->SeekPanelClose();
    }
    // The on-screen buttons run the same commands.
    giLookupMode = -1;
    QTest::mouseClick(control<QPushButton>(window.get(), "ZemF03Btn"), Qt::LeftButton);
    EXPECT_EQ(giLookupMode, zem::SeekTrader);
}

// The panel's help tells the cashier what may be typed: each of its lines on a line of its
// own, none of them cut off.
TEST_P(KeyCommands, LookupPanelHelpShowsEveryLineWhole)
{
    OnOffLineSel = 1;
    // A child widget counts as visible just when its window is shown, so the isVisible() check
    // below depends on this.
    window->show();
    auto *help = control<QLabel>(window.get(), "CdeMsgLbl");
    // F5 is left out because it opens its panel only with a customer attached.
    for (const int key : {Qt::Key_F1, Qt::Key_F2, Qt::Key_F3, Qt::Key_F4, Qt::Key_F7, Qt::Key_F12,
             Qt::Key_End, Qt::Key_Insert}) {
        press(key);
        // Lets the pending layout work run, so that the label is measured at its real size.
        QCoreApplication::processEvents();
        // The wanted text comes from the same function and state as the panel's, so this checks
        // how the help is shown and not its wording. The source parts its lines with character 13
        // and the label with character 10; splitting each by its own mark makes the two lists
        // comparable.
        const QStringList wanted = zem::seekHelp(
            giLookupMode, zem::seekLastChtText(gsLastChtDate, giLastChtNo, gsPanDay))
                                       .split(QChar(13));
        EXPECT_EQ(help->text().split(QChar(10)), wanted) << key;
        EXPECT_TRUE(help->isVisible()) << key;
        // A wrapping label needs more height the narrower it is, so its height is asked for at the
        // present width; a label without wrapping has one fixed size hint.
        const int needed
            = help->wordWrap() ? help->heightForWidth(help->width()) : help->sizeHint().height();
        EXPECT_LE(needed, help->height()) << key;
        // Without wrapping, a line that is too long would be cut at the side, which the height
        // check cannot notice.
        if (!help->wordWrap()) {
            EXPECT_LE(help->sizeHint().width(), help->width()) << key;
        }
        window->SeekPanelClose();
    }
}

TEST_P(KeyCommands, RefusalsLeaveTheSaleAndOpenNothing)
{
    const struct
    {
        int key;
        // Runs after the loop has put the sale and the locks back, so each case names just what
        // differs from an on-line till with no lines and no locks.
        std::function<void()> arrange;
        const char *message;
    } cases[] = {
        {Qt::Key_F12, [] { putLine(1, "8801", 1000); }, "* 계산중에는 반품 작업이 불가능합니다 !"},
        {Qt::Key_End, [] { putLine(1, "8801", 1000); },
            "* 계산중에는 전표불러오기 작업이 불가능합니다 !"},
        {Qt::Key_F5, [] { Hanulshop8 = 1; }, "* 영수증 고객점수 금지설정 중 !"},
        {Qt::Key_F5, [] { OnOffLineSel = 2; },
            "* 영수증 고객점수 추가는 온라인에서만 가능합니다 !"},
        {Qt::Key_F5, [] {}, "* 영수증 고객점수 추가시 고객을 먼저 선택하세요 !"},
        {Qt::Key_Insert, [] { Hanulshop9 = 1; }, "* 외상판매(입금) 금지설정 중 !"},
        {Qt::Key_Insert,
            [] {
                // No supplier is chosen here either, yet the lock's message is the one expected:
                // the lock is tested before the supplier. The last case, with the lock off, gets
                // the supplier's message.
                putLine(1, "8801", 1000);
                Hanulshop5 = 1;
            },
            "* 외상판매 금지설정 중 !"},
        {Qt::Key_Insert, [] { putLine(1, "8801", 1000); }, "* 외상판매시 거래처 선택 필수 !"},
    };
    for (const auto &c : cases) {
        PanLineClear(0);
        OnOffLineSel = 1;
        Hanulshop5 = Hanulshop8 = Hanulshop9 = 0;
        c.arrange();
        // Counted after arrange(), since some cases put a line in the sale and others leave it
        // empty.
        const qint32 lines = PanLineCount();
        giLookupMode = -1;
        WindowDriver driver;
        expectMessage(driver, QString::fromUtf8(c.message));
        press(c.key);
        // Without this check a key that did nothing at all would pass, as the mode and the line
        // count would be unchanged too.
        EXPECT_TRUE(driver.done()) << c.message;
        EXPECT_EQ(giLookupMode, -1) << c.message;
        EXPECT_EQ(PanLineCount(), lines) << c.message;
    }
}

TEST_P(KeyCommands, LineDeletionsCloseTheGap)
{
    for (qint32 slot = 1; slot <= 4; ++slot)
        putLine(slot, QByteArray::number(8800 + slot).constData(), 1000 * slot);
    // Deleting slot 2 moves 8803 from slot 3 to 2 and 8804 from slot 4 to 3, and empties slot 4.
    giCurLine = 2;
    press(Qt::Key_F9);
    EXPECT_EQ(PanLineCount(), 3);
    EXPECT_EQ((QStringList {gsLinBarcode[1], gsLinBarcode[2], gsLinBarcode[3], gsLinBarcode[4]}),
        (QStringList {u"8801"_qs, u"8803"_qs, u"8804"_qs, QString()}));
    // The amount has to move along with its barcode: 3000 belonged to slot 3 before the deletion.
    EXPECT_EQ(gcLinHab[2], won(3000));

    giCurLine = 3;
    press(Qt::Key_F10); // the line above goes
    EXPECT_EQ((QStringList {gsLinBarcode[1], gsLinBarcode[2], gsLinBarcode[3]}),
        (QStringList {u"8801"_qs, u"8804"_qs, QString()}));
    EXPECT_EQ(giCurLine, 2);

    giCurLine = 1;
    attachCustomer();
    press(Qt::Key_F10); // line 1 with lines: nothing
    EXPECT_EQ(PanLineCount(), 2);
    EXPECT_EQ(gCstCode.CcdNo, won(77));
}

// A click on a row makes that line the one the line commands act on, as Up and Down would:
// the highlighted row is the line F9 deletes and F6 edits the price of.
TEST_P(KeyCommands, AClickedRowIsTheLineTheCommandsActOn)
{
    for (qint32 slot = 1; slot <= 3; ++slot)
        putLine(slot, QByteArray::number(8800 + slot).constData(), 1000 * slot);
    // putLine() filled the arrays alone; the rows to be clicked need their contents drawn.
    window->saleEntry().PanGridShowAll();
    giCurLine = 3;
    window->focusRefresh();
    auto *grid = control<QTableWidget>(window.get(), "vaSpread1");
    QLineEdit *barcode = control<QLineEdit>(window.get(), "ZemBarcodeTxt");
    const auto clickRow = [grid](int row) {
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
            grid->visualRect(grid->model()->index(row, 1)).center());
    };
    // Sends the key to whatever has the focus at that moment, so a click that kept the focus in
    // the grid would make the following command fail.
    const auto typeKey = [this](Qt::Key key) { QTest::keyClick(window->focusWidget(), key); };

    clickRow(0);
    EXPECT_EQ(giCurLine, 1);
    EXPECT_EQ(grid->currentRow(), 0);
    EXPECT_EQ(window->focusWidget(), barcode);
    typeKey(Qt::Key_F9);
    EXPECT_EQ((QStringList {gsLinBarcode[1], gsLinBarcode[2], gsLinBarcode[3]}),
        (QStringList {u"8802"_qs, u"8803"_qs, QString()}));

    clickRow(1);
    EXPECT_EQ(grid->currentRow(), 1);
    typeKey(Qt::Key_F6);
    EXPECT_EQ(window->focusWidget(), control<QLineEdit>(window.get(), "ZemDangaTxt"));
    EXPECT_EQ(giCurLine, 2);
    EXPECT_EQ(grid->currentRow(), 1);
    typeKey(Qt::Key_Escape);

    // The totals row is no line: the current line stays, and the grid shows it.
    const qint32 line = giCurLine;
    // The last row must be inside the viewport, or the click at its position would miss it.
    grid->scrollToBottom();
    clickRow(grid->rowCount() - 1);
    EXPECT_EQ(giCurLine, line);
    EXPECT_EQ(grid->currentRow(), line - 1);
    EXPECT_EQ(PanLineCount(), 2);
}

TEST_P(KeyCommands, ReleasesOfCustomerAndSupplierAreLogged)
{
    attachCustomer();
    press(Qt::Key_F2);
    EXPECT_TRUE(gCstCode.CcdNo.isZero());
    // F2 has just released the customer, so F10 needs one attached again.
    attachCustomer();
    giCurLine = 1;
    press(Qt::Key_F10); // empty sale at line 1
    EXPECT_TRUE(gCstCode.CcdNo.isZero());
    // The first row, from before the F2 release, is skipped. The middle one belongs to the second
    // attachment, which shows that the releases were logged at their own moments.
    EXPECT_EQ(logs(101).mid(1),
        (QStringList {u"고객거래삭제|F02"_qs, u"고객|77:김고객"_qs, u"고객거래삭제|F10"_qs}));
}

TEST_P(KeyCommands, PriceEditFollowsTheLockAndScaleCodes)
{
    // Makes 21 the start of a code whose price stays open under the lock: 2100001000000 can be
    // edited at 1000, while 8801234567890 cannot. A line priced 0 can be edited under the lock as
    // well.
    gsJulBarcode1 = QStringLiteral("21");
    const struct
    {
        qint32 lock;
        const char *code;
        qint64 price;
        bool editable;
    } cases[] = {
        {0, "8801234567890", 1000, true},
        {1, "8801234567890", 1000, false},
        {1, "2100001000000", 1000, true},
        {1, "8801234567890", 0, true},
    };
    for (const auto &c : cases) {
        PanLineClear(0);
        PosGdsDanga = c.lock;
        putLine(1, c.code, c.price);
        giCurLine = 2; // the empty line below the goods
        // The case before may have left the focus in the price box; without this the locked case
        // would find it there and fail.
        window->focusRefresh();
        press(Qt::Key_F6);
        QLineEdit *price = control<QLineEdit>(window.get(), "ZemDangaTxt");
        EXPECT_EQ(window->focusWidget() == price, c.editable) << c.lock << c.code << c.price;
        EXPECT_EQ(giCurLine, c.editable ? 1 : 2) << c.lock << c.code << c.price;
    }
    // TearDown() in this fixture does not reset this global.
    gsJulBarcode1.clear();
}

TEST_P(KeyCommands, DrawerOpensAndIsLogged)
{
    giCurLine = 3;
    press(Qt::Key_F8);
    // Comparing the whole list also fails when one press writes two rows.
    EXPECT_EQ(logs(6), QStringList {u"돈통열기|"_qs});
}

TEST_P(KeyCommands, HoldStoresTheSaleBeforeClearingIt)
{
    putLine(1, "8801", 1000);
    putLine(2, "8802", 2000);
    press(Qt::Key_PageDown);
    EXPECT_EQ(PanLineCount(), 0);
    EXPECT_EQ(giCurLine, 1);
    EXPECT_EQ(window->ChtLoading(), 0);
    {
        // One row is stored for each line held. The block ends the query before the table is
        // dropped below, as an unfinished read can keep SQLite from dropping it.
        QSqlQuery count = zemtest::runSql(PosCn, QStringLiteral("Select Count(*) From WatGodsCs"));
        ASSERT_TRUE(count.next());
        EXPECT_EQ(count.value(0).toInt(), 2);
    }
    // An ASSERT, because first() must not be called on an empty list.
    ASSERT_EQ(logs(4).size(), 1);
    EXPECT_TRUE(logs(4).first().startsWith(u"대기저장(,)|"_qs));

    // A hold that cannot be stored keeps the sale on screen.
    putLine(1, "8803", 3000);
    // Takes away the table the hold writes to, so that the store really fails.
    zemtest::runSql(PosCn, QStringLiteral("Drop Table WatGodsCs"));
    WindowDriver driver;
    expectMessage(driver, QStringLiteral("* 네트워크 오류발생으로 작업취소 !"));
    press(Qt::Key_PageDown);
    EXPECT_TRUE(driver.done());
    EXPECT_EQ(PanLineCount(), 1);
    // Still the one row of the first hold: the failed one logs nothing.
    EXPECT_EQ(logs(4).size(), 1);
}

TEST_P(KeyCommands, ACommandRunningIgnoresItsKeyAgain)
{
    putLine(1, "8801", 1000);
    int asked = 0;
    // Runs in place of the question window, in the middle of the F4 command. If the command did
    // not ignore its own key while running, each click here would ask again and the calls would
    // nest without end.
    zem::windowOpeners().YesNoFrm = [&](QWidget *) {
        ++asked;
        // The same command from its on-screen button while the question is open.
        QTest::mouseClick(control<QPushButton>(window.get(), "ZemF04Btn"), Qt::LeftButton);
        // With 0 as the answer the sale is kept, as the line counts below show.
        giYesNoAns = 0;
    };
    press(Qt::Key_F4);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(PanLineCount(), 1);
    // Done: the key works again.
    press(Qt::Key_F4);
    EXPECT_EQ(asked, 2);
}

TEST_P(KeyCommands, ScreenSlipPrintsAndKeepsTheSale)
{
    putLine(1, "8801", 1000);
    // Takes the place of the copies window and sets the choice it would leave; a value of 0 prints
    // nothing, as the close box test below shows.
    zem::windowOpeners().PrintSuFrm = [](QWidget *) { giPrtPrintSu = 2; };
    press(Qt::Key_Home);
    EXPECT_EQ(PanLineCount(), 1);
    ASSERT_EQ(logs(201).size(), 1);
    EXPECT_TRUE(logs(201).first().startsWith(u"화면출력(,)|"_qs));
}

// Without a window manager the caption strip's close box leaves a window as Esc would: the
// copies window closed prints no screen slip, the key list closed rings nothing up.
TEST_P(KeyCommands, CloseBoxesLeaveTheCopiesWindowAndTheKeyList)
{
    putLine(1, "8801", 1000);
    const auto closeByBox = [](QWidget *w) {
        QTest::mouseClick(control<QToolButton>(w, "FormCloseBtn"), Qt::LeftButton);
    };
    {
        WindowDriver driver;
        driver.expect(QStringLiteral("PrintSuFrm"), closeByBox);
        press(Qt::Key_Home);
        EXPECT_TRUE(driver.done());
    }
    // The closed window must leave no trace in any of three places: the number of copies, the
    // action log and the stored slips.
    EXPECT_EQ(giPrtPrintSu, 0);
    EXPECT_TRUE(logs(201).isEmpty());
    QSqlQuery slips = zemtest::runSql(PosCn, QStringLiteral("Select Count(*) From PrtChitCs"));
    ASSERT_TRUE(slips.next());
    EXPECT_EQ(slips.value(0).toInt(), 0);
    {
        WindowDriver driver;
        driver.expect(QStringLiteral("KeyListFrm"), closeByBox);
        window->ShowKeyListFrm();
        EXPECT_TRUE(driver.done());
    }
    EXPECT_TRUE(gcKeyListKey.isZero());
    EXPECT_EQ(PanLineCount(), 1);
    EXPECT_EQ(window->focusWidget(), control<QLineEdit>(window.get(), "ZemBarcodeTxt"));
}

// Every action-log row as "kind|title|text", in the order written.
QStringList actionRows()
{
    // The title is stored in PlgText2 and the text in PlgText1, hence the column order. PlgSeq
    // decides the order of rows that carry the same time.
    QStringList rows;
    QSqlQuery query = zemtest::runSql(MainCn,
        QStringLiteral("Select PlgSel, PlgText2, PlgText1 From PosLogs Order By PlgTime, PlgSeq"));
    while (query.next())
        rows << query.value(0).toString() + u'|' + query.value(1).toString() + u'|'
                + query.value(2).toString();
    return rows;
}

// One click on an on-screen key button does what one press of its key in the barcode box
// does, once: the windows it opens, its message, the action rows it writes, the lines it
// deletes and where it leaves the sale.
TEST_P(KeyCommands, EachKeyButtonRunsItsCommandOnceAsItsKey)
{
    const struct
    {
        const char *button;
        int key;
        std::function<void()> arrange;
        const char *message; // the one message the command shows, if any
        const char *once; // an effect the command has exactly once
    } cases[] = {
        {"ZemF01Btn", Qt::Key_F1, {}, nullptr, "mode 1"},
        {"ZemF02Btn", Qt::Key_F2, [this] { attachCustomer(); }, nullptr,
            "row 101|고객거래삭제|F02"},
        {"ZemF03Btn", Qt::Key_F3,
            [] {
                // Filled in directly, with no supplier row in the database; F3 then has a supplier
                // to release.
                gTrsCode.TcdKey = won(601);
                gTrsCode.TcdNo = 5;
                gTrsCode.TcdName = QStringLiteral("거래처5");
            },
            nullptr, "row 103|거래삭제|F03"},
        {"ZemF04Btn", Qt::Key_F4, [] { putLine(1, "8801", 1000); }, nullptr, "window YesNoFrm"},
        {"ZemF05Btn", Qt::Key_F5, {}, "* 영수증 고객점수 추가시 고객을 먼저 선택하세요 !",
            "message * 영수증 고객점수 추가시 고객을 먼저 선택하세요 !"},
        {"ZemF06Btn", Qt::Key_F6,
            [] {
                putLine(1, "8801", 1000);
                giCurLine = 2;
            },
            nullptr, "focus ZemDangaTxt"},
        {"ZemF07Btn", Qt::Key_F7, {}, nullptr, "mode 6"},
        {"ZemF08Btn", Qt::Key_F8, {}, nullptr, "row 6|돈통열기|"},
        {"ZemF09Btn", Qt::Key_F9,
            [] {
                for (qint32 slot = 1; slot <= 3; ++slot)
                    putLine(slot, QByteArray::number(8800 + slot).constData(), 1000);
                giCurLine = 1;
            },
            nullptr, "lines 2"},
        {"ZemF10Btn", Qt::Key_F10,
            [] {
                for (qint32 slot = 1; slot <= 3; ++slot)
                    putLine(slot, QByteArray::number(8800 + slot).constData(), 1000);
                giCurLine = 3;
            },
            nullptr, "lines 2"},
        {"ZemF11Btn", Qt::Key_F11, {}, nullptr, "window SupyoFrm"},
        {"ZemF12Btn", Qt::Key_F12, [] { putLine(1, "8801", 1000); },
            "* 계산중에는 반품 작업이 불가능합니다 !",
            "message * 계산중에는 반품 작업이 불가능합니다 !"},
        {"ZemPgUpBtn", Qt::Key_PageUp, {}, nullptr, "window PanHelpFrm"},
        {"ZemPgDnBtn", Qt::Key_PageDown, {}, nullptr, "window WatHelpFrm"},
        {"ZemInsBtn", Qt::Key_Insert, [] { putLine(1, "8801", 1000); },
            "* 외상판매시 거래처 선택 필수 !", "message * 외상판매시 거래처 선택 필수 !"},
        {"ZemDelBtn", Qt::Key_Delete, {}, nullptr, "window DepositFrm"},
        {"ZemHomeBtn", Qt::Key_Home, [] { putLine(1, "8801", 1000); }, nullptr,
            "window PrintSuFrm"},
        {"ZemEndBtn", Qt::Key_End, [] { putLine(1, "8801", 1000); },
            "* 계산중에는 전표불러오기 작업이 불가능합니다 !",
            "message * 계산중에는 전표불러오기 작업이 불가능합니다 !"},
    };
    // Off-line, F5 would show its on-line message instead of the one asking for a customer.
    OnOffLineSel = 1;
    QStringList effects;
    auto &openers = zem::windowOpeners();
    // Makes an opener that just notes its window's name, so no real window comes up. The name is
    // kept as a pointer, which is fine for the string literals passed here.
    const auto counted = [&](const char *name) {
        return [&effects, name](QWidget *) { effects << u"window "_qs + QLatin1String(name); };
    };
    openers.YesNoFrm = [&](QWidget *w) {
        counted("YesNoFrm")(w);
        giYesNoAns = 0;
    };
    openers.PrintSuFrm = counted("PrintSuFrm");
    // This opener has to return a result, unlike the plain noting ones, so it wraps the noting
    // call and answers false.
    openers.SupyoFrm = [&](QWidget *w) {
        counted("SupyoFrm")(w);
        return false;
    };
    openers.DepositFrm = counted("DepositFrm");
    openers.PanHelpFrm = counted("PanHelpFrm");
    openers.WatHelpFrm = counted("WatHelpFrm");
    auto *barcode = control<QLineEdit>(window.get(), "ZemBarcodeTxt");
    auto *panel = window->findChild<QWidget *>(QStringLiteral("CdeSeekFme"));
    ASSERT_NE(panel, nullptr);

    // The effects of one run of the case's command, by the button or by the key.
    const auto run = [&](const auto &c, bool byButton) {
        // Both runs of a case must start from the same state, or the second would begin with what
        // the first one left behind.
        PanLineClear(0);
        ClearCstCode();
        ClearTrsCode();
        window->SeekPanelClose();
        giCurLine = 1;
        // Cases written with {} hold an empty std::function, and calling one throws.
        if (c.arrange)
            c.arrange();
        // The grid shows the lines as ringing them up would have.
        window->saleEntry().PanGridShowAll();
        window->focusRefresh();
        EXPECT_EQ(window->focusWidget(), barcode) << c.button;
        giLookupMode = -1;
        // Cleared after the arranging, so that just the command's own effects are counted.
        effects.clear();
        // Taken after the arranging too: attaching a customer writes log rows of its own.
        const QStringList rowsBefore = actionRows();
        {
            WindowDriver driver;
            if (c.message) {
                driver.expect(QStringLiteral("MsgBox"), [&](QWidget *w) {
                    effects << u"message "_qs + static_cast<QMessageBox *>(w)->text();
                    zemtest::pressKey(w, Qt::Key_Return);
                });
            }
            // Both ways send real events, the key one through the barcode box, so the path from
            // the widget to the command is covered as well.
            if (byButton)
                QTest::mouseClick(control<QPushButton>(window.get(), c.button), Qt::LeftButton);
            else
                QTest::keyClick(barcode, Qt::Key(c.key));
            QCoreApplication::processEvents();
            EXPECT_TRUE(driver.done()) << c.button;
        }
        QStringList written = actionRows();
        // Takes out one copy for each earlier row, so a new row with the same text still counts: A
        // before and A, A after leaves one A.
        for (const QString &row : rowsBefore)
            written.removeOne(row);
        // Sorted so that the two runs compare equal whatever order their rows were read in.
        written.sort();
        for (const QString &row : std::as_const(written))
            effects << u"row "_qs + row;
        // The mode counts as 0 while the panel is hidden, so the -1 set above or a value left in
        // giLookupMode does not show up as an effect.
        effects << u"lines "_qs + QString::number(PanLineCount())
                << u"line "_qs + QString::number(giCurLine)
                << u"mode "_qs + QString::number(panel->isVisible() ? giLookupMode : 0)
                << u"customer "_qs + QString::number(gCstCode.CcdNo.toInt())
                << u"supplier "_qs + QString::number(gTrsCode.TcdNo)
                << u"focus "_qs
                + (window->focusWidget() ? window->focusWidget()->objectName() : QString());
        // Returns a copy, so the clear() of the next run does not empty the list already handed
        // back.
        return effects;
    };
    for (const auto &c : cases) {
        const QStringList byKey = run(c, false);
        const QStringList byButton = run(c, true);
        EXPECT_EQ(byButton, byKey) << c.button;
        // Equality alone would also hold if both ways did nothing or both ran the command twice;
        // counting one known effect rules that out.
        EXPECT_EQ(byButton.count(QString::fromUtf8(c.once)), 1)
            << c.button << "\n"
            << byButton.join(u'\n').toStdString();
    }
}

// Gives the TEST_P cases above their database engines; without an instantiation googletest runs
// none of them.
ZEM_DB_ENGINES(KeyCommands);

} // namespace
