/*
 * Checks the windows that wait while one request runs: card, cash receipt, cheque and the
 * customer's number on the sign pad. The globals hold the request and giSetVan picks the network;
 * the window starts the request by itself and closes when it ends. The result is 1 for an
 * approval, 2 for a decline or a wait that ran out, and 0 when there was no request or the cashier
 * gave up. An agent has to be running before the window opens and stay alive until it closes. The
 * last test covers messages that are posted now and shown later.
 */
#include "app/common/ui.h"
#include "cardwindows/vanwaitfrm.h"
#include "foundation/runstate.h"
#include "foundation/settings.h"
#include "foundation/text.h"
#include "sale/customerdisplay.h"
#include "support/testsupport.h"
#include "support/vantest.h"
#include "support/windowdriver.h"
#include "van/common/vantranrec.h"
#include "van/kis/kissignpad.h"
#include "van/smartro/smartrodriver.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using zem::VanKind;

using zemtest::won;

class VanWait : public ::testing::Test
{
protected:
    void SetUp() override
    {
        vantest::resetVan();
        PosCardTaxSelt = 0;
        home = std::make_unique<zemtest::TempHome>();
    }
    std::unique_ptr<zemtest::TempHome> home;
};

TEST_F(VanWait, NoNetworkShowsOnlyTheExitButton)
{
    // No network is set, so no request is made. Nobody presses the exit button either: exec()
    // returns by itself, with result 0 and no message.
    giSetVan = 0;
    giSetVanCardHab = won(15000);
    VanCardFrm window;
    EXPECT_EQ(window.windowTitle(), QStringLiteral("카드승인 (IC)"));
    EXPECT_TRUE(zemtest::control<QPushButton>(&window, "ZemExitBtn")->isVisibleTo(&window));
    zemtest::WindowDriver driver;
    driver.allow(QStringLiteral("VanCardFrm"));
    window.exec();
    EXPECT_EQ(giVanCardResult, 0);
    EXPECT_TRUE(giSetVanCardMsg1.isEmpty());
    EXPECT_TRUE(driver.done());
}

TEST_F(VanWait, CardWindowRunsOneRequestAgainstTheAgent)
{
    const auto agent = vantest::startAgent({});
    giSetVan = 1;
    struct Case
    {
        qint64 amount;
        bool signShown;
    };
    // 50000 is the largest amount without the signature panel, 50001 the first with it. -50001
    // shows it as well, so a cancel is judged by the size of its amount.
    for (const Case &c : {Case {50000, false}, Case {50001, true}, Case {-50001, true}}) {
        SCOPED_TRACE(c.amount);
        zem::resetVanTran();
        giSetVanCardHab = won(c.amount);
        // A cancel names the approval it takes back, so the original number and date go in
        // together with the negative amount.
        if (c.amount < 0) {
            giVanCardCancel = 1;
            giSetVanCardOrgCmitNo = QStringLiteral("30012345");
            giSetVanCardOrgCmitDate = QStringLiteral("20240115");
        }
        VanCardFrm window;
        // Once the request is out the answer could not be taken back, so the card window offers no
        // way to leave. Without a network, in the test above, the button is there.
        EXPECT_FALSE(zemtest::control<QPushButton>(&window, "ZemExitBtn")->isVisibleTo(&window));
        EXPECT_FALSE(zemtest::control<QFrame>(&window, "MtCardLbl")->isVisibleTo(&window));
        EXPECT_EQ(
            zemtest::control<QFrame>(&window, "MtSignLbl")->isVisibleTo(&window), c.signShown);
        EXPECT_EQ(
            zemtest::control<QLabel>(&window, "MtSignDispLbl")->text(), QStringLiteral("Sign"));
        zemtest::WindowDriver driver;
        driver.allow(QStringLiteral("VanCardFrm"));
        window.exec();
        EXPECT_EQ(giVanCardResult, 1);
        EXPECT_EQ(giSetVanCardNo, QStringLiteral("949094******1234"));
        EXPECT_EQ(SignAsk, 0);
    }
}

// With no title bar (no window manager) and nothing else to show while the agent works, the
// window says what it waits for, painted before the request goes out.
TEST_F(VanWait, TheWaitShowsWhatItWaitsFor)
{
    zem::giSetVanWait = 30;
    const auto agent = vantest::startAgent({QStringLiteral("--mode"), QStringLiteral("decline"),
        QStringLiteral("--delay"), QStringLiteral("1500")});
    giSetVan = 1;
    giSetVanCardHab = won(810);
    VanCardFrm window;
    QString shown;
    bool painted = false;
    // 300 ms falls within the 1500 ms the agent takes to answer, so the label is read while the
    // request is still out. The timer is set before exec(), whose event loop makes it fire.
    QTimer::singleShot(300, &window, [&] {
        auto *label = zemtest::control<QLabel>(&window, "VanWaitLbl");
        // A visible widget can still be covered or clipped away. A visible region that is not
        // empty shows that part of the label can really be painted.
        painted = label->isVisible() && !label->visibleRegion().isEmpty();
        shown = label->text();
    });
    zemtest::WindowDriver driver;
    driver.allow(QStringLiteral("VanCardFrm"));
    window.exec();
    // The agent's own decline, so the window did stay open for the whole delay and the label was
    // read in the middle of it.
    EXPECT_EQ(giVanCardResult, 2);
    EXPECT_TRUE(painted);
    EXPECT_EQ(shown, QStringLiteral("카드승인 (IC)\n승인 요청 중 ~"));
}

TEST_F(VanWait, DeclineAndSilenceEndWithTheLinesCut)
{
    giSetVan = 1;
    {
        // Declared inside the block so that this agent is gone before the silent one starts.
        const auto agent = vantest::startAgent({QStringLiteral("--mode"), QStringLiteral("decline"),
            QStringLiteral("--code"), QStringLiteral("8035"), QStringLiteral("--message"),
            QStringLiteral("잔액이 부족합니다 다시 확인하세요")});
        giSetVanMoneyHab = won(10000);
        giSetVanMoneyNo = QStringLiteral("01012345678");
        zemtest::WindowDriver driver;
        driver.allow(QStringLiteral("VanMoneyFrm"));
        EXPECT_EQ(showVanWaitWindow(nullptr, VanKind::Money), 2);
        EXPECT_EQ(giSetVanMoneyMsg1, QStringLiteral("8035"));
        // The agent's text has 15 Hangul syllables and 3 spaces. At two bytes a syllable that is
        // 33 bytes, so it has to be cut to fit into 20.
        EXPECT_LE(StrLenB(giSetVanMoneyMsg2), 20);
    }
    {
        // An agent that never answers: the window closes after the wait as a decline.
        const zemtest::TimingsScope shortWait({.cardWaitMs = zemtest::ShortCardWaitMs});
        const auto agent
            = vantest::startAgent({QStringLiteral("--mode"), QStringLiteral("silent")});
        giSetVanSupyoKwn = 2;
        giSetVanSupyoDate = QStringLiteral("240115");
        giSetVanSupyoNo = QStringLiteral("12345678901234");
        zemtest::WindowDriver driver;
        driver.allow(QStringLiteral("VanSupyoFrm"));
        EXPECT_EQ(showVanWaitWindow(nullptr, VanKind::Supyo), 2);
        // The silent agent sent nothing, so the code comes from the wait running out.
        EXPECT_EQ(giSetVanSupyoMsg1, QStringLiteral("-9"));
    }
}

// The close box of the caption strip does what Esc does there: nothing while the network's
// answer is awaited, which could not be taken back; the wait ends as it would.
TEST_F(VanWait, CloseBoxLeavesNoWaitForAnAnswer)
{
    giSetVan = 1;
    const zemtest::TimingsScope shortWait({.cardWaitMs = zemtest::ShortCardWaitMs});
    const auto agent = vantest::startAgent({QStringLiteral("--mode"), QStringLiteral("silent")});
    giSetVanSupyoKwn = 2;
    giSetVanSupyoDate = QStringLiteral("240115");
    giSetVanSupyoNo = QStringLiteral("12345678901234");
    bool clicked = false;
    bool openAfter = false;
    // showVanWaitWindow blocks, so the click has to come from a timer that fires inside the
    // window's own event loop. It looks every 20 ms until the window is active.
    QTimer click;
    click.setInterval(20);
    QObject::connect(&click, &QTimer::timeout, [&] {
        QWidget *w = QApplication::activeModalWidget();
        // Once active: the wait starts with the window's activation.
        if (clicked || !w || w->objectName() != QLatin1String("VanSupyoFrm")
            || QApplication::activeWindow() != w)
            return;
        // Set before the click, because the click may let events run and another tick must not
        // press the box again.
        clicked = true;
        QTest::mouseClick(zemtest::control<QToolButton>(w, "FormCloseBtn"), Qt::LeftButton);
        // Read right after the click: a window that had obeyed the close box would already be
        // hidden.
        openAfter = w->isVisible();
    });
    click.start();
    zemtest::WindowDriver driver;
    driver.allow(QStringLiteral("VanSupyoFrm"));
    // 2 with the code -9 means that the wait ran its full length. A window closed by the click
    // would not have ended with the result of a silent agent.
    EXPECT_EQ(showVanWaitWindow(nullptr, VanKind::Supyo), 2);
    EXPECT_TRUE(clicked);
    EXPECT_TRUE(openAfter);
    EXPECT_EQ(giSetVanSupyoMsg1, QStringLiteral("-9"));
}

TEST_F(VanWait, SignPadNumberEntry)
{
    giSetVan = 10;
    zem::giSetVanStandInDelay = 50;
    // With these settings the pad replies by itself, "sign" with the number given on the next line
    // and "silent" not at all, so no device is needed.
    zem::gsSetSignPadStandIn = QStringLiteral("sign");
    zem::gsSetSignPadStandInNo = QStringLiteral("01098765432");
    {
        // The inner block destroys this window before the second run opens another of the same
        // name.
        VanSignFrm window;
        EXPECT_EQ(window.windowTitle(), QStringLiteral("고객정보"));
        EXPECT_EQ(zemtest::control<QLabel>(&window, "ZemTitleLbl")->text(),
            QStringLiteral("고객 정보 입력 대기"));
        zemtest::WindowDriver driver;
        driver.allow(QStringLiteral("VanSignFrm"));
        window.exec();
    }
    EXPECT_EQ(giVanSignResult, 1);
    EXPECT_EQ(giSetVanSignNo, QStringLiteral("01098765432"));

    // The cashier gives up a pad that stays silent.
    zem::gsSetSignPadStandIn = QStringLiteral("silent");
    zemtest::WindowDriver driver;
    driver.expect(QStringLiteral("VanSignFrm"),
        [](QWidget *window) { zemtest::pressKey(window, Qt::Key_Escape); });
    // The pad can be given up, unlike a request to the network, and then gives 0. The number from
    // the first run was still in the global, so finding it empty shows that it was cleared.
    EXPECT_EQ(showVanWaitWindow(nullptr, VanKind::Sign), 0);
    EXPECT_TRUE(driver.done());
    EXPECT_TRUE(giSetVanSignNo.isEmpty());
}

} // namespace

// The sign pad's and the SMARTRO steps' errors, told from inside the card wait, reach the
// cashier in a box once the wait has gone on.
TEST_F(VanWait, NetworkMessagesOpenABox)
{
    // Has to outlive the loop: the boxes open from the event loop after post() has returned.
    const zem::ui::CashierBoxes boxes(nullptr);
    for (const QString &text : {QStringLiteral("* 사인패드 오류 발생 [3] !"),
             QStringLiteral("* 워킹키&인덱스받기 오류 발생 !")}) {
        QString shown;
        zemtest::WindowDriver driver;
        driver.expect(QStringLiteral("MsgBox"), [&](QWidget *w) {
            // The cast is unchecked and relies on the window named MsgBox being a QMessageBox.
            shown = static_cast<QMessageBox *>(w)->text();
            QTest::keyClick(w, Qt::Key_Return);
        });
        zem::CashierNotifier::post({.text = text, .title = QStringLiteral("확인"), .later = true});
        // With later set, post() returns before any box opens, so nothing may have been shown yet.
        // A box opened at once would interrupt the card wait the message came from.
        EXPECT_TRUE(shown.isEmpty()) << text.toStdString();
        // Lets the event loop run, in which the box opens and the driver's step reads its text and
        // closes it with Return.
        EXPECT_TRUE(QTest::qWaitFor([&] { return driver.done(); }, 5000)) << text.toStdString();
        EXPECT_EQ(shown, text);
    }
}
