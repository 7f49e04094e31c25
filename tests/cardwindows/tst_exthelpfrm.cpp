/*
 * Checks the card company list, opened by itself and with F1 from the manual card window. The
 * fixture fills ExtCode and puts odd values into giExtHelpNo and gsExtHelpName, the two globals
 * through which the list hands back its choice; openExtHelpFrm also returns the number. The list
 * fills after the window has appeared, so the driver's steps go through whenLoaded before they
 * touch a row.
 */
#include "cardwindows/exthelpfrm.h"
#include "cardwindows/vanedtfrm.h"
#include "foundation/connections.h"
#include "foundation/runstate.h"
#include "support/testsupport.h"
#include "support/vantest.h"
#include "support/windowdriver.h"
#include "van/common/vantranrec.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using zemtest::control;

QTableWidget *list(QWidget *window)
{
    return control<QTableWidget>(window, "vaSpread1");
}

// Joins the first three columns with bars so that a whole list can be compared at once. In the
// rows expected below the third column is empty, hence the bar at the end of "7|국민카드|".
QStringList rowTexts(QTableWidget *grid)
{
    QStringList rows;
    for (int row = 0; row < grid->rowCount(); ++row) {
        const auto cell = [grid, row](int column) {
            // item() gives a null pointer for a cell that was never set; such a cell reads as
            // empty text.
            return grid->item(row, column) ? grid->item(row, column)->text() : QString();
        };
        rows << cell(0) + u'|' + cell(1) + u'|' + cell(2);
    }
    return rows;
}

// Runs the step once the list is filled. The list fills while the window lets events run,
// so the step is retried from the event loop rather than waited for inside it.
void whenLoaded(QWidget *window, std::function<void()> step)
{
    // The row count is asked as well, so that a list not yet filled does not pass as loaded when
    // the label happens to be hidden. A list that stays empty would therefore never run the step.
    if (!control<QLabel>(window, "DataLoadLbl")->isVisible() && list(window)->rowCount() > 0) {
        step();
        return;
    }
    // The window is the timer's context object, so a retry still pending when it is destroyed is
    // dropped and does not use a dead pointer.
    QTimer::singleShot(10, window, [window, step] { whenLoaded(window, step); });
}

class CardCompanyLookup : public vantest::DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // A skip or a fatal failure in the base SetUp merely returns from that function. Without
        // this check the inserts below would run without a database that is ready.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Values no row contains, so the test can tell that opening the list resets them to 0 and
        // an empty name.
        giExtHelpNo = 99;
        gsExtHelpName = QStringLiteral("?");
        struct Row
        {
            int io, key, no;
            const char *name;
        };
        // In key order the 401 rows have the numbers 12, 7, 30 and 0, so a list in the order 0, 7,
        // 12, 30 must have been sorted by number. The 402 row has to stay out, and the blanks
        // behind the second name have to be trimmed.
        const Row rows[] = {
            {401, 1, 12, "신한카드"},
            {401, 2, 7, "국민카드  "},
            {401, 3, 30, ""}, // listed, never taken
            {402, 4, 5, "다른코드"},
            {401, 5, 0, "번호없음"},
        };
        QSqlQuery query(MainCn);
        for (const Row &row : rows) {
            query.prepare(QStringLiteral(
                "Insert Into ExtCode (EcdIO, EcdKey, EcdNo, EcdName) Values (?, ?, ?, ?)"));
            query.addBindValue(row.io);
            query.addBindValue(row.key);
            query.addBindValue(row.no);
            query.addBindValue(QString::fromUtf8(row.name));
            ASSERT_TRUE(query.exec());
        }
    }
};

TEST_P(CardCompanyLookup, ListsCardCompaniesInNumberOrderAndTakesOne)
{
    zemtest::WindowDriver driver;
    driver.expect(QStringLiteral("ExtHelpFrm"), [](QWidget *window) {
        whenLoaded(window, [window] {
            EXPECT_EQ(window->windowTitle(), QStringLiteral("카드 코드 조회"));
            QTableWidget *grid = list(window);
            EXPECT_EQ(rowTexts(grid),
                QStringList({QStringLiteral("0|번호없음|"), QStringLiteral("7|국민카드|"),
                    QStringLiteral("12|신한카드|"), QStringLiteral("30||")}));
            EXPECT_EQ(giExtHelpNo, 0);
            EXPECT_TRUE(gsExtHelpName.isEmpty());
            // Number 0 and an empty name are not taken: the window stays.
            grid->setCurrentCell(0, 1);
            QTest::keyClick(grid, Qt::Key_Return);
            EXPECT_TRUE(window->isVisible());
            grid->setCurrentCell(3, 1);
            QTest::keyClick(grid, Qt::Key_Return);
            EXPECT_TRUE(window->isVisible());
            // The number is stored before the row is refused for its empty name, so 30 stays
            // behind although nothing was taken. The Escape test below depends on this.
            EXPECT_EQ(giExtHelpNo, 30);
            // Row 1 is number 7, which has both a number and a name, so Enter closes the list. The
            // current column makes no difference: the refused rows were tried in column 1 and this
            // one is in column 0.
            grid->setCurrentCell(1, 0);
            QTest::keyClick(grid, Qt::Key_Return);
        });
    });
    EXPECT_EQ(openExtHelpFrm(nullptr), 7);
    EXPECT_TRUE(driver.done());
    EXPECT_EQ(gsExtHelpName, QStringLiteral("국민카드"));
}

TEST_P(CardCompanyLookup, EscapeHandsBackWhatWasLastRead)
{
    for (const bool triedARow : {false, true}) {
        zemtest::WindowDriver driver;
        driver.expect(QStringLiteral("ExtHelpFrm"), [triedARow](QWidget *window) {
            whenLoaded(window, [window, triedARow] {
                QTableWidget *grid = list(window);
                if (triedARow) {
                    grid->setCurrentCell(3, 0);
                    QTest::keyClick(grid, Qt::Key_Return);
                }
                QTest::keyClick(grid, Qt::Key_Escape);
            });
        });
        // Escape returns the number last read and not a fixed 0. With no row tried it is the 0 set
        // on opening; after Enter on row 3 it is that row's 30, with an empty name.
        EXPECT_EQ(openExtHelpFrm(nullptr), triedARow ? 30 : 0);
        EXPECT_TRUE(gsExtHelpName.isEmpty());
    }
}

TEST_P(CardCompanyLookup, ManualCardWindowFillsTheCompanyFromTheList)
{
    giSetVanCardHab = Money::fromInt(15000);
    zemtest::WindowDriver driver;
    driver
        .expect(QStringLiteral("PassWordFrm"),
            [](QWidget *window) {
                zemtest::typeText(window, QStringLiteral("5218806"));
                QTest::mouseClick(control<QPushButton>(window, "ZemEnterBtn"), Qt::LeftButton);
            })
        .expect(QStringLiteral("VanCardEdtFrm"),
            [](QWidget *window) {
                // Put off to the event loop so that the driver's step can return first. F1 below
                // opens another modal window from inside this code, and the driver must be free to
                // handle that one.
                QTimer::singleShot(0, window, [window] {
                    auto *company = control<QLineEdit>(window, "CardComNoTxt");
                    company->setFocus();
                    // Blocks until the list has closed, so the boxes can be checked on the very
                    // next line.
                    QTest::keyClick(company, Qt::Key_F1);
                    // Row 2 of the sorted list is number 12, padded to four digits.
                    EXPECT_EQ(company->text(), QStringLiteral("0012"));
                    EXPECT_EQ(control<QLineEdit>(window, "CardComNameTxt")->text(),
                        QStringLiteral("신한카드"));
                    EXPECT_EQ(window->focusWidget(), control<QPushButton>(window, "ZemEnterBtn"));
                    zemtest::pressKey(window, Qt::Key_Escape);
                });
            })
        .expect(QStringLiteral("ExtHelpFrm"), [](QWidget *window) {
            whenLoaded(window, [window] {
                QTableWidget *grid = list(window);
                grid->setCurrentCell(2, 1);
                QTest::keyClick(grid, Qt::Key_Return);
            });
        });
    // The company was filled in, but the entry window was left with Escape, so nothing is
    // approved.
    EXPECT_EQ(openVanCardEdt(nullptr), 0);
    EXPECT_TRUE(driver.done());
}

// Runs the TEST_P cases above for the database engines. Without an instantiation they would have
// no parameter and would not run.
ZEM_DB_ENGINES(CardCompanyLookup);

} // namespace
