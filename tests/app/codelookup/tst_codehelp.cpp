/*
 * Drives the goods and customer lookup windows by keys and mouse clicks. A launcher returns only
 * after its window has closed, so each test first registers its steps with a WindowDriver under
 * the window's object name and then calls the launcher. The steps have to end by leaving the
 * window. The chosen key comes back in a global, zero when nothing was taken, and a condition
 * placed in gsGdsHelpWhere beforehand makes the window search as it opens.
 */
#include "app/codelookup/codehelpfrm.h"
#include "app/codelookup/launchers.h"
#include "app/codelookup/logic/lookuplist.h"
#include "foundation/hangul.h"
#include "entry/seeksearch.h"
#include "foundation/runstate.h"
#include "foundation/text.h"
#include "lookupdriving.h"
#include "records/masterdb.h"
#include "support/windowdriver.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QApplication>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace zem::lookup;
using zemtest::control;
using zemtest::pressKey;

namespace {

// Twelve goods with the numbers 1 to 12 and the keys 7001 to 7012, enough to have a tenth row for
// the digit 0 and rows left over beyond it.
class LookupWindow : public zemtest::SqliteMasterTest
{
protected:
    void SetUp() override
    {
        SqliteMasterTest::SetUp();
        // A condition left by an earlier test would start a search on opening.
        gsGdsHelpWhere = {};
        for (int i = 1; i <= 12; ++i)
            master().exec(QStringLiteral("Insert Into GdsCode (GcdKey, GcdNo, GcdName, "
                                         "GcdBarcode) Values (?, ?, ?, ?)"),
                {7000 + i, i, QStringLiteral("과자 %1").arg(i),
                    QStringLiteral("88000000000%1").arg(i, 2, 10, QLatin1Char('0'))});
    }
};

// Types into a box as an input method would (key clicks carry Latin-1 only).
void typeInto(QLineEdit *box, const QString &text)
{
    // The focus goes first so that a following Return acts from this box. The text is inserted at
    // the cursor and does not replace what the box holds.
    box->setFocus();
    box->insert(text);
}

TEST_F(LookupWindow, SearchJumpAndTake)
{
    zemtest::WindowDriver driver;
    driver.expect(QStringLiteral("GdsHelpFrm"), [](QWidget *w) {
        EXPECT_EQ(w->windowTitle(), QStringLiteral("상품 코드 조회"));
        auto *list = control<QTableView>(w, "vaSpread1");
        typeInto(control<QLineEdit>(w, "ZemSeek0Txt"), QStringLiteral("과자"));
        pressKey(w, Qt::Key_Return); // to the search button
        EXPECT_EQ(w->focusWidget(), control<QPushButton>(w, "ZemViewBtn"));
        pressKey(w, Qt::Key_Return); // runs the search
        EXPECT_EQ(list->model()->rowCount(), 12);
        EXPECT_EQ(w->focusWidget(), list);
        EXPECT_FALSE(control<QLabel>(w, "DataLoadLbl")->isVisible());
        // The digits 1 to 9 stand for the first nine rows and 0 for the tenth, which is row index
        // 9 and key 7010. Return then takes that row.
        QTest::keyClicks(list, QStringLiteral("0"));
        EXPECT_EQ(list->currentIndex().row(), 9);
        pressKey(w, Qt::Key_Return);
    });
    ShowGdsHelpFrm(nullptr);
    EXPECT_TRUE(driver.done());
    EXPECT_EQ(gcGdsHelpKey, Money::fromInt(7010));
}

TEST_F(LookupWindow, PresetConditionRunsOnOpeningAndEscLeavesNothing)
{
    gsGdsHelpWhere = {QStringLiteral("A.GcdNo<=?"), {5}};
    zemtest::WindowDriver driver;
    driver.expect(QStringLiteral("GdsHelpFrm"), [](QWidget *w) {
        whenLoaded(w, [w] {
            auto *list = control<QTableView>(w, "vaSpread1");
            EXPECT_EQ(list->model()->rowCount(), 5);
            QTest::keyClicks(list, QStringLiteral("3"));
            EXPECT_EQ(list->currentIndex().row(), 2);
            QTest::keyClicks(list, QStringLiteral("7")); // past the list: the row stays
            EXPECT_EQ(list->currentIndex().row(), 2);
            pressKey(w, Qt::Key_F2);
            EXPECT_EQ(w->focusWidget(), control<QLineEdit>(w, "ZemSeek1Txt"));
            // The arrows go round the three boxes: Up leads from box 1 to box 0 and on to box 2,
            // and Down from box 2 returns to box 0.
            pressKey(w, Qt::Key_Up);
            pressKey(w, Qt::Key_Up);
            EXPECT_EQ(w->focusWidget(), control<QLineEdit>(w, "ZemSeek2Txt"));
            pressKey(w, Qt::Key_Down);
            EXPECT_EQ(w->focusWidget(), control<QLineEdit>(w, "ZemSeek0Txt"));
            // From a box, Esc only moves to the exit button; the second Esc closes the window, and
            // the key stays zero.
            pressKey(w, Qt::Key_Escape);
            EXPECT_EQ(w->focusWidget(), control<QPushButton>(w, "ZemExitBtn"));
            pressKey(w, Qt::Key_Escape);
        });
    });
    ShowGdsHelpFrm(nullptr);
    EXPECT_TRUE(driver.done());
    EXPECT_TRUE(gcGdsHelpKey.isZero());
}

TEST_F(LookupWindow, TooShortTextOnlyMovesTheFocus)
{
    zemtest::WindowDriver driver;
    driver.expect(QStringLiteral("GdsHelpFrm"), [](QWidget *w) {
        // Three characters, where the barcode box needs four. No search runs, so the list stays
        // empty and the focus returns to the box at fault.
        typeInto(control<QLineEdit>(w, "ZemSeek2Txt"), QStringLiteral("880"));
        QTest::mouseClick(control<QPushButton>(w, "ZemViewBtn"), Qt::LeftButton);
        EXPECT_EQ(control<QTableView>(w, "vaSpread1")->model()->rowCount(), 0);
        EXPECT_EQ(w->focusWidget(), control<QLineEdit>(w, "ZemSeek2Txt"));
        QTest::mouseClick(control<QPushButton>(w, "ZemExitBtn"), Qt::LeftButton);
    });
    ShowGdsHelpFrm(nullptr);
    EXPECT_TRUE(driver.done());
}

TEST_F(LookupWindow, KeyboardButtonFillsItsBox)
{
    // The keyboard composes Hangul from this table; while it is empty, composing gives an empty
    // text.
    KscJamoTableLoad();
    zemtest::WindowDriver driver;
    // The keyboard opens inside the lookup's button handler: tapped once it is up.
    driver.allow(QStringLiteral("KeyPadFrm"));
    driver.expect(QStringLiteral("CstHelpFrm"), [](QWidget *w) {
        // The click on ZemSeek1Btn below does not return until the keyboard has closed, so the
        // taps must be scheduled before it. The tiles send ㅅㅏㅇㅅㅏ, which composes to 상사.
        QTimer::singleShot(50, w, [] {
            QWidget *pad = QApplication::activeModalWidget();
            ASSERT_TRUE(pad && pad->objectName() == u"KeyPadFrm");
            for (const char *tile : {"KeyHanLbl_9", "KeyHanLbl_28", "KeyHanLbl_12",
                     "KeyHanLbl_9", "KeyHanLbl_28"})
                QTest::mouseClick(control<QPushButton>(pad, tile), Qt::LeftButton);
            QTest::mouseClick(control<QPushButton>(pad, "KeyEnterLbl"), Qt::LeftButton);
        });
        QTest::mouseClick(control<QPushButton>(w, "ZemSeek1Btn"), Qt::LeftButton);
        EXPECT_EQ(control<QLineEdit>(w, "ZemSeek1Txt")->text(), QStringLiteral("상사"));
        EXPECT_EQ(w->focusWidget(), control<QLineEdit>(w, "ZemSeek1Txt"));
        QTest::mouseClick(control<QPushButton>(w, "ZemExitBtn"), Qt::LeftButton);
    });
    ShowCstHelpFrm(nullptr);
    EXPECT_TRUE(driver.done());
    EXPECT_TRUE(gcCstHelpKey.isZero());
}

TEST_F(LookupWindow, ResultsBeyondTheCapAreCutWithANotice)
{
    // The recursive query makes 33,000 goods in one statement, just over the cap of 32,767. Their
    // keys and numbers start at 100001, clear of the twelve from the fixture.
    master().exec(QStringLiteral(
        "With Recursive n(x) As (Select 1 Union All Select x + 1 From n Where x < 33000) "
        "Insert Into GdsCode (GcdKey, GcdNo, GcdName) Select 100000 + x, 100000 + x, "
        "'대량' From n"));
    const LookupList list = readLookup(LookupKind::Goods, {});
    EXPECT_TRUE(list.truncated);
    EXPECT_EQ(list.rows.size(), LookupRowCap);

    // The condition leaves out the twelve fixture goods, and the 33,000 that remain still pass the
    // cap.
    gsGdsHelpWhere = {QStringLiteral("A.GcdName=?"), {QStringLiteral("대량")}};
    zemtest::WindowDriver driver(20000);
    driver.expect(QStringLiteral("GdsHelpFrm"), [](QWidget *w) {
        whenLoaded(w, [w] {
            auto *list = control<QTableView>(w, "vaSpread1");
            EXPECT_EQ(list->model()->rowCount(), LookupRowCap);
            auto *notice = control<QLabel>(w, "NoticeLbl");
            EXPECT_TRUE(notice->isVisible());
            // The notice spells out the cap as text, so a change to LookupRowCap must be made in
            // this string too.
            EXPECT_EQ(
                notice->text(), QStringLiteral("* 조회 결과가 많아 32,767건까지만 표시합니다 !"));
            // One Esc is enough here, as the search boxes do not have the focus.
            pressKey(w, Qt::Key_Escape);
        });
    });
    ShowGdsHelpFrm(nullptr);
    EXPECT_TRUE(driver.done());
}

} // namespace
