/*
 * Drives a small two-column list through opening, loading, paging and closing, and checks its
 * rows, active row, focus and messages. A load runs from beginLoad through addRow and the cell
 * setters to an optional totals row and endLoad, which settles the outcome. Tests that expect a
 * window register its handler with the driver first, because the call that opens it returns after
 * it has been answered. The form's own calls count rows and columns from 1 while the grid widget
 * counts from 0, so both numberings appear side by side.
 */
#include "app/common/zemlistform.h"
#include "foundation/runstate.h"
#include "support/testsupport.h"
#include "support/windowdriver.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <vector>

using zem::ui::ZemListForm;
using zemtest::control;
using zemtest::WindowDriver;

namespace {

// A list of numbered rows, as small as a list window gets.
class NumberList : public ZemListForm
{
public:
    // The flag is handed on to the base form; a list built without one passes null and takes no
    // part in the guard against opening twice.
    explicit NumberList(Kind kind, QWidget *parent = nullptr, qint32 *flag = nullptr)
        : ZemListForm("NumberList", QStringLiteral("목록"), kind, parent, flag)
    {
        setupGrid({QStringLiteral("번호"), QStringLiteral("금액")});
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(loadingPanel());
        layout->addWidget(grid(), 1);
        for (QPushButton *button : createNavigationButtons())
            layout->addWidget(button);
    }

    // Rows 1..count, the amount 100 each; a totals row when asked.
    void load(qint32 count, bool totals, bool ok = true)
    {
        beginLoad();
        // Sampled in the middle of the load because endLoad has ended the loading state by the
        // time a test can look.
        loadingSeen = isLoading();
        for (qint32 i = 1; i <= count; ++i) {
            // addRow answers the new row's number counted from 1, or 0 when the list takes no
            // more. The loop then stops, but endLoad below still runs, so the loading state is
            // closed in that case too.
            const qint32 row = addRow();
            if (row == 0)
                break;
            setCell(row, 1, QString::number(i));
            setNumberCell(row, 2, QStringLiteral("100"));
        }
        // Asked for even when count is 0, which lets a test check that an empty list gets no
        // totals row. For 3 rows the total is 3 * 100 = 300.
        if (totals)
            showTotalsRow({QStringLiteral("합 계"), QString::number(count * 100)});
        endLoad(ok);
    }

    void press(const char *button) { control<QPushButton>(this, button)->click(); }
    // Shown and active, so the focus its commands give lands (no event runs inside them).
    bool showActive()
    {
        show();
        QApplication::setActiveWindow(this);
        return zemtest::waitUntil([this] { return isActiveWindow(); });
    }

    bool loadingSeen = false;
};

class ListFormTest : public ::testing::Test
{
protected:
    // The grid colour and the open flag are globals, so they are reset before each test to keep
    // one test's values out of the next.
    void SetUp() override { ResetRunState(); }
    zemtest::TempHome home;
};

TEST_F(ListFormTest, OpensWithBlankRowsAndDisplayOnly)
{
    giGridColor = 0xEBCE87; // sky blue, &HBBGGRR
    NumberList list(ZemListForm::Kind::History);
    EXPECT_EQ(list.rowCount(), ZemListForm::DesignRows);
    EXPECT_EQ(list.grid()->columnCount(), 2);
    EXPECT_EQ(list.grid()->editTriggers(), QAbstractItemView::NoEditTriggers);
    // The stored colour has blue in its high byte: 0xEBCE87 splits into EB = 235 blue, CE = 206
    // green and 87 = 135 red, which QColor takes in the opposite order.
    EXPECT_EQ(list.grid()->palette().color(QPalette::Base), QColor(135, 206, 235));
    EXPECT_TRUE(list.loadingPanel()->isHidden());
    list.press("ZemPgDnBtn"); // blank rows are rows like any other
    EXPECT_EQ(list.activeRow(), 25);
}

// Each press from a start row of a 40-row list, in both kinds of list.
TEST_F(ListFormTest, NavigationMovesByRowAndPage)
{
    struct Case
    {
        ZemListForm::Kind kind;
        qint32 rows;
        qint32 from;
        const char *button;
        qint32 to;
    };
    const auto H = ZemListForm::Kind::History;
    const auto L = ZemListForm::Kind::Lookup;
    // A page is 24 rows in a History list (30 to 6, 10 to 34) and 20 in a Lookup list (30 to 10).
    // Moves past an end stop there: 30 + 24 = 54 gives 40, and 10 - 24 gives 1.
    const std::vector<Case> cases {
        {H, 40, 30, "ZemPgUpBtn", 6},
        {H, 40, 30, "ZemPgDnBtn", 40},
        {L, 40, 30, "ZemPgUpBtn", 10},
        {L, 40, 30, "ZemPgDnBtn", 40},
        {H, 40, 10, "ZemPgUpBtn", 1},
        {H, 40, 10, "ZemPgDnBtn", 34},
        {H, 40, 30, "ZemHomeBtn", 1},
        {H, 40, 30, "ZemEndBtn", 40},
        {H, 40, 30, "ZemUpBtn", 29},
        {H, 40, 30, "ZemDnBtn", 31},
        {H, 1, 1, "ZemDnBtn", 1},
        {H, 1, 1, "ZemPgDnBtn", 1},
        {H, 1, 1, "ZemUpBtn", 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.button) + " from " + std::to_string(c.from));
        NumberList list(c.kind);
        ASSERT_TRUE(list.showActive());
        list.load(c.rows, false);
        // Starts in the second column so that the check for column 0 below proves the press moved
        // the column as well as the row.
        list.grid()->setCurrentCell(c.from - 1, 1);
        list.press(c.button);
        EXPECT_EQ(list.activeRow(), c.to);
        EXPECT_EQ(list.grid()->currentColumn(), 0);
        EXPECT_TRUE(list.grid()->hasFocus());
    }
}

TEST_F(ListFormTest, TotalsRowIsRedLastRowAndAbsentOnEmptyDay)
{
    NumberList list(ZemListForm::Kind::History);
    ASSERT_TRUE(list.showActive());
    list.load(3, true);
    ASSERT_EQ(list.rowCount(), 4);
    EXPECT_EQ(list.cellText(4, 1), "합 계");
    EXPECT_EQ(list.cellText(4, 2), "300");
    for (int column = 0; column < 2; ++column)
        EXPECT_EQ(list.grid()->item(3, column)->foreground().color(), QColor(255, 0, 0));
    // Index 3 is the totals row and index 2 the last data row, so the total must line up with the
    // amounts above it.
    EXPECT_EQ(list.grid()->item(3, 1)->textAlignment(), list.grid()->item(2, 1)->textAlignment());
    EXPECT_EQ(list.activeRow(), 0); // a history view's query does not move the active cell
    list.press("ZemEndBtn");
    EXPECT_EQ(list.activeRow(), 4);

    // Loaded again: the same list once, no red left on the rows that were totals.
    list.load(5, false);
    ASSERT_EQ(list.rowCount(), 5);
    // Index 3 held the red totals row after the first load and holds the fourth data row now.
    EXPECT_NE(list.grid()->item(3, 0)->foreground().color(), QColor(255, 0, 0));

    list.load(0, true);
    EXPECT_EQ(list.rowCount(), 0);
    // With no row to go to, the press must still hand the focus to the grid.
    list.press("ZemEndBtn");
    EXPECT_TRUE(list.grid()->hasFocus());
}

TEST_F(ListFormTest, LoadShowsPanelAndLookupEndsOnLastRow)
{
    NumberList history(ZemListForm::Kind::History);
    history.load(5, false);
    EXPECT_TRUE(history.loadingSeen);
    EXPECT_FALSE(history.isLoading());
    EXPECT_EQ(history.activeRow(), 0);

    NumberList lookup(ZemListForm::Kind::Lookup);
    lookup.load(5, false);
    EXPECT_FALSE(lookup.isLoading());
    // A Lookup list ends its load on the last row, whereas the History list above still has no
    // active row, reported as 0.
    EXPECT_EQ(lookup.activeRow(), 5);
}

TEST_F(ListFormTest, FailedReadEmptiesListAndSaysSo)
{
    WindowDriver driver;
    QString shown;
    driver.expect("MsgBox", [&](QWidget *w) {
        shown = static_cast<QMessageBox *>(w)->text();
        zemtest::pressKey(w, Qt::Key_Return);
    });
    NumberList list(ZemListForm::Kind::History);
    // Three rows and a totals row are already in the list when the load reports failure, so an
    // empty list afterwards shows that endLoad removed them.
    list.load(3, true, false);
    EXPECT_TRUE(driver.done());
    EXPECT_EQ(shown, "* 데이터를 조회하지 못했습니다 !");
    EXPECT_EQ(list.rowCount(), 0);
}

TEST_F(ListFormTest, ListStopsAtItsRowLimit)
{
    WindowDriver driver;
    driver.expect("MsgBox", [](QWidget *w) { zemtest::pressKey(w, Qt::Key_Return); });
    NumberList list(ZemListForm::Kind::History);
    // Asks for five rows too many: the first one past the limit gets 0 from addRow and ends the
    // loop, so the last row kept carries the number MaxRows.
    list.load(ZemListForm::MaxRows + 5, false);
    EXPECT_TRUE(driver.done());
    EXPECT_EQ(list.rowCount(), ZemListForm::MaxRows);
    EXPECT_EQ(list.cellText(ZemListForm::MaxRows, 1), QString::number(ZemListForm::MaxRows));
}

// A history view of its own flag, opened as the main window opens it.
struct FlaggedList : NumberList
{
    // The same flag that openOnce is given goes to the form here, so the guard and the window work
    // on one variable.
    explicit FlaggedList(QWidget *parent)
        : NumberList(Kind::History, parent, &giPanListOpen)
    {
    }
};

TEST_F(ListFormTest, OpenFlagGuardsReentry)
{
    // Both start at the values the checks below reject, so a handler that never ran cannot pass
    // for a refused second opening.
    bool secondOpened = true;
    qint32 flagWhileOpen = 0;
    WindowDriver driver;
    driver.expect("NumberList", [&](QWidget *w) {
        flagWhileOpen = giPanListOpen;
        // Asked for while the first window is still open and the flag is 1, so it must return
        // false without building a second list.
        secondOpened = zem::ui::openOnce<FlaggedList>(giPanListOpen, nullptr);
        static_cast<ZemListForm *>(w)->Unload();
    });
    EXPECT_TRUE(zem::ui::openOnce<FlaggedList>(giPanListOpen, nullptr));
    EXPECT_TRUE(driver.done());
    EXPECT_EQ(flagWhileOpen, 1);
    EXPECT_FALSE(secondOpened);
    EXPECT_EQ(giPanListOpen, 0);
}

} // namespace
