// The checkout from the sales window: Space on the empty barcode box, the amount gate,
// the payment window driven by its keys, and the payment reopened at start-up.
#include "foundation/connections.h"
#include "foundation/runstate.h"
#include "foundation/settings.h"
#include "mainwin/sdimainfrm.h"
#include "app/common/openers.h"
#include "sale/chitbuild.h"
#include "sale/salesave.h"
#include "sale/saleslots.h"
#include "schema/createtables.h"
#include "session/logon.h"
#include "store/sliprecords.h"
#include "support/dbfixture.h"
#include "support/windowdriver.h"
#include "mainwintest.h"
#include "van/common/vantranrec.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>

#include <gtest/gtest.h>

using zemtest::WindowDriver;
using zemtest::control;
using zemtest::pressKey;
using zemtest::typeText;

namespace {

// Reads the first column of the first row. A query without a row gives -1, so it can't pass for a
// count of 0.
int number(const QSqlDatabase &db, const QString &sql)
{
    QSqlQuery query = zemtest::runSql(db, sql);
    return query.next() ? query.value(0).toInt() : -1;
}

// One goods line of that price in slot 1.
void oneLine(qint64 price)
{
    // Clears what an earlier sale left, so slot 1 is the only line in use.
    PanLineClear(0);
    gcLinGdsKey[1] = Money::fromInt(1001);
    gcLinGdsNo[1] = Money::fromInt(1);
    gsLinBarcode[1] = QStringLiteral("8800001");
    gsLinGdsName[1] = QStringLiteral("상품");
    gcLinSu[1] = Money::fromInt(1);
    // With a quantity of 1 the three amounts are equal: a price of 10000 gives 10000 in each. The
    // total gcPanHab below is set by hand to the same figure, since nothing here adds up the
    // lines.
    gcLinDanga[1] = gcLinHab[1] = gcLinPanme[1] = Money::fromInt(price);
    gcPanHab = Money::fromInt(price);
}

// Each test builds its own window, because some must set up the sale or the driver before the
// window starts. The till is prepared on line, as the checks read both PosCn and MainCn.
class Checkout : public zemtest::DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (!db || !db->isReady())
            return;
        mainwintest::prepareTill(true);
        giSetPrintMenu = 1;
        giSetPosNo = 3;
    }
    void TearDown() override
    {
        PanLineClear(0);
        DbTest::TearDown();
    }
    // The window up and ready, with a sale of one line of that price on screen.
    void startWithSale(SdiMainFrm &window, qint64 price)
    {
        mainwintest::start(window);
        oneLine(price);
    }
};

// Cash typed into the received box, Enter to the Write button, Enter on it.
void payWithCash(QWidget *w, const QString &cash)
{
    // The received box must already have the focus and be empty, since the text is added to what
    // it holds. The first Enter only moves on to the button; the second completes the payment.
    EXPECT_EQ(w->focusWidget(), control<QLineEdit>(w, "ZemRecvTxt"));
    typeText(w, cash);
    pressKey(w, Qt::Key_Return);
    EXPECT_EQ(w->focusWidget(), control<QPushButton>(w, "ZemWriteBtn"));
    pressKey(w, Qt::Key_Return);
}

TEST_P(Checkout, SpaceOpensThePaymentAndTheScreenShowsTheChange)
{
    SdiMainFrm window;
    startWithSale(window, 10000);
    WindowDriver driver;
    driver.expect(QStringLiteral("CashFrm"), [](QWidget *w) {
        EXPECT_EQ(control<QLineEdit>(w, "ZemHabTxt")->text(), "10,000");
        EXPECT_EQ(control<QLineEdit>(w, "ZemInMoneyTxt")->text(), "10,000");
        typeText(w, QStringLiteral("12a")); // letters are not taken
        EXPECT_EQ(control<QLineEdit>(w, "ZemRecvTxt")->text(), "12");
        // Without this the cash typed next would follow the "12" and read 1220000 instead of
        // 20000.
        control<QLineEdit>(w, "ZemRecvTxt")->clear();
        payWithCash(w, QStringLiteral("20000"));
    });
    pressKey(&window, Qt::Key_Space);
    EXPECT_TRUE(driver.done());
    EXPECT_EQ(PanLineCount(), 0);
    // The sale lines are gone by now, but the amounts stay on screen: 20,000 received less the
    // 10,000 total leaves 10,000 change.
    EXPECT_EQ(control<QLabel>(&window, "ZemTotHabLbl")->text(), "10,000");
    EXPECT_EQ(control<QLabel>(&window, "ZemRecvLbl")->text(), "20,000");
    EXPECT_EQ(control<QLabel>(&window, "ZemSendLbl")->text(), "10,000");
    // A completed slip carries a non-zero PctYear; a payment still under way is kept with PctYear
    // 0, as the start-up test below shows.
    EXPECT_EQ(number(PosCn, QStringLiteral("Select Count(*) From PanChitCs Where PctYear<>0")), 1);
    EXPECT_EQ(number(PosCn, QStringLiteral("Select Count(*) From WatChitCs")), 0);
    EXPECT_EQ(number(MainCn,
                  QStringLiteral("Select Count(*) From PosLogs Where PlgText2='계산완결'")),
        1);
}

TEST_P(Checkout, EscapeCancelsAndTheSaleStays)
{
    SdiMainFrm window;
    startWithSale(window, 10000);
    WindowDriver driver;
    driver.expect(QStringLiteral("CashFrm"), [](QWidget *w) {
        pressKey(w, Qt::Key_Escape); // to the Write button
        pressKey(w, Qt::Key_Escape); // cancel
    });
    // Goes in through the click on the total's title, a second way to the same payment window.
    window.ZemTotHabTitLbl_Click();
    EXPECT_TRUE(driver.done());
    EXPECT_EQ(PanLineCount(), 1);
    // No filter on PctYear here: a cancelled payment must not leave an unfinished slip behind
    // either.
    EXPECT_EQ(number(PosCn, QStringLiteral("Select Count(*) From PanChitCs")), 0);
    EXPECT_EQ(number(MainCn,
                  QStringLiteral("Select Count(*) From PosLogs Where PlgText2='계산취소'")),
        1);
}

TEST_P(Checkout, AboveTheCeilingAsksForTheCode)
{
    SdiMainFrm window;
    // One over the five million named in the box's title, so the smallest whole amount that asks
    // for the code.
    startWithSale(window, 5000001);
    {
        // The block ends this driver before the next one is made, as only one may answer at a
        // time. It expects the code box alone: after a wrong code the payment window must not
        // follow. The sale line stays, and the second attempt below uses it.
        WindowDriver driver;
        driver.expect(QStringLiteral("InputBox"), [](QWidget *w) {
            EXPECT_EQ(w->windowTitle(), "계산금액확인 (5백만초과)");
            EXPECT_EQ(w->findChild<QLineEdit *>()->echoMode(), QLineEdit::Password);
            typeText(w, QStringLiteral("1111111"));
            pressKey(w, Qt::Key_Return);
        });
        window.PanCalcCheck();
        EXPECT_TRUE(driver.done());
    }
    WindowDriver driver;
    driver.expect(QStringLiteral("InputBox"), [](QWidget *w) {
        typeText(w, zem::supervisorCode());
        pressKey(w, Qt::Key_Return);
    });
    // With the right code the payment window follows the code box within the same PanCalcCheck
    // call, so both are expected before it starts.
    driver.expect(QStringLiteral("CashFrm"), [](QWidget *w) {
        payWithCash(w, QStringLiteral("5000001"));
    });
    window.PanCalcCheck();
    EXPECT_TRUE(driver.done());
    EXPECT_EQ(PanLineCount(), 0);
}

TEST_P(Checkout, CardThroughTheTenderDialogs)
{
    SdiMainFrm window;
    startWithSale(window, 10000);
    int asked = 0;
    // Stands in for the card window by setting the globals an approval leaves and returning true.
    // It holds a reference to the local counter, so it must not be called once this test is over;
    // ProgramWindows restores the openers before the next one.
    zem::windowOpeners().CardFrm = [&](QWidget *) {
        ++asked;
        giVanCardOk = 1;
        giSetVanCardCmitNo = QStringLiteral("A777");
        giSetVanCardComName = QStringLiteral("국민카드");
        return true;
    };
    WindowDriver driver;
    driver.expect(QStringLiteral("CashFrm"), [](QWidget *w) {
        // F2 moves to the card box and fills in the whole amount due, so Enter alone pays all
        // 10,000 by card.
        pressKey(w, Qt::Key_F2);
        EXPECT_EQ(w->focusWidget(), control<QLineEdit>(w, "ZemCardTxt"));
        EXPECT_EQ(control<QLineEdit>(w, "ZemCardTxt")->text(), "10,000");
        pressKey(w, Qt::Key_Return); // leaves the box: approved, and the sale completes
    });
    pressKey(&window, Qt::Key_Space);
    EXPECT_TRUE(driver.done());
    EXPECT_EQ(asked, 1);
    // The approval number must have travelled from the global set by the opener into the completed
    // slip, not just onto the screen.
    QSqlQuery query = zemtest::runSql(
        PosCn, QStringLiteral("Select PctCmitNo1 From PanChitCs Where PctYear<>0"));
    ASSERT_TRUE(query.next());
    EXPECT_EQ(query.value(0).toString().trimmed(), "A777");
}

TEST_P(Checkout, StartUpReopensAnInterruptedPayment)
{
    // A sale whose first card was approved before the program was killed.
    oneLine(10000);
    zemtest::setBusinessDay(2024, 1, 15, QStringLiteral("101500"));
    // Builds the slip from the line slots and the business day, so both are set first.
    PanChitBuild();
    // 6000 of the 10000 is already on the card, which leaves the 4000 paid in cash below.
    gPanChitCs.Card1 = Money::fromInt(6000);
    gPanChitCs.CmitNo1 = QStringLiteral("A111");
    gPanChitCsOrg = gPanChitCs;
    giCashMode = 0;
    ASSERT_TRUE(ZeroChitSave(1, 1, 0));
    // Empties the lines and the slip in memory, as a fresh start would find them, so that the
    // window can only get the payment back from the database.
    PanLineClear(0);
    PanChitCsClear();
    PanGodsCsClear();

    SdiMainFrm window;
    WindowDriver driver;
    driver.expect(QStringLiteral("CashFrm"), [](QWidget *w) {
        EXPECT_FALSE(control<QLineEdit>(w, "ZemCardTxt")->isEnabled());
        EXPECT_EQ(control<QLabel>(w, "CardCmit1Lbl")->text(), "A111");
        w->close(); // refused: the approval is held
        EXPECT_TRUE(w->isVisible());
        payWithCash(w, QStringLiteral("4000"));
    });
    // The payment window opens during the first activation, so its expectation is registered
    // beforehand and the driver is passed in; start would otherwise make its own, which knows
    // nothing of CashFrm.
    mainwintest::start(window, &driver);
    EXPECT_TRUE(driver.done());
    // The interrupted slip has to turn into the completed one: no row with PctYear 0 remains, and
    // exactly one with a year exists, not a second sale beside the first.
    EXPECT_EQ(number(PosCn, QStringLiteral("Select Count(*) From PanChitCs Where PctYear=0")), 0);
    EXPECT_EQ(number(PosCn, QStringLiteral("Select Count(*) From PanChitCs Where PctYear<>0")), 1);
    EXPECT_EQ(giSaleRecovered, 0);
}

INSTANTIATE_TEST_SUITE_P(Engines, Checkout, ::testing::Values(zemtest::MainEngine::SQLite),
    zemtest::engineName);

} // namespace
