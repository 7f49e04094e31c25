/*
 * Drives the calculator and calendar windows with simulated keys and mouse clicks, then reads the
 * results back from widgets found by object name. The calculator tests need only a temporary home
 * and a reset run state. The calendar tests run on a store database with the clock pinned to 10
 * May 2020, so that the month of today, its lunar dates and its cell numbers are known. In both,
 * state that outlives a window (settings, run state, clock) is put back around each test.
 */
#include "storedb.h"

#include "foundation/dates.h"
#include "foundation/lunar.h"
#include "foundation/runstate.h"
#include "foundation/settings.h"
#include "history/views/calculatefrm.h"
#include "history/views/calendarfrm.h"
#include "support/windowdriver.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <algorithm>

namespace {

using zemtest::control;

// The home is a member, so it exists before SetUp and outlives TearDown: both resets of the run
// state happen while it is in place.
class Calculator : public ::testing::Test
{
protected:
    void SetUp() override { ResetRunState(); }
    void TearDown() override { ResetRunState(); }

    zemtest::TempHome home;
};

// Shown and active, so the focus moves as the keys say.
void showActive(QWidget &window)
{
    window.show();
    window.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
}

void click(QWidget *window, const char *name)
{
    QTest::mouseClick(control<QPushButton>(window, name), Qt::LeftButton);
}

TEST_F(Calculator, TheExpressionIsComputedWhenTheBoxIsLeft)
{
    // In the second case the letter drops out and 12+3 gives 15. Empty or non-arithmetic input
    // shows 0.00 and a total of 0 but leaves the raw result empty, which tells it apart from a
    // computed zero. Only the output box groups thousands: 1500*3 is "4,500.00" there and "4500"
    // in the other two.
    const struct
    {
        const char *typed;
        bool msSql;
        const char *output;
        const char *total;
        const char *raw;
    } cases[] = {
        {"7/2", false, "3.50", "3.5", "3.5"},
        {"12a+3", false, "15.00", "15", "15"},
        {"", false, "0.00", "0", ""},
        {"1; delete from PanChitCs", true, "0.00", "0", ""},
        {"'1'", true, "0.00", "0", ""},
        {"(1000+500)*3", true, "4,500.00", "4500", "4500"},
    };
    for (const auto &c : cases) {
        // A new window for each case, so no text or result carries over from the one before.
        CalculateFrm window;
        showActive(window);
        auto *input = control<QLineEdit>(&window, "CalInputTxt");
        control<QCheckBox>(&window, "NotChk")->setChecked(c.msSql);
        input->setFocus();
        QTest::keyClicks(input, QString::fromUtf8(c.typed));
        QTest::keyClick(input, Qt::Key_Return);
        auto *output = control<QLineEdit>(&window, "CalOutputTxt");
        // The focus on the output box proves that Return left the input box, the event that
        // computes.
        EXPECT_TRUE(output->hasFocus()) << c.typed;
        EXPECT_EQ(output->text(), QString::fromUtf8(c.output)) << c.typed;
        EXPECT_EQ(control<QLineEdit>(&window, "NumTotTxt")->text(), QString::fromUtf8(c.total));
        EXPECT_EQ(control<QLineEdit>(&window, "ResultTxt")->text(), QString::fromUtf8(c.raw));
    }
}

TEST_F(Calculator, TheFirstDigitTypedReplacesTheResult)
{
    CalculateFrm window;
    showActive(window);
    auto *input = control<QLineEdit>(&window, "CalInputTxt");
    input->setFocus();
    QTest::keyClicks(input, QStringLiteral("2*3"));
    // Down leaves the input box as Return does, so 2*3 is computed here too.
    QTest::keyClick(input, Qt::Key_Down);
    auto *output = control<QLineEdit>(&window, "CalOutputTxt");
    ASSERT_EQ(output->text(), "6.00");
    QTest::keyClicks(output, QStringLiteral("45"));
    // The 4 replaces "6.00" and the 5 is appended to it; without the replacement the box would
    // still hold digits of the old result.
    EXPECT_EQ(output->text(), "45");
    QTest::keyClick(output, Qt::Key_Up); // leaving rewrites it as an amount
    EXPECT_EQ(output->text(), "45.00");
    EXPECT_TRUE(input->hasFocus());
}

TEST_F(Calculator, TheTapeAddsMultipliesAndTakesPercentages)
{
    CalculateFrm window;
    window.show();
    auto *tape = control<QPlainTextEdit>(&window, "NumTxt");
    // Each operator button closes the line being typed, rewrites it as an amount and starts the
    // next: 100, then times 3, makes 300.00. The plus shows no sign of its own on the tape.
    click(&window, "Num1Cmd");
    click(&window, "Num0Cmd");
    click(&window, "Num0Cmd");
    click(&window, "NumMulCmd");
    click(&window, "Num3Cmd");
    click(&window, "NumAddCmd");
    EXPECT_EQ(tape->toPlainText(), "100.00\n*   3.00\n");
    EXPECT_EQ(control<QLineEdit>(&window, "NumTotTxt")->text(), "300.00   ");
    EXPECT_EQ(control<QLineEdit>(&window, "CalOutputTxt")->text(), "300.00");

    // Typed on the keyboard: Enter recomputes, then the box breaks the line.
    QTest::keyClicks(tape, QStringLiteral("10%"));
    QTest::keyClick(tape, Qt::Key_Return);
    // 10% is taken of the running 300.00 and added: 300 + 30 = 330.00. One line break comes from
    // the recomputing and the second from the box itself.
    EXPECT_EQ(tape->toPlainText(), "100.00\n*   3.00\n10.00%\n\n");
    EXPECT_EQ(control<QLineEdit>(&window, "CalOutputTxt")->text(), "330.00");

    // In edit mode (F1) Enter only breaks the line.
    QTest::keyClick(tape, Qt::Key_F1);
    EXPECT_TRUE(control<QCheckBox>(&window, "NumAutoChk")->isChecked());
    QTest::keyClicks(tape, QStringLiteral("/0"));
    QTest::keyClick(tape, Qt::Key_Return);
    // The tape now ends in a division by zero, but the result still stands at 330.00 because
    // nothing was recomputed.
    EXPECT_EQ(control<QLineEdit>(&window, "CalOutputTxt")->text(), "330.00");
    // The equals button computes even in edit mode. Dividing by zero gives 0.00, and the "/0" line
    // and the blank line are gone from the tape.
    click(&window, "NumEqualCmd");
    EXPECT_EQ(control<QLineEdit>(&window, "CalOutputTxt")->text(), "0.00");
    EXPECT_EQ(tape->toPlainText(), "100.00\n*   3.00\n10.00%\n");

    QTest::keyClick(tape, Qt::Key_F4);
    EXPECT_EQ(tape->toPlainText(), "");
    EXPECT_EQ(control<QLineEdit>(&window, "NumTotTxt")->text(), "");
}

TEST_F(Calculator, RemembersWhichCalculatorTakesTheFocus)
{
    {
        // This window is destroyed at the end of the block, so the second one can learn the choice
        // only from the stored setting.
        CalculateFrm window;
        EXPECT_TRUE(control<QRadioButton>(&window, "CalcUpOpt")->isChecked());
        control<QRadioButton>(&window, "CalcDnOpt")->setChecked(true);
        window.show();
        QTest::keyClick(control<QLineEdit>(&window, "CalInputTxt"), Qt::Key_Escape);
        EXPECT_FALSE(window.isVisible());
    }
    EXPECT_EQ(GetSetupValue(zem::SetupApplication, zem::SetupSection, "CalculateAct"), "1");
    CalculateFrm window;
    EXPECT_TRUE(control<QRadioButton>(&window, "CalcDnOpt")->isChecked());
    window.show();
    // The focus arrives through the event loop, so it is waited for and not read right after show.
    ASSERT_TRUE(
        zemtest::waitUntil([&] { return control<QPlainTextEdit>(&window, "NumTxt")->hasFocus(); }));
}

class Calendar : public StoreDbTest
{
protected:
    void SetUp() override
    {
        StoreDbTest::SetUp();
        // A skip or fatal failure in the base SetUp returns only from that function; without this
        // check the code below would run without a usable database.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Process-wide values, zeroed before the load so that an earlier test's table does not
        // count for this one.
        giDateTxtRead = 0;
        giDateTxtCount = 0;
        LoadDateTable(QStringLiteral(ZEM_DATA_FOLDER));
        zem::setClockForTest(QDateTime(QDate(2020, 5, 10), QTime(13, 5, 9)));
    }
    void TearDown() override
    {
        // GoogleTest calls this after a failed or skipped SetUp too, so it must also work when the
        // clock was never pinned.
        zem::resetClockForTest();
        StoreDbTest::TearDown();
    }

    // Cells count from 1 and their labels are named like "DayLbl_28". A missing label fails the
    // test and yields an empty text, so an expected "" cannot pass by mistake.
    static QString text(QWidget *window, const char *name, int cell)
    {
        const QString full = QStringLiteral("%1_%2").arg(QLatin1String(name)).arg(cell);
        auto *label = window->findChild<QLabel *>(full);
        EXPECT_NE(label, nullptr) << full.toStdString();
        return label ? label->text() : QString();
    }
};

TEST_P(Calendar, ShowsTheMonthOfTodayWithLunarDatesMarkersAndMemos)
{
    exec("Create Table MmoCode (MmoKey int, MmoIO int, MmoDate int, MmoYear int, MmoMon int,"
         " MmoDay int, MmoSel int, MmoOdr int, MmoYoil int, MmoName varchar(30), MmoGong int)");
    exec("Create Table MmoList (MltYear int, MltMon int, MltDay int, MltPsnKey int,"
         " MltTitle varchar(50))");
    exec("Insert into MmoCode Values (1, 1, 0, 0, 5, 5, 0, 0, 0, '어린이날', 1)");
    // This row names no day: MmoOdr 2 with MmoYoil 7 stands for the second Sunday of month 5. Both
    // MmoCode rows have year 0 and still show in 2020.
    exec("Insert into MmoCode Values (2, 5, 1, 0, 5, 0, 0, 2, 7, '어머니', 0)");
    exec("Insert into MmoList Values (2020, 5, 23, 0, '재고조사')");
    exec("Insert into MmoList Values (2020, 6, 1, 0, '월초')");

    CalendarFrm window;
    window.show();
    EXPECT_EQ(control<QLabel>(&window, "YearLbl")->text(), "2020");
    EXPECT_EQ(control<QLabel>(&window, "MonLbl")->text(), "5");
    EXPECT_EQ(control<QLabel>(&window, "NowTimeLbl")->text(), "Pm01:05:09");
    // May 2020 begins on a Friday: cell 1 is April 26, lunar 4-4.
    EXPECT_EQ(text(&window, "DayLbl", 1), "26");
    EXPECT_EQ(text(&window, "mMonLbl", 1), "4");
    EXPECT_EQ(text(&window, "mDayLbl", 1), "4");
    // May 23 opens the leap fourth month.
    EXPECT_EQ(text(&window, "DayLbl", 28), "23");
    EXPECT_EQ(text(&window, "mMonLbl", 28), "4*");
    EXPECT_EQ(text(&window, "mDayLbl", 28), "1");
    // Day 2 of the same lunar month: the month is not repeated, so its label stays empty.
    EXPECT_EQ(text(&window, "mMonLbl", 29), "");
    // The lunar month and day are read apart: "4*/1", never "4*1", and a day alone.
    QApplication::processEvents();
    // Joins what a reader sees in a cell, from left to right by position and not by label name.
    // Hidden and empty labels are left out, and each label must start beyond the right edge of the
    // one before, so overlapping texts fail.
    const auto shownText = [&](int cell) {
        QList<QLabel *> shown;
        for (const char *name : {"mMonLbl", "mSepLbl", "mDayLbl"}) {
            auto *label = window.findChild<QLabel *>(QStringLiteral("%1_%2").arg(name).arg(cell));
            if (label && label->isVisible() && !label->text().isEmpty())
                shown << label;
        }
        std::sort(shown.begin(), shown.end(),
            [](QLabel *a, QLabel *b) { return a->x() < b->x(); });
        QString joined;
        for (qsizetype k = 0; k < shown.size(); ++k) {
            if (k > 0)
                EXPECT_GT(shown[k]->x(), shown[k - 1]->geometry().right()) << cell;
            joined += shown[k]->text();
        }
        return joined;
    };
    EXPECT_EQ(shownText(1), "4/4");
    EXPECT_EQ(shownText(28), "4*/1");
    EXPECT_EQ(shownText(29), "2");
    EXPECT_EQ(text(&window, "DayMo3Lbl", 28), "재고조사");
    EXPECT_EQ(text(&window, "DayMo3Lbl", 37), "월초"); // June 1, in the last week
    EXPECT_EQ(text(&window, "DayMo1Lbl", 10), "어린이날");
    EXPECT_EQ(text(&window, "DayMo2Lbl", 15), "어머니"); // the second Sunday, May 10
    // The row with MmoGong 1 also turns the day number red.
    EXPECT_EQ(window.findChild<QLabel *>("DayLbl_10")->palette().color(QPalette::WindowText),
        QColor(255, 0, 0));

    // Cell 2 is April 27, a day of the month before: clicking it selects that day but leaves May
    // on show.
    QTest::mouseClick(window.findChild<QWidget *>("DayFme_2"), Qt::LeftButton);
    EXPECT_EQ(window.selectedDate(), (zem::calendar::Day {2020, 4, 27}));
    EXPECT_EQ(window.shownMonth().month, 5);

    click(&window, "PrvCmd");
    EXPECT_EQ(control<QLabel>(&window, "MonLbl")->text(), "4");
    // In April cell 28 is April 25, so the memo of May 23 must have been cleared from it.
    EXPECT_EQ(text(&window, "DayMo3Lbl", 28), "");
    // This button moves a whole year, from April 2020 to April 2021; turning pages leaves the
    // selected day alone.
    click(&window, "FNxtCmd");
    EXPECT_EQ(control<QLabel>(&window, "YearLbl")->text(), "2021");
    EXPECT_EQ(control<QLabel>(&window, "MonLbl")->text(), "4");
    EXPECT_EQ(window.selectedDate(), (zem::calendar::Day {2020, 4, 27}));
}

TEST_P(Calendar, OffLineShowsOnlySolarAndLunarDates)
{
    exec("Create Table MmoCode (MmoKey int, MmoIO int, MmoDate int, MmoYear int, MmoMon int,"
         " MmoDay int, MmoSel int, MmoOdr int, MmoYoil int, MmoName varchar(30), MmoGong int)");
    exec("Insert into MmoCode Values (1, 1, 0, 0, 5, 5, 0, 0, 0, '어린이날', 1)");
    // Set before the window is built, because its constructor already fills the cells: the window
    // is never shown here. The marker row exists, so an empty cell 10 comes from this setting and
    // not from missing data.
    OnOffLineSel = 2;
    CalendarFrm window;
    EXPECT_EQ(text(&window, "DayMo1Lbl", 10), "");
    EXPECT_EQ(text(&window, "mMonLbl", 28), "4*");
}

ZEM_DB_ENGINES(Calendar);

} // namespace
