#include "storedb.h"

#include "closing/windows/calccoinfrm.h"
#include "closing/windows/depositfrm.h"
#include "foundation/runstate.h"
#include "foundation/settings.h"
#include "support/windowdriver.h"

#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

using zemtest::WindowDriver;
using zemtest::control;
using zemtest::pressKey;
using zemtest::typeText;

namespace {

TEST(CalcCoinFrm, CountsBoundedAndFocusWraps)
{
    WindowDriver driver;
    driver.expect("CalcCoinFrm", [](QWidget *w) {
        auto *first = control<QLineEdit>(w, "Zem10MTxt");
        auto *last = control<QLineEdit>(w, "Zem10Txt");
        EXPECT_EQ(w->focusWidget(), first);
        typeText(w, "12a.+ 3");
        EXPECT_EQ(first->text(), "123"); // letters, ".", "+" and blanks cannot be typed
        pressKey(w, Qt::Key_Up);
        EXPECT_EQ(w->focusWidget(), last);
        EXPECT_EQ(control<QLabel>(w, "Zem10MLbl")->text(), "12,300,000");
        typeText(w, "10000");
        pressKey(w, Qt::Key_Down);
        EXPECT_EQ(w->focusWidget(), first);
        EXPECT_EQ(last->text(), ""); // past 9,999: 0
        EXPECT_EQ(control<QLabel>(w, "ZemTotLbl")->text(), "12,300,000");
        pressKey(w, Qt::Key_Down);
        typeText(w, "9999");
        pressKey(w, Qt::Key_Return);
        EXPECT_EQ(control<QLabel>(w, "ZemTot1Lbl")->text(), "512,250,000");
        control<QPushButton>(w, "ZemClearBtn")->click();
        EXPECT_EQ(control<QLabel>(w, "ZemTotLbl")->text(), "");
        EXPECT_EQ(first->text(), "");
        pressKey(w, Qt::Key_Escape);
    });
    zemtest::TempHome home;
    openCalcCoin(nullptr);
    EXPECT_TRUE(driver.done());
    // The calculator keeps nothing.
    EXPECT_EQ(GetSetupValue(zem::SetupApplication, zem::SetupSection, "giSetCoin100000"), "");
}

class DepositWindow : public StoreDbTest
{
protected:
    void SetUp() override
    {
        StoreDbTest::SetUp();
        LogPsnKey = Money::fromInt(11);
        giPanYear = 2024;
        giPanMon = 1;
        giPanDay = 10;
        gsPanTimeNo = "101010";
        insertStaff(11, 5, "김계산");
    }
};

TEST_P(DepositWindow, StoresAndListsDeposits)
{
    WindowDriver driver;
    driver.expect("DepositFrm", [](QWidget *w) {
        typeText(w, "30000");
        pressKey(w, Qt::Key_Return);
        auto *grid = control<QTableWidget>(w, "vaSpread1");
        EXPECT_EQ(grid->rowCount(), 1);
        EXPECT_EQ(grid->item(0, 1)->text(), "30,000");
        EXPECT_EQ(grid->item(0, 2)->text(), "2024-01-10");
        EXPECT_EQ(grid->item(0, 3)->text(), "10:10:10");
        EXPECT_EQ(grid->item(0, 5)->text(), "김계산");
        EXPECT_EQ(control<QLineEdit>(w, "ZemTextTxt")->text(), "");
        EXPECT_EQ(w->focusWidget(), control<QPushButton>(w, "ZemExitBtn"));
        pressKey(w, Qt::Key_Return); // Enter on "취소" closes
    });
    openDeposit(nullptr);
    EXPECT_TRUE(driver.done());
    EXPECT_EQ(rowCount("TemDepsCs"), 1);
}

TEST_P(DepositWindow, WrongPasswordStoresNothing)
{
    exec("Insert into ZemRegistry (RegKey, RegChar) Values ('PosDepositPass', 'pw')");
    WindowDriver driver;
    driver
        .expect("DepositFrm",
            [](QWidget *w) {
                typeText(w, "500");
                // Confirmed once this action is over, so the password window comes next.
                QTimer::singleShot(0, w, [w] { pressKey(w, Qt::Key_Return); });
            })
        .expect("PassWordFrm",
            [](QWidget *w) {
                typeText(w, "PW");
                control<QPushButton>(w, "ZemEnterBtn")->click();
            })
        .expect("MsgBox",
            [](QWidget *w) {
                EXPECT_EQ(static_cast<QMessageBox *>(w)->text(),
                    "* 중간입금용 비밀번호가 틀립니다 !");
                pressKey(w, Qt::Key_Return);
            })
        .expect("DepositFrm", [](QWidget *w) {
            EXPECT_EQ(control<QLineEdit>(w, "ZemTextTxt")->text(), "500");
            pressKey(w, Qt::Key_Escape);
        });
    openDeposit(nullptr);
    EXPECT_TRUE(driver.done());
    EXPECT_EQ(rowCount("TemDepsCs"), 0);
}

INSTANTIATE_TEST_SUITE_P(
    SQLite, DepositWindow, ::testing::Values(zemtest::MainEngine::SQLite), zemtest::engineName);

} // namespace
