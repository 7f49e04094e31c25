/*
 * Runs the NiCE windows for card, cash receipt, cheque and customer number against the library
 * named by ZEM_NICELIB, and checks the result and the globals filled. The request data is put in
 * the globals first; the window then sends its request by itself and closes when the answer is in,
 * so most tests just allow it in the driver. Environment variables choose how the library answers
 * and have to be set before the window opens. A result of 1 is an approval, 2 a decline and 0 no
 * answer taken.
 */
#include "cardwindows/nice/nicewaitform.h"
#include "foundation/connections.h"
#include "foundation/dates.h"
#include "foundation/runstate.h"
#include "foundation/settings.h"
#include "sale/customerdisplay.h"
#include "schema/createtables.h"
#include "support/dbfixture.h"
#include "support/windowdriver.h"
#include "van/common/vandriver.h"
#include "van/common/vantranrec.h"
#include "van/nice/nicelink.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

using zem::VanKind;

class NiceForms : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Each card or cash-receipt request is kept on the local database before it goes out.
        ASSERT_TRUE(db.isReady());
        ASSERT_TRUE(zem::createLocalTables(PosCn));
        zem::resetVanTran();
        giTicRun = 0;
        giSetVan = 9;
        SelectSignOnOff = 0;
        SignAsk = 0;
        PosCardTaxSelt = 0;
        zem::giSetVanWait = 5;
        giSetPosNo = 3;
        gsSetDanId = QStringLiteral("1234567890");
        zem::gsSetNiceLib = QStringLiteral(ZEM_NICELIB);
        // With the variable absent the requests are approved. A "decline" left over from another
        // test would turn the expected results round.
        qunsetenv("ZEMPOS_NICE_STANDIN");
    }
    void TearDown() override
    {
        // A window given up with Esc can leave its library call running. Waiting for its end, up
        // to 10 seconds, keeps it from reaching into the next test or outliving the database,
        // which is destroyed after TearDown.
        EXPECT_TRUE(zemtest::waitUntil([] { return !zem::niceCallRunning(); }, 10000));
        qunsetenv("ZEMPOS_NICE_STANDIN");
        gsSetDanId.clear();
    }

    zemtest::DbFixture db;
};

TEST_F(NiceForms, CardWindowRunsOneRequestAndCloses)
{
    struct Case
    {
        qint64 amount;
        bool signShown;
    };
    // The signature panel appears above 50000: 50000 is still without it and 50001 has it. The
    // cancel of -50001 shows it too, so the size of the amount counts and not its sign.
    for (const Case &c : {Case {50000, false}, Case {50001, true}, Case {-50001, true}}) {
        SCOPED_TRACE(c.amount);
        // Clears the block after the previous round, so that its result 1 and card number cannot
        // pass for this round's.
        zem::resetVanTran();
        giSetVanCardHab = Money::fromInt(c.amount);
        if (c.amount < 0) {
            giVanCardCancel = 1;
            giSetVanCardOrgCmitNo = QStringLiteral("000012345678");
            giSetVanCardOrgCmitDate = QStringLiteral("240115");
        }
        VanCardNiceFrm window;
        EXPECT_EQ(window.windowTitle(), QStringLiteral("카드승인 (IC) - NiCE"));
        // isVisibleTo asks whether the button would show once the window does. isVisible would be
        // false for every control here, since exec() has not run yet.
        EXPECT_FALSE(zemtest::control<QPushButton>(&window, "ZemExitBtn")->isVisibleTo(&window));
        EXPECT_FALSE(zemtest::control<QFrame>(&window, "MtCardLbl")->isVisibleTo(&window));
        EXPECT_EQ(
            zemtest::control<QFrame>(&window, "MtSignLbl")->isVisibleTo(&window), c.signShown);
        EXPECT_EQ(
            zemtest::control<QLabel>(&window, "MtSignDispLbl")->text(), QStringLiteral("Sign"));
        zemtest::WindowDriver driver;
        driver.allow(QStringLiteral("VanCardNiceFrm"));
        // Returns when the request has ended. No step presses anything, so the window has to close
        // by itself.
        window.exec();
        EXPECT_EQ(giVanCardResult, 1);
        EXPECT_EQ(giSetVanCardNo, QStringLiteral("949094******"));
        EXPECT_EQ(SignAsk, 0);
    }
}

TEST_F(NiceForms, CashReceiptAndChequeWindows)
{
    giSetVanMoneyHab = Money::fromInt(10000);
    zemtest::WindowDriver driver;
    driver.allow(QStringLiteral("VanMoneyNiceFrm")).allow(QStringLiteral("VanSupyoNiceFrm"));
    EXPECT_EQ(showVanNiceWindow(nullptr, VanKind::Money), 1);
    EXPECT_EQ(giSetVanMoneyNo, QStringLiteral("010****5678"));
    // Set between the two calls: the receipt above is approved with 1 and the cheque below
    // declined with 2. The code then stands in the first message and the text in the second.
    qputenv("ZEMPOS_NICE_STANDIN", "decline");
    giSetVanSupyoGbn = 2;
    giSetVanSupyoNo = QStringLiteral("12345678");
    giSetVanSupyoHab = Money::fromInt(100000);
    EXPECT_EQ(showVanNiceWindow(nullptr, VanKind::Supyo), 2);
    EXPECT_EQ(giSetVanSupyoMsg1, QStringLiteral("7001"));
    EXPECT_EQ(giSetVanSupyoMsg2, QStringLiteral("한도초과"));
}

TEST_F(NiceForms, PadWindow)
{
    {
        VanSignNiceFrm window;
        EXPECT_EQ(window.windowTitle(), QStringLiteral("고객정보 - NiCE"));
        EXPECT_EQ(zemtest::control<QLabel>(&window, "ZemTitleLbl")->text(),
            QStringLiteral("고객 정보 입력 대기"));
        // Unlike the card window, this one lets the cashier leave while the customer is entering a
        // number.
        EXPECT_TRUE(zemtest::control<QPushButton>(&window, "ZemExitBtn")->isVisibleTo(&window));
        zemtest::WindowDriver driver;
        driver.allow(QStringLiteral("VanSignNiceFrm"));
        window.exec();
    }
    EXPECT_EQ(giVanSignResult, 1);
    EXPECT_EQ(giSetVanSignNo, QStringLiteral("01012345678"));

    // The number from the first half is still in giSetVanSignNo at this point, so finding it empty
    // afterwards proves that this call cleared it.
    SelectSignOnOff = 1;
    zemtest::WindowDriver driver;
    driver.allow(QStringLiteral("VanSignNiceFrm"));
    EXPECT_EQ(showVanNiceWindow(nullptr, VanKind::Sign), 0);
    EXPECT_TRUE(giSetVanSignNo.isEmpty());
}

TEST_F(NiceForms, PadWindowGivenUpByEsc)
{
    // Holds the answer back for 2000 ms so that Esc comes first. Without the delay the number
    // could arrive before the key and the result would be 1.
    qputenv("ZEMPOS_NICE_STANDIN_DELAY", "2000");
    zemtest::WindowDriver driver;
    driver.expect(QStringLiteral("VanSignNiceFrm"),
        [](QWidget *window) { zemtest::pressKey(window, Qt::Key_Escape); });
    EXPECT_EQ(showVanNiceWindow(nullptr, VanKind::Sign), 0);
    EXPECT_TRUE(driver.done());
    EXPECT_TRUE(giSetVanSignNo.isEmpty());
    // TearDown removes the other variable but not this one, which would otherwise slow down the
    // tests that follow.
    qunsetenv("ZEMPOS_NICE_STANDIN_DELAY");
}

} // namespace
