/*
 * Drives the deposit window and the closing window with key presses and button clicks, then checks
 * the widgets, settings and database rows they leave. A test first queues its actions on a
 * WindowDriver in the order the windows are to appear, then calls openDeposit or openTerminateFrm,
 * and checks done() once that call has returned. The fixtures set the global clock and the
 * logged-in cashier before each test. Cashier key 11 ties the staff row, the slips, the deposits
 * and the float setting together. An action that leads to a modal window posts its key or click
 * for later, so that the action itself ends before the next window's turn comes.
 */
#include "storedb.h"

#include "closing/logic/closingtotals.h"
#include "closing/windows/calccoinfrm.h"
#include "closing/windows/depositfrm.h"
#include "closing/windows/terminatefrm.h"
#include "foundation/runstate.h"
#include "foundation/settings.h"
#include "support/windowdriver.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTimer>

#include <functional>
#include <map>

using zemtest::control;
using zemtest::pressKey;
using zemtest::typeText;
using zemtest::WindowDriver;

namespace {

// The closing window's action runs once its first activation is over (the clock runs from
// then on) and no settlement is under way (its button is off meanwhile): both let events
// run, so the driver may call earlier.
void whenActivated(QWidget *w, const WindowDriver::Action &action)
{
    // Either child may be absent: a window without the timer or the button counts as ready on that
    // point, so the action still runs.
    auto *clock = w->findChild<QTimer *>(QStringLiteral("Timer1"));
    auto *settle = w->findChild<QPushButton *>(QStringLiteral("ZemDepositBtn"));
    if ((clock && !clock->isActive()) || (settle && !settle->isEnabled())) {
        // The window is the context object of the retry, so the polling ends with the window
        // instead of calling back on a destroyed widget.
        QTimer::singleShot(10, w, [w, action] { whenActivated(w, action); });
        return;
    }
    action(w);
}

// Wraps an action for WindowDriver::expect so that it waits for whenActivated first. The action is
// captured by value, because it runs long after this call has returned.
WindowDriver::Action activated(WindowDriver::Action action)
{
    return [action](QWidget *w) { whenActivated(w, action); };
}

// Fixture for the deposit window: cashier 11 is logged in and the clock stands at 2024-01-10,
// 10:10:10. The stored deposit takes its date and time from these globals, which is why the grid
// can be compared with fixed texts.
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

// Follows one deposit from typing to the list. The first Enter formats 30000 as 30,000 and moves
// on to the confirm button, the second stores it. After that the box is empty and the focus is on
// the exit button, so a third Enter closes the window and lets openDeposit return.
TEST_P(DepositWindow, StoresAndListsDeposits)
{
    WindowDriver driver;
    driver.expect("DepositFrm", [](QWidget *w) {
        typeText(w, "30000");
        pressKey(w, Qt::Key_Return); // to "확인"
        EXPECT_EQ(control<QLineEdit>(w, "ZemTextTxt")->text(), "30,000");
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
    // This registry row is what makes the window ask for a password before it stores; the other
    // deposit tests leave it out and expect no PassWordFrm.
    exec("Insert into ZemRegistry (RegKey, RegChar) Values ('PosDepositPass', 'pw')");
    WindowDriver driver;
    driver
        .expect("DepositFrm",
            [](QWidget *w) {
                typeText(w, "500");
                pressKey(w, Qt::Key_Return);
                // Confirmed once this action is over, so the password window comes next.
                QTimer::singleShot(0, w, [w] { pressKey(w, Qt::Key_Return); });
            })
        .expect("PassWordFrm",
            [](QWidget *w) {
                // Differs from the stored 'pw' only in case, so the test also pins down that the
                // comparison is case-sensitive.
                typeText(w, "PW");
                control<QPushButton>(w, "ZemEnterBtn")->click();
            })
        .expect("MsgBox",
            [](QWidget *w) {
                EXPECT_EQ(
                    static_cast<QMessageBox *>(w)->text(), "* 중간입금용 비밀번호가 틀립니다 !");
                pressKey(w, Qt::Key_Return);
            })
        .expect("DepositFrm", [](QWidget *w) {
            // The same window is expected a second time: after the message the cashier is back in
            // it with the typed amount kept. Esc then leaves without storing.
            EXPECT_EQ(control<QLineEdit>(w, "ZemTextTxt")->text(), "500");
            pressKey(w, Qt::Key_Escape);
        });
    openDeposit(nullptr);
    EXPECT_TRUE(driver.done());
    EXPECT_EQ(rowCount("TemDepsCs"), 0);
}

// A deposit the database refuses: the cashier is told to enter it again, and the amount is
// still in the box for that.
TEST_P(DepositWindow, RefusedDepositAsksForItAgain)
{
    // The trigger aborts the insert inside the database, so the window goes through its real
    // failure path while every other table still accepts writes.
    exec("Create Trigger RefuseDeposit Before Insert On TemDepsCs "
         "Begin Select Raise(Abort, 'refused'); End");
    WindowDriver driver;
    driver
        .expect("DepositFrm",
            [](QWidget *w) {
                typeText(w, "30000");
                pressKey(w, Qt::Key_Return);
                // Confirming opens the message box, so the key is posted; pressed directly, it
                // would keep this action running while the box waits for its own.
                QTimer::singleShot(0, w, [w] { pressKey(w, Qt::Key_Return); });
            })
        .expect("MsgBox",
            [](QWidget *w) {
                EXPECT_EQ(static_cast<QMessageBox *>(w)->text(),
                    "* 중간입금을 저장하지 못했습니다 - 다시 입력하세요 !");
                pressKey(w, Qt::Key_Return);
            })
        .expect("DepositFrm", [](QWidget *w) {
            EXPECT_EQ(control<QLineEdit>(w, "ZemTextTxt")->text(), "30,000");
            pressKey(w, Qt::Key_Escape);
        });
    openDeposit(nullptr);
    EXPECT_TRUE(driver.done());
    EXPECT_EQ(rowCount("TemDepsCs"), 0);
    // PosLogs would have accepted a row, so an empty table shows that a refused deposit is not
    // logged either.
    EXPECT_EQ(rowCount("PosLogs"), 0);
}

// This suite runs on SQLite alone. RefusedDepositAsksForItAgain uses an SQLite trigger without
// checking the engine, so adding an engine here calls for a skip there like the one in
// RefusedSettlementAsksForItAgain.
INSTANTIATE_TEST_SUITE_P(
    SQLite, DepositWindow, ::testing::Values(zemtest::MainEngine::SQLite), zemtest::engineName);

// Fixture for the closing window, with helpers that fill an open shift. The helpers are public
// because the case functions in TotalsShownForEachShift call them through a ClosingWindow
// reference, which protected access would not allow from a test class.
class ClosingWindow : public StoreDbTest
{
protected:
    void SetUp() override
    {
        StoreDbTest::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function. Without this
        // check the lines below would go on to insert staff into a database that is not ready.
        if (IsSkipped() || HasFatalFailure())
            return;
        LogPsnKey = Money::fromInt(11);
        giSetVan = 1;
        giSetPosNo = 3;
        // The globals below hold one moment in several notations, 2024-01-10 12:34:56, and must be
        // changed together: the tests compare texts built from different ones.
        giPanYear = 2024;
        giPanMon = 1;
        giPanDay = 10;
        gsPanDay = "20240110";
        gsPanDate = "2024-01-10";
        gsPanTime = "12:34:56";
        gsPanTimeNo = "123456";
        insertStaff(11, 5, "김계산");
        // FloatPanelStoresPositiveFloatOnly sets this global to 2, and globals outlive a test, so
        // it is put back here for the next one.
        giSetKey = 0;
    }

public:
    // An unsettled slip of the cashier: its total, the cash part and one card payment.
    void slip(qint32 number, qint32 hab, qint32 cash, qint32 card = 0, qint32 who = 11)
    {
        // Slips are dated 9 January while the clock says the 10th. The totals still include them,
        // which shows that a shift is made up of what is unsettled and not of what was sold today.
        ChitHead head = slipHead(2024, 1, 9, number);
        head.PsnKey = Money::fromInt(who);
        head.Hab = Money::fromInt(hab);
        head.Money = Money::fromInt(cash);
        head.Card1 = Money::fromInt(card);
        head.CdComNo1 = 26;
        head.CdComName1 = "비씨";
        insert("PanChitCs", head);
    }
    // Adds an unsettled deposit of cashier 11, dated the day before the clock like the slips. The
    // settled mark TmdSss3 is not set here, and the queries below find such a row under TmdSss3=0.
    void deposit(qint32 number, qint32 gum)
    {
        TemDepsCsRec d;
        d.Year = 2024;
        d.Mon = 1;
        d.Day = 9;
        d.Date = "20240109";
        d.ChtNo = number;
        d.PsnKey = Money::fromInt(11);
        d.Gum = Money::fromInt(gum);
        insert("TemDepsCs", d);
    }
    // Returns the first column of the first row, or -1 when the query fails or finds no row. The
    // -1 matters for checks that expect 0: a misspelt column gives -1 and fails instead of passing
    // as "none".
    qint32 number(const QString &sql)
    {
        QSqlQuery query(db);
        return query.exec(sql) && query.next() ? query.value(0).toInt() : -1;
    }
    static QString label(QWidget *w, const char *name) { return control<QLabel>(w, name)->text(); }
    static QString setting(const QString &key)
    {
        return GetSetupValue(zem::SetupApplication, zem::SetupSection, key);
    }
    // Presses the button once the current action is over, so a modal window comes next.
    static void clickLater(QWidget *w, const char *name)
    {
        // Only the pointer to the name is captured, so the text must outlive the posted call; the
        // callers pass string literals.
        QTimer::singleShot(0, w, [w, name] { control<QPushButton>(w, name)->click(); });
    }
};

// Shift contents -> the labels of the cash calculation.
TEST_P(ClosingWindow, TotalsShownForEachShift)
{
    // One step of the shift: what to add to it, and the texts expected for the labels named.
    // Labels that are not in the map are not compared.
    struct Case
    {
        const char *what;
        std::function<void(ClosingWindow &)> shift;
        std::map<std::string, QString> labels;
    };
    const std::vector<Case> cases {
        {"nothing", [](ClosingWindow &) {},
            {{"ZemHabLbl", "0"}, {"ZemNowMoneyLbl", "0"}, {"ZemInitMoneyLbl", "0"},
                {"ZemStDateTimeLbl", "0000-00-00 00:00:00"}}},
        {"cash, card, return, deposit and float",
            [](ClosingWindow &t) {
                // The setting's name ends in the cashier's key, so this float belongs to cashier
                // 11 alone.
                ASSERT_TRUE(SaveSetupValue(
                    zem::SetupApplication, zem::SetupSection, "gsSetInitGum_11", "100000"));
                // Sales come to 400,000 - 20,000 = 380,000, of which cash is 350,000 - 20,000 =
                // 330,000 and card 50,000. Cash now in the drawer is float 100,000 + cash 330,000
                // - deposit 200,000 = 230,000. If the 9,999 of cashier 12 were counted, both sums
                // would be off.
                t.slip(1, 400000, 350000, 50000);
                t.slip(2, -20000, -20000);
                t.slip(3, 9999, 9999, 0, 12); // another cashier's
                t.deposit(1, 200000);
            },
            {{"ZemHabLbl", "380,000"}, {"ZemMoneyLbl", "330,000"}, {"ZemCardLbl", "50,000"},
                {"ZemInMoneyLbl", "330,000"}, {"ZemOutMoneyLbl", "200,000"},
                {"ZemInitMoneyLbl", "100,000"}, {"ZemNowMoneyLbl", "230,000"},
                {"ZemOisangLbl", "0"}, {"ZemPsnNoLbl", "5"}, {"ZemPsnNameLbl", "김계산"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        c.shift(*this); // each case adds to the one before
        WindowDriver driver;
        std::map<std::string, QString> shown;
        driver.expect("TerminateFrm", activated([&](QWidget *w) {
            // The texts are copied while the window is open and compared after it has closed, so
            // one comparison of the two maps reports all differing labels together.
            for (const auto &[name, text] : c.labels)
                shown[name] = label(w, name.c_str());
            control<QPushButton>(w, "ZemExitBtn")->click();
        }));
        openTerminateFrm(nullptr);
        EXPECT_TRUE(driver.done());
        EXPECT_EQ(shown, c.labels);
        // The window has to clear this flag on closing; it is checked after each case because the
        // same test opens the window again.
        EXPECT_EQ(giTerminateOpen, 0);
    }
}

// "현재시간" is the clock that the main window keeps: the window's own timer copies it in
// every second from the first activation on.
TEST_P(ClosingWindow, ClockLabelFollowsTheMainWindowsClock)
{
    WindowDriver driver;
    driver.expect("TerminateFrm", activated([](QWidget *w) {
        // The label changes only on a timer tick, so the text is waited for and not read at once.
        // The second wait, after gsPanTime has moved on a second, shows that the copy is repeated
        // and not made just once at opening.
        EXPECT_TRUE(zemtest::waitUntil(
            [w] { return label(w, "ZemNowDateTimeLbl") == "2024-01-10 12:34:56"; }, 10000))
            << label(w, "ZemNowDateTimeLbl").toStdString();
        gsPanTime = "12:34:57";
        EXPECT_TRUE(zemtest::waitUntil(
            [w] { return label(w, "ZemNowDateTimeLbl") == "2024-01-10 12:34:57"; }, 10000))
            << label(w, "ZemNowDateTimeLbl").toStdString();
        control<QPushButton>(w, "ZemExitBtn")->click();
    }));
    openTerminateFrm(nullptr);
    EXPECT_TRUE(driver.done());
}

// From the list, where the focus rests, Tab reaches every command and Enter runs it.
TEST_P(ClosingWindow, CommandsReachedByTabAndEnter)
{
    // Without a sale the settlement button leads to the "no sales" message and not to the question
    // expected below.
    slip(1, 1000, 1000);
    // Presses Tab until the named button has the focus and tells whether it got there. The limit
    // of 40 presses ends the search when a button is not in the tab order.
    const auto tabTo = [](QWidget *w, const char *name) {
        auto *target = control<QPushButton>(w, name);
        for (int i = 0; i < 40 && w->focusWidget() != target; ++i)
            pressKey(w, Qt::Key_Tab);
        return w->focusWidget() == target;
    };
    WindowDriver driver;
    driver
        .expect("TerminateFrm", activated([&](QWidget *w) {
            EXPECT_EQ(w->focusWidget(), control<QTableWidget>(w, "vaSpread1"));
            ASSERT_TRUE(tabTo(w, "ZemDepositBtn"));
            // Enter on this button opens the question window, so the key is posted and this action
            // can end first.
            QTimer::singleShot(0, w, [w] { pressKey(w, Qt::Key_Return); });
        }))
        .expect("YesNoFrm", [](QWidget *w) { pressKey(w, Qt::Key_Escape); })
        .expect("TerminateFrm", activated([&](QWidget *w) {
            // These buttons only have to be reachable, each from where the last search stopped;
            // Enter is pressed on the settlement and exit buttons alone.
            for (const char *name :
                {"ZemViewBtn", "ZemPrintBtn", "ZemInitGumBtn", "ZemCoinBtn", "ZemSetsBtn"})
                EXPECT_TRUE(tabTo(w, name)) << name;
            ASSERT_TRUE(tabTo(w, "ZemExitBtn"));
            pressKey(w, Qt::Key_Return);
        }));
    openTerminateFrm(nullptr);
    EXPECT_TRUE(driver.done());
    EXPECT_EQ(rowCount("TemDataCs"), 0) << "answered no";
}

TEST_P(ClosingWindow, SettlementStoresListsAndRecomputes)
{
    ASSERT_TRUE(
        SaveSetupValue(zem::SetupApplication, zem::SetupSection, "gsSetInitGum_11", "50000"));
    slip(1, 30000, 30000);
    slip(2, 5000, 5000, 0, 12);
    deposit(1, 10000);
    WindowDriver driver;
    driver
        .expect("TerminateFrm", activated([](QWidget *w) {
            EXPECT_EQ(control<QTableWidget>(w, "vaSpread1")->rowCount(), 0);
            // Float 50,000 + own cash 30,000 - deposit 10,000 = 70,000; the 5,000 of cashier 12
            // stays out.
            EXPECT_EQ(label(w, "ZemNowMoneyLbl"), "70,000");
            clickLater(w, "ZemDepositBtn");
        }))
        .expect("YesNoFrm",
            [](QWidget *w) {
                EXPECT_EQ(control<QLabel>(w, "ZemTitleLbl")->text(), "* 마감정산을 할까요 ?");
                pressKey(w, Qt::Key_Return);
            })
        .expect("TerminateFrm", activated([](QWidget *w) {
            // activated() has held this action back until the settlement button was enabled again,
            // so the list and labels are read after the settlement has finished.
            auto *grid = control<QTableWidget>(w, "vaSpread1");
            ASSERT_EQ(grid->rowCount(), 1);
            EXPECT_EQ(grid->currentRow(), 0);
            EXPECT_EQ(grid->item(0, 0)->text(), "1");
            // The first closing has no earlier one to start from, so its start is shown as zeros.
            // Its end, 12:34:56, becomes the start of the next shift in ZemStDateTimeLbl below.
            EXPECT_EQ(grid->item(0, 1)->text(), "0000-00-00 00:00:00");
            EXPECT_EQ(grid->item(0, 2)->text(), "2024-01-10 12:34:56");
            EXPECT_EQ(grid->item(0, 3)->text(), "30,000");
            EXPECT_EQ(grid->item(0, 4)->text(), "5");
            EXPECT_EQ(grid->item(0, 5)->text(), "김계산");
            EXPECT_EQ(grid->item(0, 6)->text(), "2024-01-10");
            // The totals fall back to what is left: the float alone.
            EXPECT_EQ(label(w, "ZemHabLbl"), "0");
            EXPECT_EQ(label(w, "ZemOutMoneyLbl"), "0");
            EXPECT_EQ(label(w, "ZemInitMoneyLbl"), "50,000");
            EXPECT_EQ(label(w, "ZemNowMoneyLbl"), "50,000");
            EXPECT_EQ(label(w, "ZemStDateTimeLbl"), "2024-01-10 12:34:56");
            EXPECT_TRUE(control<QPushButton>(w, "ZemDepositBtn")->isEnabled());
            control<QPushButton>(w, "ZemExitBtn")->click();
        }));
    openTerminateFrm(nullptr);
    EXPECT_TRUE(driver.done());
    EXPECT_EQ(
        number("Select count(*) From TemDataCs Where TemHab=30000 And TemMnyDpsGum=10000"), 1);
    // A settled row no longer has 0 in its mark column. Cashier 11's slip and deposit have both
    // been marked, and the one slip still at 0 is that of cashier 12.
    EXPECT_EQ(number("Select count(*) From PanChitCs Where PctSss3=0"), 1); // the other's
    EXPECT_EQ(number("Select count(*) From TemDepsCs Where TmdSss3=0"), 0);
    EXPECT_EQ(number("Select count(*) From PosLogs Where PlgSel=8"), 1);
}

// Refused, or answered no: nothing is written.
TEST_P(ClosingWindow, NoSalesOrNoWritesNothing)
{
    // A deposit alone is no sale: the shift is not empty, yet settling it must be refused because
    // there is no slip.
    deposit(1, 10000);
    {
        WindowDriver driver;
        driver.expect("TerminateFrm", activated([](QWidget *w) { clickLater(w, "ZemDepositBtn"); }))
            .expect("MsgBox",
                [](QWidget *w) {
                    EXPECT_EQ(static_cast<QMessageBox *>(w)->text(), "* 판매내역이 없습니다 !");
                    pressKey(w, Qt::Key_Return);
                })
            .expect("TerminateFrm",
                activated([](QWidget *w) { control<QPushButton>(w, "ZemExitBtn")->click(); }));
        openTerminateFrm(nullptr);
        EXPECT_TRUE(driver.done());
    }

    // With a slip present the refusal no longer applies, so this time the question appears and Esc
    // answers no.
    slip(1, 1000, 1000);
    WindowDriver no;
    no.expect("TerminateFrm", activated([](QWidget *w) { clickLater(w, "ZemDepositBtn"); }))
        .expect("YesNoFrm", [](QWidget *w) { pressKey(w, Qt::Key_Escape); })
        .expect("TerminateFrm",
            activated([](QWidget *w) { control<QPushButton>(w, "ZemExitBtn")->click(); }));
    openTerminateFrm(nullptr);
    EXPECT_TRUE(no.done());
    EXPECT_EQ(rowCount("TemDataCs"), 0);
    EXPECT_EQ(rowCount("PosLogs"), 0);
    // The deposit is still unsettled after both attempts, so neither of them marked it in passing.
    EXPECT_EQ(number("Select count(*) From TemDepsCs Where TmdSss3=0"), 1);
}

// A closing the database refuses is rolled back whole: the cashier is told to close again.
TEST_P(ClosingWindow, RefusedSettlementAsksForItAgain)
{
    if (GetParam() != zemtest::MainEngine::SQLite)
        GTEST_SKIP() << "the refusal is an SQLite trigger";
    slip(1, 1000, 1000);
    exec("Create Trigger RefuseClosing Before Insert On TemDataCs "
         "Begin Select Raise(Abort, 'refused'); End");
    WindowDriver driver;
    driver.expect("TerminateFrm", activated([](QWidget *w) { clickLater(w, "ZemDepositBtn"); }))
        .expect("YesNoFrm", [](QWidget *w) { pressKey(w, Qt::Key_Return); })
        .expect("MsgBox",
            [](QWidget *w) {
                EXPECT_EQ(static_cast<QMessageBox *>(w)->text(),
                    "* 마감정산을 저장하지 못했습니다 - 다시 정산하세요 !");
                pressKey(w, Qt::Key_Return);
            })
        .expect("TerminateFrm", activated([](QWidget *w) {
            EXPECT_EQ(label(w, "ZemHabLbl"), "1,000") << "still to be closed";
            control<QPushButton>(w, "ZemExitBtn")->click();
        }));
    openTerminateFrm(nullptr);
    EXPECT_TRUE(driver.done());
    // The trigger stops only the insert into TemDataCs. What the settlement writes elsewhere must
    // be undone with it: the slip is still unsettled and TemData is empty.
    EXPECT_EQ(number("Select count(*) From PanChitCs Where PctSss3=0"), 1);
    EXPECT_EQ(rowCount("TemData"), 0);
}

TEST_P(ClosingWindow, ReprintOfTheActiveClosingIsLogged)
{
    slip(1, 1000, 1000);
    // Settles without the window, so that the list already holds a closing when the window opens
    // and the print button has a current row to work on.
    ASSERT_EQ(TerminateSettle(), SettleResult::Done);
    WindowDriver driver;
    driver.expect("TerminateFrm", activated([](QWidget *w) { clickLater(w, "ZemPrintBtn"); }))
        .expect("YesNoFrm",
            [](QWidget *w) {
                EXPECT_EQ(control<QLabel>(w, "ZemTitleLbl")->text(), "* 마감정산을 출력할까요 ?");
                pressKey(w, Qt::Key_Return);
            })
        .expect("TerminateFrm", activated([](QWidget *w) {
            // A day without closings: nothing to print, no question.
            control<QDateEdit>(w, "DTPicker1")->setDate(QDate(2024, 1, 11));
            // Setting the date is followed by a click on the view button, which reloads the list
            // for that day.
            control<QPushButton>(w, "ZemViewBtn")->click();
            EXPECT_EQ(control<QTableWidget>(w, "vaSpread1")->rowCount(), 0);
            // Clicked directly and not through clickLater, as no modal window is to follow.
            control<QPushButton>(w, "ZemPrintBtn")->click();
            control<QPushButton>(w, "ZemExitBtn")->click();
        }));
    openTerminateFrm(nullptr);
    EXPECT_TRUE(driver.done());
    // Exactly one row: the confirmed reprint is logged under its day and number, 20240110-1, and
    // the press on the empty list adds nothing.
    EXPECT_EQ(number("Select count(*) From PosLogs Where PlgSel=903 And PlgText2='정산출력'"
                     " And PlgText1='전표번호:20240110-1'"),
        1);
}

TEST_P(ClosingWindow, FloatPanelStoresPositiveFloatOnly)
{
    slip(1, 30000, 30000);
    WindowDriver driver;
    driver.expect("TerminateFrm", activated([this](QWidget *w) {
        auto *panel = control<QFrame>(w, "ZemInitPnl");
        auto *box = control<QLineEdit>(w, "ZemInitTxt");
        EXPECT_TRUE(panel->isHidden());
        control<QPushButton>(w, "ZemInitGumBtn")->click();
        EXPECT_FALSE(panel->isHidden());
        EXPECT_EQ(w->focusWidget(), box);
        typeText(w, "5a0.000");
        EXPECT_EQ(box->text(), "50000"); // letters and "." refused on this keyboard
        // The first Enter formats the amount and moves to the confirm button, the second stores it
        // and hides the panel.
        pressKey(w, Qt::Key_Return);
        EXPECT_EQ(box->text(), "50,000");
        EXPECT_EQ(w->focusWidget(), control<QPushButton>(w, "ZemInitEnterBtn"));
        pressKey(w, Qt::Key_Return);
        EXPECT_TRUE(panel->isHidden());
        EXPECT_EQ(label(w, "ZemInitMoneyLbl"), "50,000");
        // The labels are recomputed while the window stays open: float 50,000 + cash 30,000 =
        // 80,000. The setting itself is stored as plain digits, without the comma.
        EXPECT_EQ(label(w, "ZemNowMoneyLbl"), "80,000");
        EXPECT_EQ(setting("gsSetInitGum_11"), "50000");

        // Each opening starts empty; a negative float is not stored.
        control<QPushButton>(w, "ZemInitGumBtn")->click();
        EXPECT_EQ(box->text(), "");
        typeText(w, "-5000");
        pressKey(w, Qt::Key_Return);
        pressKey(w, Qt::Key_Return);
        // The panel closes as it does after a stored float, so only the setting and the log show
        // that -5000 was dropped.
        EXPECT_TRUE(panel->isHidden());
        EXPECT_EQ(setting("gsSetInitGum_11"), "50000");
        EXPECT_EQ(number("Select count(*) From PosLogs Where PlgSel=906 "
                         "And PlgText1='초기금액:50000'"),
            1);
        // Counts every log row, not just those for floats, so the negative entry has left no trace
        // of another kind either.
        EXPECT_EQ(rowCount("PosLogs"), 1);

        // With keyboard model 2 "." adds three zeros; Esc closes without storing.
        giSetKey = 2;
        // The keyboard model was changed with the window already open, so it has to be looked up
        // when a key arrives and not once at opening. "3" followed by "." then gives 3000.
        control<QPushButton>(w, "ZemInitGumBtn")->click();
        typeText(w, "3.");
        EXPECT_EQ(box->text(), "3000");
        pressKey(w, Qt::Key_Escape);
        EXPECT_TRUE(panel->isHidden());
        EXPECT_EQ(setting("gsSetInitGum_11"), "50000");
        control<QPushButton>(w, "ZemExitBtn")->click();
    }));
    openTerminateFrm(nullptr);
    EXPECT_TRUE(driver.done());
}

TEST_P(ClosingWindow, PrintOptionsSavedOnlyOnConfirm)
{
    // Stored before the window opens, so that option 2 shows up ticked and proves that the panel
    // loads the saved values.
    ASSERT_TRUE(SaveSetupValue(zem::SetupApplication, zem::SetupSection, "PosSalePrn2", "1"));
    WindowDriver driver;
    driver.expect("TerminateFrm", activated([](QWidget *w) {
        auto *panel = control<QFrame>(w, "ZemPrtSetPnl");
        control<QPushButton>(w, "ZemSetsBtn")->click();
        EXPECT_FALSE(panel->isHidden());
        EXPECT_TRUE(control<QCheckBox>(w, "ZemPrtSet2Chk")->isChecked());
        control<QCheckBox>(w, "ZemPrtSet5Chk")->setChecked(true);
        control<QPushButton>(w, "ZemPrtExitBtn")->click(); // discarded
        control<QPushButton>(w, "ZemSetsBtn")->click();
        // The tick from the discarded round is gone, so each opening of the panel loads the stored
        // options again.
        EXPECT_FALSE(control<QCheckBox>(w, "ZemPrtSet5Chk")->isChecked());
        control<QCheckBox>(w, "ZemPrtSet2Chk")->setChecked(false);
        control<QCheckBox>(w, "ZemPrtSet9Chk")->setChecked(true);
        control<QPushButton>(w, "ZemPrtEntBtn")->click();
        EXPECT_TRUE(panel->isHidden());
        control<QPushButton>(w, "ZemExitBtn")->click();
    }));
    openTerminateFrm(nullptr);
    EXPECT_TRUE(driver.done());
    QStringList saved;
    for (int n = 1; n <= 9; ++n)
        saved << setting(QStringLiteral("PosSalePrn%1").arg(n));
    // Option 2 was unticked and 9 ticked before confirming, so only the last of the nine reads 1.
    // Option 5, ticked in the discarded round, stays 0.
    EXPECT_EQ(saved.join(','), "0,0,0,0,0,0,0,0,1");
}

TEST_P(ClosingWindow, CashCountKeptAcrossOpeningsAndCleared)
{
    WindowDriver driver;
    driver
        .expect("TerminateFrm", activated([](QWidget *w) {
            auto *panel = control<QFrame>(w, "ZemCoinSetPnl");
            control<QPushButton>(w, "ZemCoinBtn")->click();
            EXPECT_FALSE(panel->isHidden());
            EXPECT_EQ(w->focusWidget(), control<QLineEdit>(w, "Zem10MTxt"));
            typeText(w, "3");
            pressKey(w, Qt::Key_Return);
            typeText(w, "10000"); // past 9,999: nothing
            pressKey(w, Qt::Key_Escape);
            EXPECT_EQ(w->focusWidget(), control<QPushButton>(w, "ZemCoinExitBtn"));
            EXPECT_FALSE(panel->isHidden());
            // Three notes of 100,000 make 300,000. The refused 10000 leaves its box empty and adds
            // nothing, so the total is the same figure.
            EXPECT_EQ(label(w, "Zem10MLbl"), "300,000");
            EXPECT_EQ(control<QLineEdit>(w, "Zem5MTxt")->text(), "");
            EXPECT_EQ(label(w, "ZemTotLbl"), "300,000");
            control<QPushButton>(w, "ZemCoinExitBtn")->click();
            EXPECT_TRUE(panel->isHidden());
            control<QPushButton>(w, "ZemExitBtn")->click();
        }))
        .expect("TerminateFrm", activated([](QWidget *w) {
            // The count is back in its box before the panel is shown, so it is loaded with the
            // window and not by the button.
            EXPECT_EQ(control<QLineEdit>(w, "Zem10MTxt")->text(), "3");
            control<QPushButton>(w, "ZemCoinBtn")->click();
            // Clearing empties the total and puts the focus back on the first box. The window is
            // then left with the panel still open, and the cleared count must be stored all the
            // same.
            control<QPushButton>(w, "ZemCoinClsBtn")->click();
            EXPECT_EQ(w->focusWidget(), control<QLineEdit>(w, "Zem10MTxt"));
            EXPECT_EQ(label(w, "ZemTotLbl"), "");
            control<QPushButton>(w, "ZemExitBtn")->click();
        }));
    // Each call uses up one of the two queued TerminateFrm actions. The settings are read in
    // between because the second visit overwrites them.
    openTerminateFrm(nullptr);
    EXPECT_EQ(setting("giSetCoin100000"), "3");
    // A box left empty is stored as 0, not as an empty text.
    EXPECT_EQ(setting("giSetCoin50000"), "0");
    openTerminateFrm(nullptr);
    EXPECT_TRUE(driver.done());
    EXPECT_EQ(setting("giSetCoin100000"), "0");
}

// Esc leaves the window as "종료" does, asking nothing: from the list where the focus rests,
// from the date, and from a count typed in the cash count, where the first Esc goes to
// "닫기" and the count is kept as it is when the box is left for "종료".
TEST_P(ClosingWindow, EscLeavesTheWindowAsExitDoes)
{
    // The cases share one set of stored settings, and a stored count is loaded at the next
    // opening. The case that leaves 3 therefore has to stay last, or the cases expecting 0 would
    // find 3.
    const struct
    {
        const char *what;
        std::function<void(QWidget *)> before;
        const char *kept; // the count of 100,000 won notes stored after
    } cases[] = {
        {"from the list", [](QWidget *) {}, "0"},
        {"from the date", [](QWidget *w) { control<QDateEdit>(w, "DTPicker1")->setFocus(); }, "0"},
        {"with a count typed",
            [](QWidget *w) {
                control<QPushButton>(w, "ZemCoinBtn")->click();
                typeText(w, "3");
                pressKey(w, Qt::Key_Escape);
                EXPECT_EQ(w->focusWidget(), control<QPushButton>(w, "ZemCoinExitBtn"));
                EXPECT_FALSE(control<QFrame>(w, "ZemCoinSetPnl")->isHidden());
            },
            "3"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        WindowDriver driver;
        driver.expect("TerminateFrm", activated([&c](QWidget *w) {
            c.before(w);
            // In the last case this is the second Esc: the first was pressed in the preparation
            // and only moved the focus to the close button of the cash count.
            pressKey(w, Qt::Key_Escape);
        }));
        openTerminateFrm(nullptr);
        EXPECT_TRUE(driver.done());
        EXPECT_EQ(giTerminateOpen, 0);
        EXPECT_EQ(setting("giSetCoin100000"), c.kept);
    }
}

TEST_P(ClosingWindow, ListFocusHidesThePanels)
{
    WindowDriver driver;
    driver.expect("TerminateFrm", activated([](QWidget *w) {
        control<QPushButton>(w, "ZemSetsBtn")->click();
        control<QPushButton>(w, "ZemCoinBtn")->click();
        // Opening the cash count has moved the focus to its first box, so this is a real focus
        // change. Qt sends no focus event to a widget that already has the focus, and the panels
        // would then stay open.
        control<QTableWidget>(w, "vaSpread1")->setFocus();
        EXPECT_TRUE(control<QFrame>(w, "ZemPrtSetPnl")->isHidden());
        EXPECT_TRUE(control<QFrame>(w, "ZemCoinSetPnl")->isHidden());
        control<QPushButton>(w, "ZemExitBtn")->click();
    }));
    openTerminateFrm(nullptr);
    EXPECT_TRUE(driver.done());
}

// Registration here is not limited to SQLite as it is for DepositWindow. A test that uses SQL of
// one engine has to check GetParam() and skip on the others.
ZEM_DB_ENGINES(ClosingWindow);

} // namespace
