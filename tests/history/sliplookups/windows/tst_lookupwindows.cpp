/*
 * Drives the slip lookup windows, the goods list and the delivery selection as a cashier would,
 * and checks the captions, lists, messages and answers. Opening a window blocks until it closes,
 * so a test first queues on a WindowDriver one action for each window in the order they will
 * appear, then opens the first one. Checks on the answer, the globals and the database follow once
 * the call returns. Lists may load while events run, so actions that need the rows wait through
 * onLoaded or waitUntil.
 */
#include "app/common/ui.h"
#include "sliplookuptest.h"

#include "foundation/runstate.h"
#include "foundation/settings.h"
#include "history/sliplookups/dlvseltfrm.h"
#include "history/sliplookups/gdslistfrm.h"
#include "history/sliplookups/lookupopeners.h"
#include "support/windowdriver.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <functional>

using zemtest::WindowDriver;
using zemtest::control;
using zemtest::pressKey;
using zemtest::typeText;

namespace {

// Both signs are needed: the loading label has been hidden and the grid no longer has 211 rows. A
// test therefore can't use a list of exactly that length.
bool loaded(QWidget *w)
{
    auto *grid = control<QTableWidget>(w, "vaSpread1");
    return control<QLabel>(w, "DataLoadLbl")->isHidden() && grid->rowCount() != 211;
}

// The list once its load has ended. A window's first load may still be under way when
// the driver acts (it lets events run): then the steps run once it has ended.
void whenLoaded(QWidget *w, std::function<void(QTableWidget *)> steps)
{
    auto *grid = control<QTableWidget>(w, "vaSpread1");
    if (loaded(w)) {
        steps(grid);
        return;
    }
    // The window owns the timer and is also the context of the connection, so closing it early
    // drops the steps instead of running them on a destroyed widget.
    auto *timer = new QTimer(w);
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, w, [w, grid, timer, steps] {
        if (!loaded(w))
            return;
        // Stopped before the steps run, since these may let events through and the next tick would
        // start them a second time. The timer is deleted later because it is still emitting its
        // signal.
        timer->stop();
        timer->deleteLater();
        steps(grid);
    });
    timer->start();
}

// A driver action that runs once the window's list has loaded.
WindowDriver::Action onLoaded(std::function<void(QWidget *)> steps)
{
    // Steps are captured by value: they may run from the timer, long after this function has
    // returned.
    return [steps](QWidget *w) { whenLoaded(w, [w, steps](QTableWidget *) { steps(w); }); };
}

// The list after a reload the test itself started (it runs to its end at once).
QTableWidget *loadedGrid(QWidget *w)
{
    // No waiting here. If a reload is still going on, the check fails instead of hiding it.
    EXPECT_TRUE(loaded(w));
    return control<QTableWidget>(w, "vaSpread1");
}

// Row and column count from 1, unlike the grid's own calls: cell(grid, 2, 2) reads item(1, 1). A
// cell without an item reads as empty.
QString cell(QTableWidget *grid, int row, int column)
{
    const auto *item = grid->item(row - 1, column - 1);
    return item ? item->text() : QString();
}

// Presses the key once this action is over, so the window it opens comes next.
void pressLater(QWidget *w, int key)
{
    QTimer::singleShot(0, w, [w, key] { pressKey(w, key); });
}

// Queues the message as the next window expected, checks its text and closes it with Return. The
// window that was open before gets the following turn, so a test has to expect it again.
void expectMessage(WindowDriver &driver, const QString &text)
{
    driver.expect("MsgBox", [text](QWidget *w) {
        EXPECT_EQ(static_cast<QMessageBox *>(w)->text(), text);
        pressKey(w, Qt::Key_Return);
    });
}

class LookupWindows : public SlipLookupTest
{
protected:
    void SetUp() override
    {
        SlipLookupTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The first of March in a leap year, so the day before crosses into 29 February.
        zemtest::setBusinessDay(2024, 3, 1, "150000");
        // Matches the POS number insertSlip writes into the slips.
        giSetPosNo = 2;
        insertCustomer(21, 301, "홍길동");
    }

    template<class Change>
    void slip(const char *table, qint32 chtNo, Change change, qint32 day = 1)
    {
        // Day 1 belongs to March and any other day to February, enough for the business day and
        // the one before it.
        insertSlip(table, day == 1 ? 3 : 2, day, chtNo, change);
    }
    void slip(const char *table, qint32 chtNo)
    {
        slip(table, chtNo, [](ChitHead &) {});
    }
    void lines(const char *table, qint32 chtNo, qint32 month = 3, qint32 day = 1)
    {
        const ChitHead head = slipHead(2024, month, day, chtNo);
        // Two goods of quantity 1 at 500, with names and barcodes that end in the line number.
        for (qint32 seq : {1, 2}) {
            ChitLine line = slipLine(head, seq, 500);
            line.GdsName = QString("상품%1").arg(seq);
            line.GdsBarcode = QString("880000000000%1").arg(seq);
            line.Su = Money::fromInt(1);
            insert(table, line);
        }
    }
};

TEST_P(LookupWindows, SalesSlipOpeningsListAndAnswer)
{
    slip("PanChitCs", 1, [](ChitHead &h) { h.CstKey = Money::fromInt(21); });
    slip("PanChitCs", 2, [](ChitHead &h) { h.Hab = Money::fromInt(-2000); });
    slip("PanChitCs", 3, [](ChitHead &h) {
        h.Sss6 = 9;
        h.Money = h.Hab;
    });
    slip("PanChitCs", 4, [](ChitHead &h) {
        h.Money = h.Hab;
        h.MoneyBillNo = 2;
    });
    // Slips 1 to 4 have totals of 1,000, -2,000, 3,000 and 4,000. Return keeps 1 and 4, because 2
    // is negative and 3 was returned; the receipt cancel finds just slip 4 with its MoneyBillNo;
    // the points opening drops slip 1 for its customer.
    struct Case
    {
        PanHelpOpening opening;
        const char *title;
        const char *enter;
        int rows;
        qint32 last; // the newest slip listed, which the list ends on
    } cases[] = {{PanHelpOpening::Reprint, "판매 전표 조회", "Ent : 영수증", 4, 4},
        {PanHelpOpening::SlipLoad, "판매 전표 조회", "Ent : 불러오기", 4, 4},
        {PanHelpOpening::Return, "판매 전표 조회 (+)", "Ent : 반품작업", 2, 4},
        // Its only cash slip without a receipt was returned: money paid back gets none.
        {PanHelpOpening::CashReceipt, "판매 전표 조회 (+,현금영수X)", "Ent : 현금영수", 0, 0},
        {PanHelpOpening::CashReceiptCancel, "판매 전표 조회 (+,현금영수O)", "Ent : 영수취소", 1,
            4},
        {PanHelpOpening::CreditDeposit, "판매 전표 조회 (+,외상,미정산)", "Ent : 입금작업", 0, 0},
        {PanHelpOpening::ReceiptPoints, "판매 전표 조회 (고객없음)", "Ent : 점수추가", 3, 4}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        WindowDriver driver;
        // Capturing the case by reference works because the window opens and closes within this
        // turn of the loop.
        driver.expect("PanHelpFrm", onLoaded([&c](QWidget *w) {
            EXPECT_EQ(w->windowTitle(), QString::fromUtf8(c.title));
            zemtest::expectCaptionInside(w);
            EXPECT_EQ(control<QPushButton>(w, "ZemEnterBtn")->text(), QString::fromUtf8(c.enter));
            QTableWidget *grid = loadedGrid(w);
            EXPECT_EQ(grid->rowCount(), c.rows);
            // Return takes the current row, which is the last one after loading, hence the
            // expected slip number in last.
            pressKey(w, Qt::Key_Return); // an empty list stays open
            if (c.rows == 0)
                pressKey(w, Qt::Key_Escape);
        }));
        const SlipLookupAnswer answer = openPanHelpFrm(nullptr, c.opening);
        EXPECT_TRUE(driver.done());
        EXPECT_EQ(answer.hasSlip(), c.rows > 0);
        if (c.rows > 0) {
            EXPECT_EQ(answer.date, "20240301");
            EXPECT_EQ(answer.chtNo, c.last);
            EXPECT_EQ(answer.flag, 0);
        }
    }
}

// WCAG's contrast ratio of two colours (1 the same, 21 black on white).
double contrast(QColor a, QColor b)
{
    // Brightness from 0 for black to 1 for white. Black on white thus gives 1.05 / 0.05 = 21.
    const auto luminance = [](QColor c) {
        const auto linear = [](double v) {
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF())
            + 0.0722 * linear(c.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    // Dividing the lighter by the darker makes the order of the arguments irrelevant.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A returned slip keeps its grey marking, and reads well once selected: its text stands off
// the selection's background.
TEST_P(LookupWindows, SelectedReturnedSlipStaysReadable)
{
    slip("PanChitCs", 1, [](ChitHead &h) { h.Sss6 = 9; });
    slip("PanChitCs", 2);
    // The program's focus frames, which change how the rows are drawn.
    qApp->setStyleSheet(zem::ui::FocusStyleSheet);
    // The style sheet belongs to the whole application, so it is removed however the test ends;
    // otherwise later windows would be drawn with it.
    const auto plain = qScopeGuard([] { qApp->setStyleSheet({}); });
    WindowDriver driver;
    driver.expect("PanHelpFrm", onLoaded([](QWidget *w) {
        QTableWidget *grid = loadedGrid(w);
        ASSERT_EQ(grid->rowCount(), 2);
        // Finds the returned slip by its number, so the test doesn't depend on the sorting. The
        // result counts from 0, as the grid calls below need it.
        const int returned = cell(grid, 1, 2) == "1" ? 0 : 1;
        EXPECT_EQ(grid->item(returned, 1)->foreground().color(), QColor(0xC0, 0xC0, 0xC0));
        // Keyboard focus takes effect only in the active window, and the selection may be drawn
        // differently without it.
        QApplication::setActiveWindow(w);
        grid->setFocus();
        grid->setCurrentCell(returned, 1);
        const QRect rect = grid->visualRect(grid->model()->index(returned, 1));
        const QImage shot = grid->viewport()->grab(rect).toImage();
        // The background is the colour most of the cell has; the text the one furthest off.
        QHash<QRgb, int> counts;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                ++counts[shot.pixel(x, y)];
        // Starting with black is harmless even if the cell has none: its count then reads as 0 and
        // the first colour found replaces it.
        QRgb background = 0;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it)
            if (it.value() > counts.value(background))
                background = it.key();
        double text = 1;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it)
            text = std::max(text, contrast(QColor(it.key()), QColor(background)));
        // Makes sure the cell was drawn as selected. Without this the contrast below could be
        // measured on the ordinary background.
        EXPECT_NE(QColor(background), grid->palette().color(QPalette::Base)) << "not selected";
        // For comparison, the silver of the marking on plain white reaches only about 1.8.
        EXPECT_GE(text, 3.0) << "the selected returned slip is hard to read";
        pressKey(w, Qt::Key_Escape);
    }));
    (void)openPanHelpFrm(nullptr, PanHelpOpening::Reprint);
    EXPECT_TRUE(driver.done());
}

TEST_P(LookupWindows, SalesSlipReprintKeysAndDayBefore)
{
    slip("PanChitCs", 1);
    slip("PanChitCs", 7, [](ChitHead &) {}, 29); // 2024-02-29, the day before
    WindowDriver driver;
    driver.expect("PanHelpFrm", onLoaded([](QWidget *w) {
        QTableWidget *grid = loadedGrid(w);
        EXPECT_EQ(grid->rowCount(), 1);
        // F11 moves the list to the day before, and the reload is over when the key press returns.
        pressKey(w, Qt::Key_F11);
        grid = loadedGrid(w);
        ASSERT_EQ(grid->rowCount(), 1);
        EXPECT_EQ(cell(grid, 1, 1), "24-02-29");
        EXPECT_TRUE(control<QWidget>(w, "ZemDate1Opt")->property("checked").toBool());
        pressKey(w, Qt::Key_F3);
        EXPECT_TRUE(control<QWidget>(w, "PrtDatePnl")->isVisible());
        // The letter is dropped while typing, but eight digits are enough for the box. That there
        // is no 30 February comes up when the date is confirmed.
        typeText(w, "2024a0230");
        EXPECT_EQ(control<QLineEdit>(w, "PrtDateTxt")->text(), "20240230");
        pressKey(w, Qt::Key_Return); // to the confirm button
        // Delayed because this press opens the message, which has to be a separate step of the
        // driver.
        pressLater(w, Qt::Key_Return);
    }));
    expectMessage(driver, "* 발행일자를 확인하십시오 !");
    // The lookup is still open after the message, so a corrected date can be confirmed and closes
    // it.
    driver.expect("PanHelpFrm", onLoaded([](QWidget *w) {
        auto *box = control<QLineEdit>(w, "PrtDateTxt");
        box->setText("20240305");
        control<QPushButton>(w, "PrtEnterBtn")->click();
    }));
    const SlipLookupAnswer answer = openPanHelpFrm(nullptr, PanHelpOpening::Reprint);
    EXPECT_TRUE(driver.done());
    // The answer keeps two dates apart: the slip's own day here, and the date typed for the
    // reprint in issueDate.
    EXPECT_EQ(answer.date, "20240229");
    EXPECT_EQ(answer.chtNo, 7);
    EXPECT_EQ(answer.flag, 1);
    EXPECT_EQ(answer.issueDate, "20240305");
}

TEST_P(LookupWindows, SalesSlipDeliveryPrintWritesThroughTheSelection)
{
    slip("PanChitCs", 5, [](ChitHead &h) { h.CstKey = Money::fromInt(21); });
    lines("PanGodsCs", 5);
    WindowDriver driver;
    driver
        .expect("PanHelpFrm", onLoaded([](QWidget *w) {
            EXPECT_EQ(control<QPushButton>(w, "ZemEnterBtn")->text(), "Ent : 배달출력");
            pressLater(w, Qt::Key_Return);
        }))
        .expect("DlvSeltFrm",
            [](QWidget *w) {
                EXPECT_EQ(w->windowTitle(), "배달 상품 선택 (판매)");
                EXPECT_EQ(control<QLabel>(w, "DspMsg1Lbl")->text(), "판매 20240301-5");
                QTableWidget *grid = control<QTableWidget>(w, "vaSpread1");
                // The selection fills its grid while events run, so the customer line below is
                // read after both rows have arrived.
                EXPECT_TRUE(zemtest::waitUntil([grid] { return grid->rowCount() == 2; }));
                EXPECT_EQ(control<QLabel>(w, "DspMsg2Lbl")->text(), "고객 301:홍길동");
                pressLater(w, Qt::Key_Return); // nothing marked yet
            });
    expectMessage(driver, "* 배달할 상품을 선택하십시오 !");
    driver.expect("DlvSeltFrm", [](QWidget *w) {
        QTableWidget *grid = control<QTableWidget>(w, "vaSpread1");
        grid->setFocus();
        // Row 1 of the grid is the second line, which cell below calls row 2. F1 marks the current
        // row and leaves the first alone.
        grid->setCurrentCell(1, 0);
        pressKey(w, Qt::Key_F1);
        EXPECT_EQ(cell(grid, 2, 2), "√");
        EXPECT_EQ(cell(grid, 1, 2), "");
        pressKey(w, Qt::Key_Return);
    });
    const SlipLookupAnswer answer = openPanHelpFrm(nullptr, PanHelpOpening::DeliveryPrint);
    EXPECT_TRUE(driver.done());
    // The lookup hands back no slip here: the delivery slip has already been written, and
    // deliveryWritten tells the caller so.
    EXPECT_FALSE(answer.hasSlip());
    EXPECT_TRUE(answer.deliveryWritten);
    EXPECT_EQ(gBdlChitCs.ChtNo, 1);
    EXPECT_EQ(rowCount("BdlChitCs"), 1);
    // Of the two lines of the sale just the marked one is copied, and the key checked below shows
    // which.
    EXPECT_EQ(rowCount("BdlGodsCs"), 1);
    EXPECT_EQ(gBdlGodsCs[1].GdsKey, Money::fromInt(102));
}

TEST_P(LookupWindows, DeliverySelectionRefusesAChangedSource)
{
    slip("WatChitCs", 3);
    lines("WatGodsCs", 3);
    // The selection window takes its slip from these globals, not from arguments, so they are set
    // before it opens; kind 2 stands for a held slip.
    giPickKind = 2;
    gsPickDate = "20240301";
    giPickChtNo = 3;
    WindowDriver driver;
    driver.expect("DlvSeltFrm", [this](QWidget *w) {
        QTableWidget *grid = control<QTableWidget>(w, "vaSpread1");
        EXPECT_TRUE(zemtest::waitUntil([grid] { return grid->rowCount() == 2; }));
        control<QPushButton>(w, "ZemF02Btn")->click();
        // Changes the stored total from 3,000 to 1 while the window still shows the slip as it was
        // loaded. Confirming then has to fail without writing a delivery slip or a log entry.
        exec("Update WatChitCs Set WctHab=1");
        pressLater(w, Qt::Key_Return);
    });
    expectMessage(driver, "* 배달전표 오류발생 -> 전표조회 재시도 !");
    driver.expect("DlvSeltFrm", [](QWidget *w) {
        QTableWidget *grid = control<QTableWidget>(w, "vaSpread1");
        EXPECT_EQ(cell(grid, 1, 2), "√"); // the marks stay
        pressKey(w, Qt::Key_Escape);
    });
    openDlvSeltFrm(nullptr);
    EXPECT_TRUE(driver.done());
    // The caller learns from this global that nothing was written.
    EXPECT_EQ(giPickOk, 0);
    EXPECT_EQ(rowCount("BdlChitCs"), 0);
    EXPECT_EQ(rowCount("PosLogs"), 0);
}

TEST_P(LookupWindows, HeldSlipDeleteRefusedBySettingAndAllPosOffLine)
{
    slip("WatChitCs", 1);
    giSetZemWdel = 0;
    // With this value the list of all checkouts is refused, as the second message shows.
    OnOffLineSel = 2;
    WindowDriver driver;
    driver.expect("WatHelpFrm", onLoaded([](QWidget *w) {
        EXPECT_EQ(loadedGrid(w)->rowCount(), 1);
        pressLater(w, Qt::Key_Delete);
    }));
    expectMessage(driver, "* 대기삭제 금지설정 중 !");
    driver.expect("WatHelpFrm", [](QWidget *w) { pressLater(w, Qt::Key_F5); });
    expectMessage(driver, "* 전체대기는 온라인에서만 가능합니다 !");
    driver.expect("WatHelpFrm", [](QWidget *w) {
        // The caption is unchanged, so the refused F5 has left the window on its own list.
        EXPECT_EQ(control<QPushButton>(w, "ZemF01Btn")->text(), "F5 : 전체대기");
        pressKey(w, Qt::Key_Escape);
    });
    const SlipLookupAnswer answer = openWatHelpFrm(nullptr, 0);
    EXPECT_TRUE(driver.done());
    EXPECT_FALSE(answer.hasSlip());
    EXPECT_EQ(rowCount("PosLogs"), 0);
}

TEST_P(LookupWindows, HeldSlipOfAnotherCheckoutAsksFirst)
{
    exec("Insert into TemChit (WctYear, WctMon, WctDay, WctDate, WctChtNo, WctPosNo, WctHab, "
         "WctWrtDate, WctWrtTime, WctSss9) Values (2024, 3, 1, '20240301', 15, 3, 100, "
         "'20240301', '120000', 0)");
    WindowDriver driver;
    driver.expect("WatHelpFrm", onLoaded([](QWidget *w) {
        // The slip is in TemChit and not in WatChitCs, so the checkout's own list is empty until
        // F5 switches to all checkouts.
        EXPECT_EQ(loadedGrid(w)->rowCount(), 0);
        pressKey(w, Qt::Key_F5);
        QTableWidget *grid = loadedGrid(w);
        ASSERT_EQ(grid->rowCount(), 1);
        EXPECT_EQ(cell(grid, 1, 2), "    15/3");
        // The delete button loses its caption in this list.
        EXPECT_EQ(control<QPushButton>(w, "ZemDelBtn")->text(), "");
        pressLater(w, Qt::Key_Return);
    }));
    driver.expect("YesNoFrm", [](QWidget *w) {
        control<QPushButton>(w, "ZemEnterBtn")->click();
    });
    const SlipLookupAnswer answer = openWatHelpFrm(nullptr, 0);
    EXPECT_TRUE(driver.done());
    // The number alone wouldn't identify the slip, so the answer also names the checkout that
    // holds it.
    EXPECT_EQ(answer.posNo, 3);
    EXPECT_EQ(answer.chtNo, 15);
    EXPECT_EQ(answer.date, "20240301");
}

TEST_P(LookupWindows, HeldSlipDeleteAsksAndLogs)
{
    slip("WatChitCs", 1);
    giSetZemWdel = 1;
    WindowDriver driver;
    driver.expect("WatHelpFrm", onLoaded([](QWidget *w) {
        loadedGrid(w);
        pressLater(w, Qt::Key_Delete);
    }));
    driver.expect("YesNoFrm", [](QWidget *w) {
        control<QPushButton>(w, "ZemEnterBtn")->click();
    });
    // After the confirmation the lookup comes back and loads its list again, so this step waits
    // for the load as the first one did.
    driver.expect("WatHelpFrm", onLoaded([](QWidget *w) {
        EXPECT_EQ(loadedGrid(w)->rowCount(), 0); // "정상" no longer lists it
        pressKey(w, Qt::Key_Escape);
    }));
    EXPECT_FALSE(openWatHelpFrm(nullptr, 0).hasSlip());
    EXPECT_TRUE(driver.done());
    // Read straight from the table, since the answer says nothing about the deletion.
    QSqlQuery query(db);
    ASSERT_TRUE(query.exec("Select PlgText2, PlgChtNo From PosLogs Where PlgSel=10"));
    ASSERT_TRUE(query.next());
    EXPECT_EQ(query.value(0).toString().trimmed(), "대기삭제");
    EXPECT_EQ(query.value(1).toInt(), 1);
}

TEST_P(LookupWindows, ScreenSlipPrintAsksCopies)
{
    slip("PrtChitCs", 4);
    WindowDriver driver;
    driver.expect("PrtHelpFrm", onLoaded([](QWidget *w) {
        loadedGrid(w);
        pressLater(w, Qt::Key_F4);
    }));
    driver.expect("PrintSuFrm", [](QWidget *w) {
        auto *box = control<QLineEdit>(w, "ZemSuTxt");
        box->setText("3");
        // Leaving by this button still accepts the number typed: the answer has 3 copies.
        control<QPushButton>(w, "ZemExitBtn")->click();
    });
    const SlipLookupAnswer answer = openPrtHelpFrm(nullptr, 4);
    EXPECT_TRUE(driver.done());
    EXPECT_EQ(answer.chtNo, 4);
    EXPECT_EQ(answer.flag, 1);
    EXPECT_EQ(answer.copies, 3);
}

TEST_P(LookupWindows, DeliverySlipReloadRefusedInDeliveryPrint)
{
    // A delivery slip made from held slip 8, which is why loading it is refused below.
    slip("BdlChitCs", 1, [](ChitHead &h) {
        h.BdlSelt = 2;
        h.BdlChtNo = 8;
    });
    WindowDriver driver;
    driver.expect("BdlHelpFrm", onLoaded([](QWidget *w) {
        QTableWidget *grid = loadedGrid(w);
        EXPECT_EQ(cell(grid, 1, 10), "대기");
        EXPECT_EQ(grid->item(0, 0)->foreground().color(), QColor(123, 63, 0));
        pressLater(w, Qt::Key_Return);
    }));
    expectMessage(driver, "* 배달전표 불러오기 금지 (대기전표있음) !");
    // The refusal concerns Return alone. F4 still hands the slip back, with flag 1.
    driver.expect("BdlHelpFrm", [](QWidget *w) { pressKey(w, Qt::Key_F4); });
    const SlipLookupAnswer answer = openBdlHelpFrm(nullptr, 9);
    EXPECT_TRUE(driver.done());
    EXPECT_EQ(answer.chtNo, 1);
    EXPECT_EQ(answer.flag, 1);
}

TEST_P(LookupWindows, MoneySlipOnlyF4HandsBack)
{
    PanMoneyCsRec money;
    money.Year = 2024;
    money.Mon = 3;
    money.Day = 1;
    money.Date = "20240301";
    money.No = 6;
    money.WrtDate = "20240301";
    insert("PanMoneyCs", money);
    WindowDriver driver;
    // Both visits are queued before the first window opens and are used up in turn. Return closes
    // the first without a slip, F4 answers in the second.
    driver.expect("MnyHelpFrm", onLoaded([](QWidget *w) {
        loadedGrid(w);
        pressKey(w, Qt::Key_Return);
    }));
    driver.expect("MnyHelpFrm", onLoaded([](QWidget *w) {
        loadedGrid(w);
        pressKey(w, Qt::Key_F4);
    }));
    EXPECT_FALSE(openMnyHelpFrm(nullptr).hasSlip());
    const SlipLookupAnswer answer = openMnyHelpFrm(nullptr);
    EXPECT_TRUE(driver.done());
    EXPECT_EQ(answer.chtNo, 6);
    EXPECT_EQ(answer.date, "20240301");
}

TEST_P(LookupWindows, GoodsListOfASlip)
{
    // No head is stored, so the goods list has to manage with the lines.
    lines("PrtGodsCs", 2);
    giPickKind = 4;
    gsPickDate = "20240301";
    giPickChtNo = 2;
    WindowDriver driver;
    driver.expect("GdsListFrm", [](QWidget *w) {
        EXPECT_EQ(w->windowTitle(), "상품 목록 조회 (화면)");
        QTableWidget *grid = control<QTableWidget>(w, "vaSpread1");
        EXPECT_TRUE(zemtest::waitUntil([grid] { return grid->rowCount() == 2; }));
        EXPECT_EQ(cell(grid, 2, 2), "상품2");
        EXPECT_EQ(cell(grid, 2, 6), "500");
        pressKey(w, Qt::Key_Return);
    });
    openGdsListFrm(nullptr);
    EXPECT_TRUE(driver.done());
}

// The goods list (F2) has a way out for the mouse in every slip lookup: its own "닫기"
// closes it and leaves the lookup open, whose buttons wait greyed meanwhile; the lookup's
// "닫기" then closes the lookup.
TEST_P(LookupWindows, GoodsListClosesByItsOwnButton)
{
    struct Case
    {
        const char *window;
        const char *heads;
        const char *lines;
        // Each lookup has its own opening function, so the case carries the call, which blocks
        // until the lookup closes.
        std::function<SlipLookupAnswer()> open;
    };
    const Case cases[] = {
        {"PanHelpFrm", "PanChitCs", "PanGodsCs",
            [] { return openPanHelpFrm(nullptr, PanHelpOpening::Reprint); }},
        {"WatHelpFrm", "WatChitCs", "WatGodsCs", [] { return openWatHelpFrm(nullptr, 0); }},
        {"PrtHelpFrm", "PrtChitCs", "PrtGodsCs", [] { return openPrtHelpFrm(nullptr, 4); }},
        {"BdlHelpFrm", "BdlChitCs", "BdlGodsCs", [] { return openBdlHelpFrm(nullptr, 9); }}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.window);
        // Each case has its own pair of tables, so slip 5 is the single row in every lookup.
        slip(c.heads, 5);
        lines(c.lines, 5);
        // Becomes null if the lookup is destroyed, so the goods list step notices that before
        // touching its buttons.
        QPointer<QWidget> lookup;
        WindowDriver driver;
        driver.expect(c.window, onLoaded([&lookup](QWidget *w) {
            lookup = w;
            ASSERT_EQ(loadedGrid(w)->rowCount(), 1);
            // Clicked once this action is over, so the list it opens comes next.
            QTimer::singleShot(0, w, [w] {
                QTest::mouseClick(control<QPushButton>(w, "ZemF02Btn"), Qt::LeftButton);
            });
        }));
        driver.expect("GdsListFrm", [&lookup](QWidget *w) {
            QTableWidget *grid = control<QTableWidget>(w, "vaSpread1");
            EXPECT_TRUE(zemtest::waitUntil([grid] { return grid->rowCount() == 2; }));
            ASSERT_TRUE(lookup);
            EXPECT_FALSE(control<QPushButton>(lookup, "ZemExitBtn")->isEnabled());
            EXPECT_FALSE(control<QPushButton>(lookup, "ZemF02Btn")->isEnabled());
            QTest::mouseClick(control<QPushButton>(w, "ZemExitBtn"), Qt::LeftButton);
            // The click closes the list at once, without another round of events.
            EXPECT_FALSE(w->isVisible());
        });
        driver.expect(c.window, [](QWidget *w) {
            EXPECT_TRUE(w->isVisible());
            // The buttons that were greyed while the goods list was open have to work again, or
            // the mouse couldn't leave the lookup.
            EXPECT_TRUE(control<QPushButton>(w, "ZemF02Btn")->isEnabled());
            QTest::mouseClick(control<QPushButton>(w, "ZemExitBtn"), Qt::LeftButton);
        });
        EXPECT_FALSE(c.open().hasSlip());
        EXPECT_TRUE(driver.done());
        // The order proves that closing the list led back to the lookup and didn't close both.
        EXPECT_EQ(driver.seen(), QStringList({c.window, "GdsListFrm", c.window}));
    }
}

ZEM_DB_ENGINES(LookupWindows);

} // namespace
