/*
 * Opens the program's small modal dialogs, drives them with key presses, clicks and closes, and
 * checks what each hands back. Since a dialog holds its caller until it is closed, a test first
 * gives a WindowDriver the window's name and a callback, and only then opens the dialog. The
 * callback runs against the open window, looks at its controls and does what closes it. The answer
 * comes back as a return value or in a global, depending on the dialog. These globals outlive a
 * test, so the fixture resets them first and several tests preset one to tell a fresh answer from
 * a leftover.
 */
#include "app/common/choicefrm.h"
#include "app/common/displaymsgfrm.h"
#include "app/common/passwordfrm.h"
#include "app/common/printonofffrm.h"
#include "app/common/printsufrm.h"
#include "app/common/yesnofrm.h"
#include "foundation/runstate.h"
#include "foundation/settings.h"
#include "support/testsupport.h"
#include "support/windowdriver.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <vector>

using zemtest::WindowDriver;
using zemtest::control;
using zemtest::pressKey;
using zemtest::typeText;

namespace {

using Keys = std::vector<int>;

// Sends the keys in order. The order matters, because a Tab or an arrow early in the list decides
// which button a later Enter presses.
void pressAll(QWidget *window, const Keys &keys)
{
    for (int key : keys)
        pressKey(window, key);
}

// Gives each test its own TempHome and a reset run state. Google Test builds a new fixture object
// for every test, and home is constructed before SetUp runs.
class DialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The globals live as long as the process. Without the reset a copy count stored by one
        // test would still be there in the next, and checks for an untouched 0 would depend on the
        // order of the tests.
        ResetRunState();
        zem::resetSetupPos();
    }
    zemtest::TempHome home;
};

// Yes/no: the answer for each way of closing the window.
TEST_F(DialogTest, YesNoAnswers)
{
    struct Case
    {
        const char *what;
        std::function<void(QWidget *)> act;
        qint32 answer;
    };
    // The focus starts on yes, so Enter at once gives 1, while a Tab first moves to no and the
    // same Enter gives 0. Esc and closing the frame count as no.
    const std::vector<Case> cases {
        {"Enter at once", [](QWidget *w) { pressKey(w, Qt::Key_Return); }, 1},
        {"pad Enter at once", [](QWidget *w) { pressKey(w, Qt::Key_Enter); }, 1},
        {"Esc at once", [](QWidget *w) { pressKey(w, Qt::Key_Escape); }, 0},
        {"Tab then Enter", [](QWidget *w) { pressAll(w, {Qt::Key_Tab, Qt::Key_Return}); }, 0},
        {"Esc on no", [](QWidget *w) { pressAll(w, {Qt::Key_Tab, Qt::Key_Escape}); }, 0},
        {"click yes",
            [](QWidget *w) {
                QTest::mouseClick(control<QPushButton>(w, "ZemEnterBtn"), Qt::LeftButton);
            },
            1},
        {"frame closed", [](QWidget *w) { w->close(); }, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // 7 is neither yes nor no, so a leftover value handed back as the answer fails every case.
        giYesNoAns = 7;
        WindowDriver driver;
        QString shown;
        // Registered before askYesNo, which does not return until the window is closed. The lambda
        // writes to shown by reference, so the label can be compared after the window has gone.
        driver.expect("YesNoFrm", [&](QWidget *w) {
            shown = control<QLabel>(w, "ZemTitleLbl")->text();
            c.act(w);
        });
        EXPECT_EQ(askYesNo(nullptr, QStringLiteral("삭제 할까요 ?")), c.answer);
        EXPECT_EQ(shown, QStringLiteral("삭제 할까요 ?"));
        EXPECT_TRUE(driver.done());
    }
}

// A question of three answers: each by its digit, the last one by an Enter from habit,
// none by Esc or the frame.
TEST_F(DialogTest, ChoiceAnswers)
{
    struct Case
    {
        const char *what;
        std::function<void(QWidget *)> act;
        // The zero-based place of the answer in the list, or -1 for none: key 3 picks the third
        // answer and gives 2.
        int answer;
    };
    // The focus starts on the last answer, so Enter at once gives 2 and two Ups before it lead
    // from 2 over 1 to 0. Key 4 has no answer here and must leave the window open, or the 1 after
    // it would have nothing to reach.
    const std::vector<Case> cases {
        {"1", [](QWidget *w) { pressKey(w, Qt::Key_1); }, 0},
        {"2", [](QWidget *w) { pressKey(w, Qt::Key_2); }, 1},
        {"3", [](QWidget *w) { pressKey(w, Qt::Key_3); }, 2},
        {"pad 2", [](QWidget *w) { pressKey(w, Qt::Key_2, Qt::KeypadModifier); }, 1},
        {"4 is no answer, then 1", [](QWidget *w) { pressAll(w, {Qt::Key_4, Qt::Key_1}); }, 0},
        {"Enter at once", [](QWidget *w) { pressKey(w, Qt::Key_Return); }, 2},
        {"Up, Up, Enter", [](QWidget *w) { pressAll(w, {Qt::Key_Up, Qt::Key_Up, Qt::Key_Return}); },
            0},
        {"Esc", [](QWidget *w) { pressKey(w, Qt::Key_Escape); }, -1},
        {"click the second",
            [](QWidget *w) {
                QTest::mouseClick(control<QPushButton>(w, "ZemAnswerBtn2"), Qt::LeftButton);
            },
            1},
        {"frame closed", [](QWidget *w) { w->close(); }, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        WindowDriver driver;
        QString shown;
        QString second;
        driver.expect("ChoiceFrm", [&](QWidget *w) {
            shown = control<QLabel>(w, "ZemTitleLbl")->text();
            second = control<QPushButton>(w, "ZemAnswerBtn2")->text();
            c.act(w);
        });
        EXPECT_EQ(askChoice(nullptr, QStringLiteral("* 고르세요 !"),
                      {QStringLiteral("가"), QStringLiteral("나"), QStringLiteral("다")}),
            c.answer);
        EXPECT_EQ(shown, QStringLiteral("* 고르세요 !"));
        // The dialog puts the digit in front of the answer's text itself: the caller passes only
        // the bare text and the second button reads "2 : " before it.
        EXPECT_EQ(second, QStringLiteral("2 : 나"));
        EXPECT_TRUE(driver.done());
    }
}

// Password: what comes back for what was typed and how the window was left.
TEST_F(DialogTest, PasswordAnswers)
{
    struct Case
    {
        const char *what;
        QString typed;
        Keys keys;
        QString answer;
    };
    // The first Enter goes from the box to the confirm button and the second presses it; a Tab
    // between them moves to cancel. Both kinds of quote come back as grave accents, so a'b"c gives
    // a`b`c, while blanks at either end are kept.
    const std::vector<Case> cases {
        {"quotes become grave accents", QStringLiteral("a'b\"c"), {Qt::Key_Return, Qt::Key_Return},
            QStringLiteral("a`b`c")},
        {"blanks stay", QStringLiteral(" 12 "), {Qt::Key_Return, Qt::Key_Return},
            QStringLiteral(" 12 ")},
        {"empty confirmed", QString(), {Qt::Key_Return, Qt::Key_Return}, QString()},
        {"pad Enter confirms", QStringLiteral("77"), {Qt::Key_Enter, Qt::Key_Enter},
            QStringLiteral("77")},
        {"Esc in the box", QStringLiteral("1234"), {Qt::Key_Escape}, QString()},
        {"cancel button", QStringLiteral("1234"), {Qt::Key_Return, Qt::Key_Tab, Qt::Key_Return},
            QString()},
        {"Esc on confirm", QStringLiteral("1234"), {Qt::Key_Return, Qt::Key_Escape}, QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A filled value from before the dialog, so the cancelled and the empty cases pass only if
        // an empty text really comes back.
        gsPassWordText = QStringLiteral("left over");
        WindowDriver driver;
        driver.expect("PassWordFrm", [&](QWidget *w) {
            auto *box = control<QLineEdit>(w, "ZemPassTxt");
            EXPECT_EQ(w->focusWidget(), box);
            EXPECT_EQ(box->echoMode(), QLineEdit::Password);
            typeText(w, c.typed);
            // One star for each character typed, blanks included: " 12 " shows four.
            EXPECT_EQ(box->displayText(), QString(c.typed.size(), QLatin1Char('*')));
            pressAll(w, c.keys);
        });
        EXPECT_EQ(askPassword(nullptr), c.answer);
        // The checks on the focus and on the masking sit inside the callback, so they count only
        // if the window was really opened and driven.
        EXPECT_TRUE(driver.done());
    }
}

// Calls the two focus handlers directly, so the colours are checked without relying on the
// platform to activate the window.
TEST_F(DialogTest, PasswordBoxColours)
{
    PassWordFrm window;
    window.show();
    auto *box = control<QLineEdit>(&window, "ZemPassTxt");
    window.ZemPassTxt_GotFocus();
    EXPECT_EQ(box->palette().color(QPalette::Base), QColor(0xFF, 0xFF, 0x80));
    window.ZemPassTxt_LostFocus();
    EXPECT_EQ(box->palette().color(QPalette::Base), QColor(Qt::white));
}

// Enter, Esc and Space each get a newly opened window, since any of the three closes it from the
// one focused button.
TEST_F(DialogTest, MessageWindowShowsOpenersCaptionAndText)
{
    for (int key : {Qt::Key_Return, Qt::Key_Escape, Qt::Key_Space}) {
        WindowDriver driver;
        driver.expect("DisplayMsgFrm", [&](QWidget *w) {
            EXPECT_EQ(w->windowTitle(), QStringLiteral("키 도움말"));
            EXPECT_EQ(control<QLabel>(w, "DispMsgLbl")->text(), QStringLiteral("F1 도움말"));
            EXPECT_EQ(w->focusWidget(), control<QPushButton>(w, "ZemExitBtn"));
            pressKey(w, key);
        });
        showMessageWindow(nullptr, QStringLiteral("키 도움말"), QStringLiteral("F1 도움말"));
        EXPECT_TRUE(driver.done());
    }
}

// A text taller than the till's screen: the window stays on it and the keys on its only
// button scroll the text to its last line and back.
TEST_F(DialogTest, MessageWindowFitsTheScreenAndScrollsByKeys)
{
    // Eighty lines pass 768 pixels once a line takes ten or more. The first check of lastLineShown
    // fails if they ever fit, so the scrolling is not tested on a text that needs none.
    QStringList lines;
    for (int i = 1; i <= 80; ++i)
        lines << QStringLiteral("%1 줄").arg(i);
    WindowDriver driver;
    driver.expect("DisplayMsgFrm", [&](QWidget *w) {
        EXPECT_LE(w->width(), 1024);
        EXPECT_LE(w->height(), 768);
        auto *text = control<QLabel>(w, "DispMsgLbl");
        // The visible region leaves out what the surrounding area clips. QRect counts its bottom
        // row as part of itself, so for a label 1600 pixels high the last row is 1599, hence the
        // minus one.
        const auto lastLineShown = [text] {
            return text->visibleRegion().boundingRect().bottom() == text->height() - 1;
        };
        EXPECT_FALSE(lastLineShown());
        pressKey(w, Qt::Key_End);
        EXPECT_TRUE(lastLineShown());
        pressKey(w, Qt::Key_Home);
        EXPECT_FALSE(lastLineShown());
        // More pages than the text should need; the presses left over must keep it at its end.
        for (int i = 0; i < 20; ++i)
            pressKey(w, Qt::Key_PageDown);
        EXPECT_TRUE(lastLineShown());
        EXPECT_EQ(w->focusWidget(), control<QPushButton>(w, "ZemExitBtn"));
        pressKey(w, Qt::Key_Escape);
    });
    showMessageWindow(nullptr, QStringLiteral("든든(iii) 정보"), lines.join(u'\n'));
    EXPECT_TRUE(driver.done());
}

// Receipt question: keys from the window's first focus (on "do not print").
TEST_F(DialogTest, PrintOnOffKeys)
{
    struct Case
    {
        const char *what;
        Keys keys;
        qint32 answer;
    };
    // PgUp prints from either button. Enter takes the focused one, so Up then Enter gives 1, and
    // Up, Down, Enter is back on "do not print" and gives 0.
    const std::vector<Case> cases {
        {"Enter at once", {Qt::Key_Return}, 0},
        {"PgUp at once", {Qt::Key_PageUp}, 1},
        {"Esc at once", {Qt::Key_Escape}, 0},
        {"Up then Enter", {Qt::Key_Up, Qt::Key_Return}, 1},
        {"Up, PgUp", {Qt::Key_Up, Qt::Key_PageUp}, 1},
        {"Esc twice from print", {Qt::Key_Up, Qt::Key_Escape, Qt::Key_Escape}, 0},
        {"Up, Down, Enter", {Qt::Key_Up, Qt::Key_Down, Qt::Key_Return}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Starts at "print", so a 0 afterwards can only have been stored by the window.
        giPrintOnOffAns = 1;
        WindowDriver driver;
        driver.expect("PrintOnOffFrm", [&](QWidget *w) {
            EXPECT_EQ(w->focusWidget(), control<QPushButton>(w, "PrintOffBtn"));
            pressAll(w, c.keys);
        });
        PrintOnOffFrm window;
        window.exec();
        EXPECT_EQ(giPrintOnOffAns, c.answer);
        EXPECT_TRUE(driver.done());
    }
}

// Closing the frame is no answer: the global keeps the value it had before the window opened. The
// print button is disabled on a window only just built and enabled by the time the open window is
// driven.
TEST_F(DialogTest, PrintOnOffFrameCloseKeepsPreset)
{
    giPrintOnOffAns = 1;
    PrintOnOffFrm window;
    EXPECT_FALSE(control<QPushButton>(&window, "PrintOnBtn")->isEnabled());
    WindowDriver driver;
    driver.expect("PrintOnOffFrm", [](QWidget *w) {
        EXPECT_TRUE(control<QPushButton>(w, "PrintOnBtn")->isEnabled());
        w->close();
    });
    window.exec();
    EXPECT_EQ(giPrintOnOffAns, 1);
}

// Copies: what each kind stores for what is typed and pressed.
TEST_F(DialogTest, PrintSuStores)
{
    struct Case
    {
        const char *what;
        // Selects the global the number goes to, see the array after exec: 1 delivery, 2 credit, 3
        // held slips, 4 screen slips.
        qint32 kind;
        QString typed; // replaces the starting number, which is selected on entry
        Keys keys;
        qint32 stored;
    };
    const Keys confirm {Qt::Key_Return, Qt::Key_Return};
    const Keys cancel {Qt::Key_Escape, Qt::Key_Escape};
    // The numbers 1 and 3 are stored as typed, while 5 and 0 fall back to 2. In "ab3" the box
    // takes only the digit. Cancelling stores 0 for kinds 3 and 4, but for kind 1 it still stores
    // the number typed.
    const std::vector<Case> cases {
        {"5 becomes 2", 1, QStringLiteral("5"), confirm, 2},
        {"0 becomes 2", 3, QStringLiteral("0"), confirm, 2},
        {"letters cannot be typed", 4, QStringLiteral("ab3"), confirm, 3},
        {"3 stored for delivery", 1, QStringLiteral("3"), confirm, 3},
        {"1 stored for credit", 2, QStringLiteral("1"), confirm, 1},
        {"cancel held slips: none", 3, QStringLiteral("3"), cancel, 0},
        {"cancel screen slips: none", 4, QStringLiteral("3"), cancel, 0},
        {"cancel delivery still stores", 1, QStringLiteral("3"), cancel, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The kind must be set before the window is built. The counts are preset to 2 so that a
        // stored 3, 1 or 0 shows as a change.
        giBadalPrintSu = 2;
        giSetOiPrnSu = 2;
        giPrintSuKind = c.kind;
        WindowDriver driver;
        driver.expect("PrintSuFrm", [&](QWidget *w) {
            EXPECT_EQ(w->focusWidget(), control<QLineEdit>(w, "ZemSuTxt"));
            typeText(w, c.typed);
            pressAll(w, c.keys);
        });
        PrintSuFrm window;
        window.exec();
        // Indexed by kind; the leading 0 only fills the place of a kind 0 that no case uses. The
        // array copies the globals, so it has to be built after exec.
        const qint32 stored[] {0, giBadalPrintSu, giSetOiPrnSu, giWatPrintSu, giPrtPrintSu};
        EXPECT_EQ(stored[c.kind], c.stored);
        EXPECT_TRUE(driver.done());
    }
}

// The starting number is selected on entry, so one Backspace empties the box. Confirming it empty
// gives the same 2 as a number out of range.
TEST_F(DialogTest, PrintSuEmptyBoxStoresTwo)
{
    giPrintSuKind = 4;
    WindowDriver driver;
    driver.expect("PrintSuFrm", [](QWidget *w) {
        pressAll(w, {Qt::Key_Backspace, Qt::Key_Return, Qt::Key_Return});
    });
    PrintSuFrm window;
    window.exec();
    EXPECT_EQ(giPrtPrintSu, 2);
}

// Kind 1 writes its number to the settings as well as to the global, while kind 3 changes only the
// global. Each window and driver has a block of its own, so the first pair is gone before the
// second opens.
TEST_F(DialogTest, PrintSuDeliveryCopiesSurviveRestartHeldCopiesAreNotStored)
{
    giPrintSuKind = 1;
    {
        WindowDriver driver;
        driver.expect("PrintSuFrm", [](QWidget *w) {
            typeText(w, QStringLiteral("3"));
            pressAll(w, {Qt::Key_Return, Qt::Key_Return});
        });
        PrintSuFrm window;
        window.exec();
    }
    giPrintSuKind = 3;
    {
        WindowDriver driver;
        driver.expect("PrintSuFrm", [](QWidget *w) {
            typeText(w, QStringLiteral("3"));
            pressAll(w, {Qt::Key_Return, Qt::Key_Return});
        });
        PrintSuFrm window;
        window.exec();
    }
    EXPECT_EQ(giWatPrintSu, 3);
    // Clears the value in memory, so the 3 read back by GetSetupPos can only come from the stored
    // settings.
    giBadalPrintSu = 0;
    GetSetupPos();
    EXPECT_EQ(giBadalPrintSu, 3);
    EXPECT_TRUE(GetSetupValue(zem::SetupApplication, zem::SetupSection,
        QStringLiteral("giWatPrintSu")).isEmpty());
}

// Closed by its close box (the caption strip's, or a window manager's) after a number was
// typed: no copies of a held or screen slip, and the delivery copies stay as they were.
TEST_F(DialogTest, PrintSuCloseBoxStoresNoCopies)
{
    for (const qint32 kind : {1, 3, 4}) {
        for (const bool strip : {true, false}) {
            SCOPED_TRACE(testing::Message() << "kind " << kind << (strip ? " strip" : " frame"));
            giPrintSuKind = kind;
            giBadalPrintSu = 2;
            // Neither the 3 typed nor the 0 expected, so a count that was left alone, stored or
            // cleared can be told apart.
            giWatPrintSu = giPrtPrintSu = 5;
            const QString saved = GetSetupValue(
                zem::SetupApplication, zem::SetupSection, QStringLiteral("giBadalPrintSu"));
            WindowDriver driver;
            driver.expect("PrintSuFrm", [strip](QWidget *w) {
                typeText(w, QStringLiteral("3"));
                if (strip)
                    QTest::mouseClick(control<QToolButton>(w, "FormCloseBtn"), Qt::LeftButton);
                else
                    w->close();
            });
            PrintSuFrm window;
            window.exec();
            EXPECT_TRUE(driver.done());
            EXPECT_FALSE(window.isVisible());
            EXPECT_EQ(giBadalPrintSu, 2);
            // Kind 3 looks at the held count and kind 4 at the screen count, both expected to be
            // 0. Kind 1 looks at the screen count too, which must still be 5, as closing a
            // delivery window touches no other kind.
            EXPECT_EQ(kind == 3 ? giWatPrintSu : giPrtPrintSu, kind == 1 ? 5 : 0);
            EXPECT_EQ(GetSetupValue(zem::SetupApplication, zem::SetupSection,
                          QStringLiteral("giBadalPrintSu")),
                saved);
        }
    }
}

// A kind outside 1 to 4 shows the delivery title with an empty box, and confirming it must change
// neither the delivery count nor the held one.
TEST_F(DialogTest, PrintSuUnknownKindStoresNothing)
{
    giPrintSuKind = 9;
    giBadalPrintSu = 2;
    WindowDriver driver;
    driver.expect("PrintSuFrm", [](QWidget *w) {
        EXPECT_EQ(control<QLabel>(w, "ZemTitleLbl")->text(), QStringLiteral("배달 전표 인쇄 매수"));
        EXPECT_TRUE(control<QLineEdit>(w, "ZemSuTxt")->text().isEmpty());
        pressAll(w, {Qt::Key_Return, Qt::Key_Return});
    });
    PrintSuFrm window;
    window.exec();
    EXPECT_EQ(giBadalPrintSu, 2);
    // Nothing in this test sets the held count; its 0 comes from the reset in SetUp.
    EXPECT_EQ(giWatPrintSu, 0);
}

} // namespace
