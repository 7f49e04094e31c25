/*
 * Drives the cheque inquiry window with key presses and mouse clicks, then checks what it showed,
 * what was sent and what stayed behind in the globals and the mailbox. openSupyoFrm blocks until
 * the window closes, so a test first sets the network and any stale values, starts the agent or
 * helper, and queues a WindowDriver step that acts on the open window. The checks after the call
 * see the result. Tests with an agent read the sent line from requests(), while those with a
 * helper mostly read the mailbox.
 */
#include "dialogtest.h"

#include "cardwindows/dialogs/tenderdialogs.h"
#include "foundation/runstate.h"
#include "foundation/settings.h"
#include "support/windowdriver.h"
#include "van/common/mailbox.h"
#include "van/common/vantranrec.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using dialogtest::labelText;
using dialogtest::mailbox;
using dialogtest::won;
using zemtest::control;

QLineEdit *box(QWidget *window, const char *name)
{
    return control<QLineEdit>(window, name);
}

// Types into a box and leaves it with Enter.
void fill(QWidget *window, const char *name, const QString &text)
{
    // The box is not emptied first, so the text is added to what it already holds. The first test
    // relies on this to turn 13 digits into 14, and the amount box has to be cleared by hand
    // between two fills.
    QLineEdit *target = box(window, name);
    target->setFocus();
    QTest::keyClicks(target, text);
    QTest::keyClick(target, Qt::Key_Return);
}

QColor textColour(QLineEdit *target)
{
    // The window marks a doubtful number through the palette's text role, so the colour is read
    // there: red for a number that fails its check, black once it is right.
    return target->palette().color(QPalette::Text);
}

class SupyoDialog : public dialogtest::TenderTest
{
protected:
    // The household cheque test sets giSetKey to 2. It is a global, so without this the next test
    // would start with that keyboard setting.
    void TearDown() override { giSetKey = 0; }
};

TEST_F(SupyoDialog, BankChequeWithNumberAndDateOnly)
{
    // Kept in a named local so that it lives until the test ends. A discarded return value would
    // be destroyed on this line, before the window opens.
    const auto running = agent();
    zemtest::WindowDriver driver;
    driver.allow(QStringLiteral("VanSupyoFrm"));
    driver.expect(QStringLiteral("SupyoFrm"), [](QWidget *window) {
        EXPECT_EQ(window->windowTitle(), QStringLiteral("수표조회"));
        EXPECT_EQ(window->focusWidget(), box(window, "SuNoTxt"));
        auto *enter = control<QPushButton>(window, "ZemEnterBtn");
        // Nothing typed: only the focus moves.
        QTest::mouseClick(enter, Qt::LeftButton);
        EXPECT_EQ(window->focusWidget(), box(window, "SuNoTxt"));
        fill(window, "SuNoTxt", QStringLiteral("1234567890123"));
        EXPECT_EQ(textColour(box(window, "SuNoTxt")), QColor(Qt::red)); // 13 digits
        // The short number is red but no longer empty, so the button goes on to the next empty
        // box, the date. Nothing is sent yet: the request list at the end holds a single line.
        QTest::mouseClick(enter, Qt::LeftButton);
        EXPECT_EQ(window->focusWidget(), box(window, "SuDateTxt"));
        // Added to the 13 digits already there: 1234567890123 and 4 make 12345678901234, which has
        // the 14 digits wanted and turns black.
        fill(window, "SuNoTxt", QStringLiteral("4"));
        EXPECT_EQ(textColour(box(window, "SuNoTxt")), QColor(Qt::black));
        fill(window, "SuDateTxt", QStringLiteral("240115"));
        EXPECT_EQ(window->focusWidget(), enter);
        QTest::mouseClick(enter, Qt::LeftButton);
        // The answer is shown and the window stays for the cashier to read it.
        EXPECT_TRUE(window->isVisible());
        // Read straight after the click without waiting, because with the agent the click returns
        // once the answer has been handled. The helper tests below have to poll for the same
        // label.
        EXPECT_EQ(labelText(window, "SuCheckRetLbl"), QStringLiteral("정상"));
        EXPECT_EQ(labelText(window, "SuCheckMsg1Lbl"), QStringLiteral("정상승인"));
        EXPECT_EQ(window->focusWidget(), control<QPushButton>(window, "ZemExitBtn"));
        zemtest::pressKey(window, Qt::Key_Escape);
    });
    // The result follows the answer and not the way the window was closed. This test and the
    // declined one both leave with Escape, yet one gives true and the other false.
    EXPECT_TRUE(openSupyoFrm(nullptr));
    EXPECT_TRUE(driver.done());
    // No face value was chosen, so the one the window starts with goes out, 100000. The last field
    // is the number put together from the two fills.
    EXPECT_EQ(requests(),
        QStringList {QStringLiteral("C1^^100000^13^240115^^^^^^^^^^^^^^^12345678901234")});
    EXPECT_EQ(giSetVanSupyoGbn, 1);
    EXPECT_EQ(giSetVanSupyoKwn, 1);
}

TEST_F(SupyoDialog, DeclinedChequeShownInRed)
{
    const auto running
        = agent({QStringLiteral("--mode"), QStringLiteral("decline"), QStringLiteral("--code"),
            QStringLiteral("6001"), QStringLiteral("--message"), QStringLiteral("사고수표")});
    zemtest::WindowDriver driver;
    driver.allow(QStringLiteral("VanSupyoFrm"));
    driver.expect(QStringLiteral("SupyoFrm"), [](QWidget *window) {
        fill(window, "SuNoTxt", QStringLiteral("12345678901234"));
        // F2 walks the face values round: 30, 50, 100 and back to 10 and 30.
        for (int step = 0; step < 5; ++step)
            QTest::keyClick(box(window, "SuNoTxt"), Qt::Key_F2);
        // The face value in the request has to match this button. Five presses starting from 10
        // end on 30, which goes out as 300000 below.
        EXPECT_TRUE(control<QRadioButton>(window, "SuSelt2Opt")->isChecked());
        fill(window, "SuDateTxt", QStringLiteral("240115"));
        QTest::mouseClick(control<QPushButton>(window, "ZemEnterBtn"), Qt::LeftButton);
        EXPECT_EQ(labelText(window, "SuCheckRetLbl"), QStringLiteral("오류"));
        EXPECT_EQ(labelText(window, "SuCheckCodeLbl"), QStringLiteral("6001"));
        zemtest::pressKey(window, Qt::Key_Escape);
    });
    EXPECT_FALSE(openSupyoFrm(nullptr));
    // 300000 comes from the F2 presses; the first test pressed none and sent 100000. A declined
    // cheque is still one complete request, and the code and the false result come from its
    // answer.
    EXPECT_EQ(requests(),
        QStringList {QStringLiteral("C1^^300000^14^240115^^^^^^^^^^^^^^^12345678901234")});
}

TEST_F(SupyoDialog, HouseholdChequeNeedsEveryFieldAndForgetsTheHolder)
{
    // The helper answers after a short delay, so the inquiry is still open when the click that
    // sends it returns.
    const auto helper = vantest::startHelper({QStringLiteral("--delay"), QStringLiteral("50")});
    giSetVan = 1;
    giSetKey = 2;
    zemtest::WindowDriver driver(15000);
    driver.expect(QStringLiteral("SupyoFrm"), [](QWidget *window) {
        auto *enter = control<QPushButton>(window, "ZemEnterBtn");
        // F1 switches from a bank cheque to a household cheque. From here the button asks for the
        // account, the amount and the holder's number as well, in that order, and moves the focus
        // to the first box still empty.
        QTest::keyClick(box(window, "SuNoTxt"), Qt::Key_F1);
        EXPECT_TRUE(control<QRadioButton>(window, "SuSel2Opt")->isChecked());
        fill(window, "SuNoTxt", QStringLiteral("12345678901234"));
        fill(window, "SuDateTxt", QStringLiteral("240115"));
        QTest::mouseClick(enter, Qt::LeftButton);
        EXPECT_EQ(window->focusWidget(), box(window, "SuAccNoTxt"));
        fill(window, "SuAccNoTxt", QStringLiteral("123456"));
        QTest::mouseClick(enter, Qt::LeftButton);
        EXPECT_EQ(window->focusWidget(), box(window, "SuGumTxt"));
        // The POS keyboard's amount keys: "." adds 000, "=" adds 00.
        fill(window, "SuGumTxt", QStringLiteral("12."));
        EXPECT_EQ(box(window, "SuGumTxt")->text(), QStringLiteral("12,000"));
        // Needed because fill adds to the box: without it "12=" would be typed behind 12,000.
        box(window, "SuGumTxt")->clear();
        fill(window, "SuGumTxt", QStringLiteral("12="));
        // 12 with 00 added is 1200, shown with a comma. This second amount is the one sent, and
        // the mailbox check below finds it as 1200 without the comma.
        EXPECT_EQ(box(window, "SuGumTxt")->text(), QStringLiteral("1,200"));
        QTest::mouseClick(enter, Qt::LeftButton);
        EXPECT_EQ(window->focusWidget(), box(window, "SuJumin1Txt"));
        // A check digit that fails is only shown in red; the inquiry still goes out.
        fill(window, "SuJumin1Txt", QStringLiteral("800101"));
        fill(window, "SuJumin2Txt", QStringLiteral("1234561"));
        // Weights 2 to 9 and then 2 to 5 on the digits 800101123456 add up to 122. 122 mod 11 is
        // 1, and 11 - 1 = 10 leaves 0 as the check digit, but 1 was typed.
        EXPECT_EQ(textColour(box(window, "SuJumin2Txt")), QColor(Qt::red));
        QTest::mouseClick(enter, Qt::LeftButton);
        // The answer arrives through the event loop after the click has returned, so the label is
        // polled. Reading it at once would find the inquiry still waiting.
        ASSERT_TRUE(zemtest::waitUntil(
            [window] { return labelText(window, "SuCheckRetLbl") == QStringLiteral("정상"); }));
        EXPECT_EQ(labelText(window, "SuCheckMsg1Lbl"), QStringLiteral("정상수표"));
        EXPECT_FALSE(control<QWidget>(window, "VanWaitLbl")->isVisible());
        zemtest::pressKey(window, Qt::Key_Escape);
    });
    EXPECT_TRUE(openSupyoFrm(nullptr));
    EXPECT_TRUE(driver.done());
    EXPECT_EQ(mailbox("giSetVanSupyoGbn"), QStringLiteral("2"));
    EXPECT_EQ(mailbox("giSetVanSupyoNo"), QStringLiteral("12345678901234"));
    EXPECT_EQ(mailbox("giSetVanSupyoKyeja"), QStringLiteral("123456"));
    EXPECT_EQ(mailbox("giSetVanSupyoHab"), QStringLiteral("1200"));
    // The holder's number went out and is kept neither in the mailbox nor in the block.
    EXPECT_TRUE(mailbox("giSetVanSupyoJumin").isEmpty());
    EXPECT_TRUE(giSetVanSupyoJumin.isEmpty());
    EXPECT_EQ(VanSupyoDanFlgGet(), -1);
}

TEST_F(SupyoDialog, FdkInquiryRunsOnOpeningWithEveryFieldEmpty)
{
    const auto helper = vantest::startHelper({});
    giSetVan = 4;
    // Stale values put in on purpose. The opening has to drop them, which the empty number and the
    // amount 0 in the mailbox prove; with clean globals the test would pass even if nothing were
    // cleared.
    giSetVanSupyoNo = QStringLiteral("99999999999999");
    giSetVanSupyoHab = won(500000);
    zemtest::WindowDriver driver(15000);
    driver.expect(QStringLiteral("SupyoFrm"), [](QWidget *window) {
        // The answer shown, and the focus on "취소" as the opening left it.
        dialogtest::when(
            window,
            [window] {
                // The answer alone is not enough. Waiting for the focus as well checks that it
                // rests on the exit button when Escape is pressed.
                return labelText(window, "SuCheckRetLbl") == QStringLiteral("정상")
                    && window->focusWidget() == control<QPushButton>(window, "ZemExitBtn");
            },
            [window] { zemtest::pressKey(window, Qt::Key_Escape); });
    });
    EXPECT_TRUE(openSupyoFrm(nullptr));
    // Kind 0 is neither the 1 of the bank cheque test nor the 2 of the household one, as the
    // cashier chose nothing before this inquiry ran.
    EXPECT_EQ(mailbox("giSetVanSupyoGbn"), QStringLiteral("0"));
    EXPECT_EQ(mailbox("giSetVanSupyoKwn"), QStringLiteral("0"));
    EXPECT_TRUE(mailbox("giSetVanSupyoNo").isEmpty());
    EXPECT_EQ(mailbox("giSetVanSupyoHab"), QStringLiteral("0"));
}

TEST_F(SupyoDialog, SilentHelperEndsAsAnErrorShown)
{
    // Shortens the wait for an answer so that it runs out well inside the driver's 8000 ms. The
    // object has to outlive openSupyoFrm, which is why it is a named local.
    const zemtest::TimingsScope shortWait({.cardWaitMs = zemtest::ShortCardWaitMs});
    const auto helper = vantest::startHelper({QStringLiteral("--mode"), QStringLiteral("silent")});
    giSetVan = 1;
    zemtest::WindowDriver driver(8000);
    driver.expect(QStringLiteral("SupyoFrm"), [](QWidget *window) {
        fill(window, "SuNoTxt", QStringLiteral("12345678901234"));
        fill(window, "SuDateTxt", QStringLiteral("240115"));
        QTest::mouseClick(control<QPushButton>(window, "ZemEnterBtn"), Qt::LeftButton);
        ASSERT_TRUE(zemtest::waitUntil(
            [window] { return labelText(window, "SuCheckRetLbl") == QStringLiteral("오류"); }));
        // The silent helper sends no code, so -9 is what the program itself reports when the wait
        // runs out.
        EXPECT_EQ(labelText(window, "SuCheckCodeLbl"), QStringLiteral("-9"));
        zemtest::pressKey(window, Qt::Key_Escape);
    });
    EXPECT_FALSE(openSupyoFrm(nullptr));
}

} // namespace
