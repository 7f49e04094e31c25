/*
 * Drives the customer registration and edit windows by keyboard and mouse and checks what the
 * boxes show, where the focus goes and what ends up in the CstCode table. The fixture puts the
 * program online, and rows are added and counted through the master database. Windows are either
 * built and shown directly, or opened by ShowCstInstFrm and ShowCstEditFrm; for those the steps
 * are handed to a WindowDriver first, since the window has been worked by the time the call
 * returns. LoadCstCode fills the global gCstCode, which is both the edit window's input and the
 * place where saved values are read back.
 */
#include "masterwindows.h"

#include "masters/csteditfrm.h"
#include "masters/cstinstfrm.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

using zemtest::WindowDriver;
using zemtest::control;
using zemtest::enterText;
using zemtest::pressKey;
using zemtest::storedCustomer;
using zemtest::won;

namespace {

// Gives an empty name when nothing holds the focus, so a comparison fails instead of following a
// null pointer.
QString focusName(QWidget *window)
{
    return window->focusWidget() ? window->focusWidget()->objectName() : QString();
}

class CustomerWindows : public zemtest::MasterDbTest
{
protected:
    void SetUp() override
    {
        MasterDbTest::SetUp();
        // A skip or fatal failure in the base only returns from the base's own SetUp, so it has to
        // be asked for here.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Set again for each test because the offline test leaves this global at 2.
        OnOffLineSel = 1;
    }
    void addCustomer(const CstCodeRec &rec) { master().add(QStringLiteral("CstCode"), rec); }
    // Counts rows of every status, deleted ones included.
    qint64 customerCount()
    {
        return master().scalar(QStringLiteral("Select count(*) From CstCode")).toLongLong();
    }
};

TEST_P(CustomerWindows, BoxesStoreCutTextAndOnlyFreeBarcodes)
{
    addCustomer(storedCustomer(1, 1, QStringLiteral("22223333"), 1)); // deleted, still holds it
    CstInstFrm window;
    zemtest::showActive(window);
    EXPECT_EQ(window.windowTitle(), u"고객신규등록");
    EXPECT_EQ(focusName(&window), u"CstNameTxt");
    struct Case
    {
        const char *box;
        QString typed;
        QString shown;
    };
    // Barcodes: 12 digits are emptied, 14 are cut to 13, 8 stay, and 22223333 is emptied because
    // the stored row has it, even though deleted. An apostrophe turns into a backtick, names stop
    // at 15 characters and addresses at 25, while the 19-character phone number stays whole.
    const std::vector<Case> cases {
        {"CstBarcodeTxt", QStringLiteral("123456789012"), QString()},
        {"CstBarcodeTxt", QStringLiteral("12345678901234"), QStringLiteral("1234567890123")},
        {"CstBarcodeTxt", QStringLiteral("12345678"), QStringLiteral("12345678")},
        {"CstBarcodeTxt", QStringLiteral("22223333"), QString()},
        {"CstNameTxt", QStringLiteral("O'Neil"), QStringLiteral("O`Neil")},
        {"CstNameTxt", QString(16, QChar(u'가')), QString(15, QChar(u'가'))},
        {"CstJusoTxt", QString(26, QChar(u'나')), QString(25, QChar(u'나'))},
        {"CstHpTxt", QStringLiteral("010-1234-5678-99999"), QStringLiteral("010-1234-5678-99999")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.box + (" " + c.typed.toStdString()));
        enterText(&window, c.box, c.typed);
        EXPECT_EQ(control<QLineEdit>(&window, c.box)->text(), c.shown);
    }
    EXPECT_EQ(control<QLabel>(&window, "BarLenLbl")->text(), QString());
}

// Every box of both customer windows: where Enter, Down and Up lead.
TEST_P(CustomerWindows, EveryBoxMovesAsItsWindowOrders)
{
    {
        // The inner block destroys this window before the edit window is shown.
        CstInstFrm window;
        zemtest::showActive(window);
        // Each row is a box followed by its targets for Enter, Down and Up. Up in the first box
        // stays there.
        zemtest::expectMoves(window,
            {{"CstNameTxt", "CstCompTxt", "CstCompTxt", "CstNameTxt"},
                {"CstCompTxt", "CstBarcodeTxt", "CstBarcodeTxt", "CstNameTxt"},
                {"CstBarcodeTxt", "CstTeleTxt", "CstTeleTxt", "CstCompTxt"},
                {"CstTeleTxt", "CstHpTxt", "CstHpTxt", "CstBarcodeTxt"},
                {"CstHpTxt", "CstJusoTxt", "CstJusoTxt", "CstTeleTxt"},
                {"CstJusoTxt", "ZemEnterBtn", "ZemEnterBtn", "CstHpTxt"}});
    }
    CstEditFrm window;
    zemtest::showActive(window);
    // Here CstBarcodeTxt is not a stop: CstCompTxt and CstTeleTxt lead straight to each other.
    zemtest::expectMoves(window,
        {{"CstNameTxt", "CstCompTxt", "CstCompTxt", "CstNameTxt"},
            {"CstCompTxt", "CstTeleTxt", "CstTeleTxt", "CstNameTxt"},
            {"CstTeleTxt", "CstHpTxt", "CstHpTxt", "CstCompTxt"},
            {"CstHpTxt", "CstJusoTxt", "CstJusoTxt", "CstTeleTxt"},
            {"CstJusoTxt", "ZemEnterBtn", "ZemEnterBtn", "CstHpTxt"}});
}

// Each click sends the focus to the first required box still empty: name, then CstHpTxt, then
// address. Company, barcode and CstTeleTxt are empty too but are passed over.
TEST_P(CustomerWindows, RequiredBoxesTakeTheFocusInOrder)
{
    CstInstFrm window;
    zemtest::showActive(window);
    auto *enter = control<QPushButton>(&window, "ZemEnterBtn");
    QTest::mouseClick(enter, Qt::LeftButton);
    EXPECT_EQ(focusName(&window), u"CstNameTxt");
    enterText(&window, "CstNameTxt", QStringLiteral("이름"));
    QTest::mouseClick(enter, Qt::LeftButton);
    EXPECT_EQ(focusName(&window), u"CstHpTxt");
    enterText(&window, "CstHpTxt", QStringLiteral("010"));
    QTest::mouseClick(enter, Qt::LeftButton);
    EXPECT_EQ(focusName(&window), u"CstJusoTxt");
    EXPECT_EQ(customerCount(), 0);
}

TEST_P(CustomerWindows, RegistersThroughTheKeys)
{
    // The highest number in the table is 41, so the new customer is expected under 42.
    addCustomer(storedCustomer(5, 41, QStringLiteral("99998888")));
    WindowDriver driver;
    driver.expect(QStringLiteral("CstInstFrm"), [](QWidget *w) {
        const QStringList order {"CstNameTxt", "CstCompTxt", "CstBarcodeTxt", "CstTeleTxt",
            "CstHpTxt", "CstJusoTxt"};
        const QStringList typed {"박손님", "박상회", "8801111222233", "031-000-0000",
            "010-9999-0000", "수원시"};
        for (qsizetype i = 0; i < order.size(); ++i) {
            // Checked before typing, as the text goes to whichever box has the focus.
            ASSERT_EQ(focusName(w), order[i]);
            zemtest::typeInto(w, typed[i]);
            pressKey(w, Qt::Key_Return);
        }
        // Set in code rather than clicked, so the focus stays on ZemEnterBtn for the final Enter.
        control<QRadioButton>(w, "CstSet3Opt")->setChecked(true);
        ASSERT_EQ(focusName(w), u"ZemEnterBtn");
        pressKey(w, Qt::Key_Return);
    });
    ShowCstInstFrm(nullptr);
    EXPECT_TRUE(driver.done());

    // Looked up by number, with the key left at zero.
    ASSERT_TRUE(LoadCstCode(Money(), won(42)));
    EXPECT_EQ(gCstCode.CcdName, u"박손님");
    // The company box is stored in CcdEmail.
    EXPECT_EQ(gCstCode.CcdEmail, u"박상회");
    EXPECT_EQ(gCstCode.CcdBarcode, u"8801111222233");
    EXPECT_EQ(gCstCode.CcdTel, u"031-000-0000");
    EXPECT_EQ(gCstCode.CcdHp, u"010-9999-0000");
    EXPECT_EQ(gCstCode.CcdJuso, u"수원시");
    EXPECT_EQ(gCstCode.CcdSss5, 3);
    EXPECT_EQ(gCstCode.CcdDegree, 0);
    EXPECT_EQ(gCstCode.CcdInDate, u"20240315");
}

// The address typed, the display takes the keyboard a moment, then a click on "확인": the
// address box stores its text before the save looks at it.
TEST_P(CustomerWindows, ClickAfterTheKeyboardWasTakenAwaySavesTheLastBox)
{
    CstInstFrm window;
    zemtest::showActive(window);
    enterText(&window, "CstNameTxt", QStringLiteral("이름"));
    enterText(&window, "CstHpTxt", QStringLiteral("010"));
    control<QLineEdit>(&window, "CstJusoTxt")->setFocus();
    zemtest::typeInto(&window, QStringLiteral("수원시"));
    QApplication::setActiveWindow(nullptr);
    // Fatal, because with the window still active the click would be an ordinary one and prove
    // nothing here.
    ASSERT_FALSE(window.isActiveWindow());
    QTest::mouseClick(control<QPushButton>(&window, "ZemEnterBtn"), Qt::LeftButton);
    EXPECT_EQ(customerCount(), 1);
    EXPECT_EQ(master().scalar(QStringLiteral("Select CcdJuso From CstCode")).toString(), u"수원시");
    EXPECT_FALSE(window.isVisible());
}

TEST_P(CustomerWindows, OfflineRegistrationIsRefusedWithAMessage)
{
    OnOffLineSel = 2;
    CstInstFrm window;
    zemtest::showActive(window);
    // All required boxes are filled, so only the offline state can stop the save.
    enterText(&window, "CstNameTxt", QStringLiteral("이름"));
    enterText(&window, "CstHpTxt", QStringLiteral("010"));
    enterText(&window, "CstJusoTxt", QStringLiteral("주소"));
    WindowDriver driver;
    // Arranged before the click, since the message appears while the click is being handled.
    zemtest::answerMessage(driver, QStringLiteral("오프라인 상태에서는 저장할 수 없습니다."));
    QTest::mouseClick(control<QPushButton>(&window, "ZemEnterBtn"), Qt::LeftButton);
    EXPECT_TRUE(driver.done());
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(customerCount(), 0);
}

TEST_P(CustomerWindows, EditShowsTheCustomerAndSavesTheChanges)
{
    addCustomer(storedCustomer(7, 1234, QStringLiteral("12345678"), 2));
    // The edit window shows whatever gCstCode holds, so the customer must be loaded before it
    // opens.
    ASSERT_TRUE(LoadCstCode(won(7), Money()));
    WindowDriver driver;
    driver.expect(QStringLiteral("CstEditFrm"), [](QWidget *w) {
        EXPECT_EQ(w->windowTitle(), u"고객수정작업");
        EXPECT_EQ(control<QLabel>(w, "CstNoLbl")->text(), u"1234");
        EXPECT_EQ(control<QLineEdit>(w, "CstBarcodeTxt")->text(), u"12345678");
        EXPECT_EQ(control<QLineEdit>(w, "CstJumsuTxt")->text(), u"12,345");
        EXPECT_EQ(control<QLineEdit>(w, "CstLpDateTxt")->text(), u"2024-03-10");
        EXPECT_TRUE(control<QRadioButton>(w, "CstSet2Opt")->isChecked());
        ASSERT_EQ(focusName(w), u"CstTeleTxt");
        pressKey(w, Qt::Key_Up);
        ASSERT_EQ(focusName(w), u"CstCompTxt");
        // Selected first so that the typed text replaces the stored company instead of joining it.
        control<QLineEdit>(w, "CstCompTxt")->selectAll();
        zemtest::typeInto(w, QStringLiteral("새상호"));
        const QStringList order {"CstTeleTxt", "CstHpTxt", "CstJusoTxt", "ZemEnterBtn"};
        for (const QString &next : order) {
            pressKey(w, Qt::Key_Return);
            ASSERT_EQ(focusName(w), next);
        }
        control<QRadioButton>(w, "CstSet0Opt")->setChecked(true);
        pressKey(w, Qt::Key_Return);
    });
    // The save stamps this day into CcdUpDate, while CcdInDate keeps the registration day.
    gsPanDay = QStringLiteral("20240401");
    ShowCstEditFrm(nullptr);
    EXPECT_TRUE(driver.done());

    // Copied because the next load overwrites gCstCode.
    CstCodeRec before = gCstCode;
    ASSERT_TRUE(LoadCstCode(won(7), Money()));
    EXPECT_EQ(gCstCode.CcdEmail, u"새상호");
    EXPECT_EQ(gCstCode.CcdSss5, 0);
    EXPECT_EQ(gCstCode.CcdUpDate, u"20240401");
    EXPECT_EQ(gCstCode.CcdInDate, u"20240101");
    EXPECT_EQ(gCstCode.CcdBarcode, before.CcdBarcode);
}

TEST_P(CustomerWindows, EditOfUnknownStatusAndMissingRow)
{
    // Customer 9 is never added to the table, so the save finds no row to change. Status 7 falls
    // back to the CstSet0Opt button.
    CstCodeRec gone = storedCustomer(9, 9, QString(), 7);
    // With no date to format, only the two dashes are left.
    gone.CcdLpDate.clear();
    gCstCode = gone;
    CstEditFrm window;
    zemtest::showActive(window);
    EXPECT_EQ(control<QLineEdit>(&window, "CstLpDateTxt")->text(), u"--");
    EXPECT_TRUE(control<QRadioButton>(&window, "CstSet0Opt")->isChecked());
    WindowDriver driver;
    zemtest::answerMessage(driver, QStringLiteral("고객을 수정하지 못했습니다."));
    QTest::mouseClick(control<QPushButton>(&window, "ZemEnterBtn"), Qt::LeftButton);
    EXPECT_TRUE(driver.done());
    EXPECT_TRUE(window.isVisible());
    // The record prepared for saving takes its status from the checked button, so it holds 0 and
    // not the 7 that was loaded.
    EXPECT_EQ(gCstCodeEdit.CcdSss5, 0);
}

} // namespace

// TEST_P bodies run only once their suite is instantiated, which happens here.
ZEM_DB_ENGINES(CustomerWindows);
