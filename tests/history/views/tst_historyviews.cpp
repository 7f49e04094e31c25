/*
 * Opens the windows that list a day's sales and checks their rows, totals, colours and log entries
 * against three slips put into the database beforehand. The fixture fixes the business day and the
 * cashier; each test then opens a window, presses its view button and reads the grid. Dialogs that
 * block their caller are answered by a window driver, whose expectation must be set before the
 * click or call that opens them. Process-wide flags tell whether a view is open.
 */
#include "storedb.h"

#include "foundation/runstate.h"
#include "history/views/panchitfrm.h"
#include "history/views/pangodsfrm.h"
#include "history/views/panlistfrm.h"
#include "history/views/pantimefrm.h"
#include "history/views/temwaitfrm.h"
#include "support/windowdriver.h"

#include <QDateEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

namespace {

using zemtest::control;
using zemtest::WindowDriver;

class HistoryWindows : public StoreDbTest
{
protected:
    void SetUp() override
    {
        StoreDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        zemtest::setBusinessDay(2026, 3, 14, QStringLiteral("120000"));
        LogPsnKey = Money::fromInt(11);
        insertStaff(11, 7, QStringLiteral("김영희"));
        exec("Insert into LogOn (LogID, LogPsnKey) Values ('kim', 11)");
        // Slips 1 and 3 are sales of 1000 and slip 2 is a return of -1000, so the day nets 1,000
        // over three slips. All are written at 10:15 by staff 11, so they fall into one hour and
        // under one cashier.
        for (int number = 1; number <= 3; ++number) {
            ChitHead head = slipHead(2026, 3, 14, number);
            head.PsnKey = Money::fromInt(11);
            head.Hab = head.Money = Money::fromInt(number == 2 ? -1000 : 1000);
            head.WrtDate = head.Date;
            head.WrtTime = QStringLiteral("101500");
            insert("PanChitCs", head);
            ChitLine line = slipLine(head, 1, number == 2 ? -1000 : 1000);
            // Only the line of slip 3 begins with the "20" set below in gsJulBarcode1, which the
            // colour test relies on.
            line.GdsBarcode = number == 3 ? QStringLiteral("2012345678901") : QString("8801");
            insert("PanGodsCs", line);
        }
        gsJulBarcode1 = QStringLiteral("20");
    }

    static void click(QWidget *window, const char *name)
    {
        QTest::mouseClick(control<QPushButton>(window, name), Qt::LeftButton);
    }
};

TEST_P(HistoryWindows, TheDailySlipsShowAfterTheViewButtonWithTheirTotals)
{
    PanChitFrm window;
    EXPECT_EQ(giPanChitOpen, 1);
    auto *grid = control<QTableWidget>(&window, "vaSpread1");
    // Until the view button is pressed the grid holds 211 rows that are no slips.
    EXPECT_EQ(grid->rowCount(), 211);
    EXPECT_EQ(control<QDateEdit>(&window, "DTPicker1")->date(), QDate(2026, 3, 14));
    window.show();
    click(&window, "ZemViewBtn");
    // Three slips and the totals row. A fatal check, since item() returns null for a row that is
    // not there.
    ASSERT_EQ(grid->rowCount(), 4);
    EXPECT_EQ(grid->item(3, 0)->text(), "3");
    EXPECT_EQ(grid->item(3, 3)->text(), "1,000");
    EXPECT_EQ(grid->item(3, 0)->foreground().color(), QColor(255, 0, 0));
    click(&window, "ZemViewBtn"); // the same list once
    EXPECT_EQ(grid->rowCount(), 4);
    click(&window, "ZemEndBtn");
    // activeRow counts from 1, while the grid's items count from 0: row 4 is the totals row read
    // above as 3.
    EXPECT_EQ(window.activeRow(), 4);

    // On the totals row the receipt button asks nothing.
    click(&window, "ZemPrintBtn");
    EXPECT_EQ(rowCount("PosLogs"), 0);

    // On slip 2 it asks and logs the reprint.
    WindowDriver driver;
    // Set before the click, which returns only once the question is answered.
    driver.expect("YesNoFrm", [](QWidget *w) {
        QTest::mouseClick(control<QPushButton>(w, "ZemEnterBtn"), Qt::LeftButton);
    });
    click(&window, "ZemUpBtn");
    click(&window, "ZemUpBtn");
    EXPECT_EQ(window.activeRow(), 2);
    click(&window, "ZemPrintBtn");
    EXPECT_TRUE(driver.done());
    QSqlQuery log = zemtest::runSql(db, "Select PlgSel, PlgText1 From PosLogs");
    ASSERT_TRUE(log.next());
    EXPECT_EQ(log.value(0).toInt(), 903);
    EXPECT_EQ(log.value(1).toString().trimmed(), "전표번호:20260314-2");

    // A slip gone since the list was read is neither printed nor logged.
    exec("Delete From PanChitCs Where PctChtNo=1");
    driver.expect("YesNoFrm", [](QWidget *w) {
        QTest::mouseClick(control<QPushButton>(w, "ZemEnterBtn"), Qt::LeftButton);
    });
    click(&window, "ZemHomeBtn");
    // Row 1 still lists the deleted slip, so the question is asked again; the one entry counted
    // below is that of slip 2.
    click(&window, "ZemPrintBtn");
    EXPECT_TRUE(driver.done());
    EXPECT_EQ(rowCount("PosLogs"), 1);
    window.Unload();
    EXPECT_EQ(giPanChitOpen, 0);
}

TEST_P(HistoryWindows, SlipRowsAreColouredAmongTheirLines)
{
    PanGodsFrm window;
    window.show();
    click(&window, "ZemViewBtn");
    auto *grid = control<QTableWidget>(&window, "vaSpread1");
    // Each slip gives its own row followed by its one line: rows 0, 2 and 4 are slips, and rows 1,
    // 3 and 5 their goods.
    ASSERT_EQ(grid->rowCount(), 6);
    for (int column = 0; column < 22; ++column) {
        EXPECT_EQ(grid->item(4, column)->background().color(), QColor(152, 251, 152)) << column;
        EXPECT_EQ(grid->item(4, column)->foreground().color(), QColor(255, 0, 0)) << column;
    }
    EXPECT_EQ(grid->item(5, 2)->text(), "2012345678901");
    EXPECT_EQ(grid->item(5, 2)->foreground().color(), QColor(32, 178, 170));
    EXPECT_NE(grid->item(1, 2)->foreground().color(), QColor(32, 178, 170));
}

TEST_P(HistoryWindows, TheSummariesEndWithTheirTotalsRow)
{
    {
        TemWaitFrm window;
        window.show();
        click(&window, "ZemViewBtn");
        auto *grid = control<QTableWidget>(&window, "vaSpread1");
        // One cashier and the totals row, which counts the three slips.
        ASSERT_EQ(grid->rowCount(), 2);
        EXPECT_EQ(grid->item(0, 2)->text(), "kim");
        EXPECT_EQ(grid->item(1, 0)->text(), "합 계");
        EXPECT_EQ(grid->item(1, 3)->text(), "3");
    }
    {
        PanListFrm window;
        window.show();
        click(&window, "ZemViewBtn");
        auto *grid = control<QTableWidget>(&window, "vaSpread1");
        ASSERT_EQ(grid->rowCount(), 2);
        EXPECT_EQ(grid->item(1, 3)->text(), "1,000");
        // The return alone, while column 3 holds the net amount.
        EXPECT_EQ(grid->item(1, 8)->text(), "-1,000");
    }
    {
        PanTimeFrm window;
        window.show();
        control<QDateEdit>(&window, "DTPicker1")->setDate(QDate(2026, 3, 13));
        click(&window, "ZemViewBtn");
        // A day without slips gets no totals row either.
        EXPECT_EQ(control<QTableWidget>(&window, "vaSpread1")->rowCount(), 0);
        control<QDateEdit>(&window, "DTPicker1")->setDate(QDate(2026, 3, 14));
        click(&window, "ZemViewBtn");
        auto *grid = control<QTableWidget>(&window, "vaSpread1");
        ASSERT_EQ(grid->rowCount(), 2);
        EXPECT_EQ(grid->item(0, 0)->text(), "10:00~10:59");
        // The net 1,000 over three slips is 333.33, shown without its fraction.
        EXPECT_EQ(grid->item(0, 2)->text(), "333");
    }
}

TEST_P(HistoryWindows, AViewOpenAlreadyIsNotOpenedAgain)
{
    giPanTimeOpen = 1;
    WindowDriver driver;
    // With the flag already set the call must come back without a window; none is expected by the
    // driver.
    openPanTimeFrm(nullptr);
    EXPECT_TRUE(driver.done());
    giPanTimeOpen = 0;
    driver.expect("PanTimeFrm", [](QWidget *w) {
        // The flag is up while the window is open and, as checked below, down again once it has
        // been left.
        EXPECT_EQ(giPanTimeOpen, 1);
        QTest::mouseClick(control<QPushButton>(w, "ZemExitBtn"), Qt::LeftButton);
    });
    openPanTimeFrm(nullptr);
    EXPECT_TRUE(driver.done());
    EXPECT_EQ(giPanTimeOpen, 0);
}

ZEM_DB_ENGINES(HistoryWindows);

} // namespace
