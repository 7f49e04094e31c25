// Every window opened with a shop's data shows its texts whole on the till's screen: no grid
// cell or heading elided, no label clipped, no box showing the end of a name for its start,
// the window inside 1024x768; and each shows its caption inside itself with an edge around it.

#include "storedb.h"

#include "app/codelookup/launchers.h"
#include "app/common/choicefrm.h"
#include "app/common/datalabel.h"
#include "app/common/displaymsgfrm.h"
#include "app/common/passwordfrm.h"
#include "app/common/printonofffrm.h"
#include "app/common/printsufrm.h"
#include "app/common/ui.h"
#include "app/common/wholetext.h"
#include "app/common/yesnofrm.h"
#include "app/common/zemlistform.h"
#include "app/logonfrm.h"
#include "app/pcanyfrm.h"
#include "app/setup2frm.h"
#include "app/setupfrm.h"
#include "closing/windows/calccoinfrm.h"
#include "closing/windows/depositfrm.h"
#include "closing/windows/terminatefrm.h"
#include "foundation/runstate.h"
#include "foundation/settings.h"
#include "history/sliplookups/dlvseltfrm.h"
#include "history/sliplookups/gdslistfrm.h"
#include "history/sliplookups/lookupopeners.h"
#include "history/views/calculatefrm.h"
#include "history/views/calendarfrm.h"
#include "history/views/panchitfrm.h"
#include "history/views/pangodsfrm.h"
#include "history/views/panlistfrm.h"
#include "history/views/pantimefrm.h"
#include "history/views/temwaitfrm.h"
#include "app/prnviewfrm.h"
#include "cardwindows/dialogs/supyofrm.h"
#include "cardwindows/dialogs/tenderdialogs.h"
#include "cardwindows/exthelpfrm.h"
#include "masters/csteditfrm.h"
#include "masters/cstgodsfrm.h"
#include "masters/cstinstfrm.h"
#include "masters/cstpaddfrm.h"
#include "masters/gdseditfrm.h"
#include "masters/gdsinstfrm.h"
#include "masters/launchers.h"
#include "mainwin/sdimainfrm.h"
#include "payment/cashfrm.h"
#include "records/customers.h"
#include "records/traders.h"
#include "sale/saleslots.h"
#include "van/common/vantranrec.h"
#include "support/windowdriver.h"

#include <QApplication>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <functional>

using zemtest::control;
using zemtest::WindowDriver;

namespace {

// The texts a grid or label of the window cannot show whole, one line each.
QStringList cutTexts(QWidget *window, bool gridMayScroll)
{
    QStringList cut;
    const QRect screen(0, 0, zem::ui::ScreenWidth, zem::ui::ScreenHeight);
    if (!screen.contains(window->frameGeometry()))
        cut << QStringLiteral("window %1x%2 at %3,%4 leaves the screen")
                   .arg(window->width())
                   .arg(window->height())
                   .arg(window->x())
                   .arg(window->y());
    for (QTableView *grid : window->findChildren<QTableView *>()) {
        if (!grid->isVisibleTo(window))
            continue;
        const QString name = grid->objectName();
        QAbstractItemModel *model = grid->model();
        QStyle *style = grid->style();
        // As the style draws an item: the focus frame's margin and one pixel, either side.
        const int cellMargin
            = 2 * (style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1);
        const int gridLine = grid->showGrid() ? 1 : 0;
        const QHeaderView *header = grid->horizontalHeader();
        const int headingMargin = 2 * style->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
        if (!gridMayScroll && header->length() > grid->viewport()->width())
            cut << QStringLiteral("%1: columns %2 wide in %3")
                       .arg(name)
                       .arg(header->length())
                       .arg(grid->viewport()->width());
        for (int column = 0; column < model->columnCount(); ++column) {
            if (grid->isColumnHidden(column))
                continue;
            const int width = grid->columnWidth(column);
            const QString heading = model->headerData(column, Qt::Horizontal).toString();
            const int headingNeeds
                = QFontMetrics(header->font()).horizontalAdvance(heading) + headingMargin;
            if (headingNeeds > header->sectionSize(column))
                cut << QStringLiteral("%1 heading %2 \"%3\": %4 of %5")
                           .arg(name)
                           .arg(column + 1)
                           .arg(heading)
                           .arg(header->sectionSize(column))
                           .arg(headingNeeds);
            for (int row = 0; row < model->rowCount(); ++row) {
                const QModelIndex index = model->index(row, column);
                const QString text = index.data().toString();
                if (text.isEmpty())
                    continue;
                const QVariant font = index.data(Qt::FontRole);
                const QFontMetrics metrics(font.isValid() ? font.value<QFont>() : grid->font());
                const int needs = metrics.horizontalAdvance(text) + cellMargin;
                if (needs > width - gridLine)
                    cut << QStringLiteral("%1 row %2 column %3 \"%4\": %5 of %6")
                               .arg(name)
                               .arg(row + 1)
                               .arg(column + 1)
                               .arg(text)
                               .arg(width - gridLine)
                               .arg(needs);
            }
        }
    }
    for (QLabel *label : window->findChildren<QLabel *>()) {
        if (!label->isVisibleTo(window) || label->text().isEmpty()
            || Qt::mightBeRichText(label->text()))
            continue;
        const QRect room = label->contentsRect().adjusted(
            label->margin(), label->margin(), -label->margin(), -label->margin());
        // A wrapped label breaks its lines at its own width and needs their height.
        const int wrap = label->wordWrap() ? Qt::TextWordWrap : 0;
        // With a buddy, the '&' marks the shortcut's letter and is not drawn.
        const int mnemonic = label->buddy() ? Qt::TextShowMnemonic : 0;
        // A data label may draw its text narrower than its own font.
        const auto *data = dynamic_cast<const zem::ui::DataLabel *>(label);
        const QSize needs
            = QFontMetrics(data ? data->drawnFont() : label->font())
                  .boundingRect(QRect(0, 0, label->wordWrap() ? room.width() : 10000, 10000),
                      Qt::AlignLeft | Qt::AlignTop | Qt::TextExpandTabs | wrap | mnemonic,
                      label->text())
                  .size();
        // Placed as the label places it, and inside what its parents leave visible.
        const QRect text
            = QStyle::alignedRect(label->layoutDirection(), label->alignment(), needs, room);
        const QRegion hidden = QRegion(text).subtracted(label->visibleRegion());
        if (needs.width() > room.width() || needs.height() > room.height() || !hidden.isEmpty())
            cut << QStringLiteral("label %1 \"%2\": %3x%4 of %5x%6%7")
                       .arg(label->objectName(), label->text())
                       .arg(room.width())
                       .arg(room.height())
                       .arg(needs.width())
                       .arg(needs.height())
                       .arg(hidden.isEmpty() ? QString() : QStringLiteral(", partly hidden"));
    }
    // A box that shows a name shows it whole, in the font it is drawn with.
    for (QLineEdit *box : window->findChildren<QLineEdit *>()) {
        if (!box->isVisibleTo(window) || !box->isReadOnly() || box->text().isEmpty())
            continue;
        const int room = zem::ui::lineBoxRoom(box, box->font());
        const int needs = box->fontMetrics().horizontalAdvance(box->text());
        if (needs > room)
            cut << QStringLiteral("box %1 \"%2\": %3 of %4 (cursor at %5)")
                       .arg(box->objectName(), box->text())
                       .arg(room)
                       .arg(needs)
                       .arg(box->cursorPosition());
    }
    return cut;
}

void click(QWidget *window, const char *name)
{
    QTest::mouseClick(control<QPushButton>(window, name), Qt::LeftButton);
}

// Until the window's load panel is down and its grid holds the list.
void waitForList(QWidget *window)
{
    EXPECT_TRUE(zemtest::waitUntil([window] {
        auto *panel = window->findChild<QLabel *>(QStringLiteral("DataLoadLbl"));
        auto *grid = window->findChild<QTableView *>(QStringLiteral("vaSpread1"));
        return panel && panel->isHidden() && grid && grid->model()->rowCount() > 0
            && grid->model()->rowCount() != zem::ui::ZemListForm::DesignRows;
    })) << "no list in "
        << window->objectName().toStdString();
}

struct WindowCase
{
    const char *window; // its objectName
    std::function<void()> open; // opens it modally
    std::function<void(QWidget *)> fill; // brings up its data once it is open
    bool gridMayScroll; // a grid wider than the screen
};

// The history views show their list once the view button is pressed.
void viewDay(QWidget *window)
{
    click(window, "ZemViewBtn");
    waitForList(window);
}

// Opens a window that has no opener of its own.
template<class Window> std::function<void()> opened()
{
    return [] {
        Window window;
        window.exec();
    };
}

const QString Barcode = QStringLiteral("8801000000012");
const QString GoodsName = QStringLiteral("오뚜기 3분카레 약간매운맛");
const qint64 CustomerKey = 2500000123;
// A customer whose name is 30 bytes of Latin capitals, wider than 15 syllables.
const qint64 LatinCustomerKey = 2500000124;

// The cash-receipt window for a sale of the customer.
std::function<void()> cashReceiptOf(qint64 customer)
{
    return [customer] {
        giSetVanMoneyHab = Money::fromInt(12345600);
        gcVanMoneyCstKey = Money::fromInt(customer);
        (void)openMoneyFrm(nullptr);
        gcVanMoneyCstKey = Money();
    };
}

// The payment window for a sale of the customer (0: none).
std::function<void()> paymentOf(qint64 customer)
{
    return [customer] {
        gPanChitCs.Hab = Money::fromInt(12345600);
        gPanChitCs.Money = Money::fromInt(12345600);
        gPanChitCs.CstKey = Money::fromInt(customer);
        CashFrm window;
        window.exec();
        gPanChitCs.CstKey = Money();
    };
}

const WindowCase windowCases[] = {
    {"PanTimeFrm", [] { openPanTimeFrm(nullptr); }, viewDay, false},
    {"PanChitFrm", [] { openPanChitFrm(nullptr); }, viewDay, true},
    {"PanGodsFrm", [] { openPanGodsFrm(nullptr); }, viewDay, true},
    {"PanListFrm", [] { openPanListFrm(nullptr); }, viewDay, false},
    {"TemWaitFrm", [] { openTemWaitFrm(nullptr); }, viewDay, false},
    {"PanHelpFrm", [] { (void)openPanHelpFrm(nullptr, PanHelpOpening::Reprint); }, waitForList,
        true},
    {"GdsListFrm",
        [] {
            giPickKind = 1;
            gsPickDate = gsPanDay;
            giPickChtNo = 1;
            giPickPosNo = giSetPosNo;
            openGdsListFrm(nullptr);
        },
        waitForList, false},
    {"CstGodsFrm",
        [] {
            ASSERT_TRUE(LoadCstCode(Money::fromInt(CustomerKey), Money()));
            ShowCstGodsFrm(nullptr);
        },
        viewDay, true},
    {"CstPaddFrm",
        [] {
            ASSERT_TRUE(LoadCstCode(Money::fromInt(CustomerKey), Money()));
            gPanChitCs.Date = gsPanDay;
            gPanChitCs.ChtNo = 4;
            gPanChitCs.Hab = Money::fromInt(1234500);
            gPanChitCs.Money = Money::fromInt(234500);
            gPanChitCs.Card = Money::fromInt(1000000);
            ShowCstPaddFrm(nullptr);
        },
        {}, false},
    {"GdsHelpFrm",
        [] {
            gsGdsHelpWhere = {QStringLiteral("A.GcdNo<=?"), {99}};
            ShowGdsHelpFrm(nullptr);
        },
        waitForList, true},
    {"CstHelpFrm",
        [] {
            gsCstHelpWhere = {QStringLiteral("A.CcdNo>?"), {0}};
            ShowCstHelpFrm(nullptr);
        },
        waitForList, true},
    {"KeyListFrm", [] { ShowKeyListFrm(nullptr); }, waitForList, false},
    {"KeyPadFrm", [] { ShowKeyPadFrm(nullptr); }, {}, false},
    {"WatHelpFrm", [] { (void)openWatHelpFrm(nullptr, 0); }, waitForList, true},
    {"PrtHelpFrm", [] { (void)openPrtHelpFrm(nullptr, 4); }, waitForList, true},
    {"BdlHelpFrm", [] { (void)openBdlHelpFrm(nullptr, 9); }, waitForList, true},
    {"MnyHelpFrm", [] { (void)openMnyHelpFrm(nullptr); }, {}, true},
    {"DlvSeltFrm",
        [] {
            giPickKind = 1;
            gsPickDate = gsPanDay;
            giPickChtNo = 1;
            giPickPosNo = giSetPosNo;
            openDlvSeltFrm(nullptr);
        },
        waitForList, true},
    {"TerminateFrm", [] { openTerminateFrm(nullptr); }, viewDay, false},
    {"DepositFrm", [] { openDeposit(nullptr); }, {}, false},
    {"CalcCoinFrm", [] { openCalcCoin(nullptr); }, {}, false},
    {"CashFrm", paymentOf(0), {}, false},
    {"CashFrm", paymentOf(CustomerKey), {}, false},
    {"CashFrm", paymentOf(LatinCustomerKey), {}, false},
    {"GdsEditFrm", [] { ShowGdsEditFrm(nullptr); }, {}, false},
    {"GdsInstFrm", [] { ShowGdsInstFrm(nullptr); }, {}, false},
    {"CstEditFrm", [] { ShowCstEditFrm(nullptr); }, {}, false},
    {"CstInstFrm", [] { ShowCstInstFrm(nullptr); }, {}, false},
    {"GdsSelectFrm", [] { ShowGdsSelectFrm(nullptr); }, {}, false},
    {"GdsNewFrm",
        [] {
            ShowGdsNewFrm(nullptr, QStringLiteral("상품 선택"), QStringLiteral("8801000000012"), 2);
        },
        {}, false},
    {"LogOnFrm", opened<LogOnFrm>(), {}, false},
    {"SetupFrm", opened<SetupFrm>(), {}, false},
    {"Setup2Frm", opened<Setup2Frm>(), {}, false},
    {"PcAnyFrm", opened<PcAnyFrm>(), {}, false},
    {"PrintSuFrm", opened<PrintSuFrm>(), {}, false},
    {"PrintOnOffFrm", opened<PrintOnOffFrm>(), {}, false},
    {"YesNoFrm", [] { (void)askYesNo(nullptr, QStringLiteral("* 영수증을 출력할까요 ?")); }, {},
        false},
    {"PassWordFrm", [] { (void)askPassword(nullptr); }, {}, false},
    {"ChoiceFrm",
        [] {
            (void)askChoice(nullptr, QStringLiteral("* 출력할 영수증을 선택하세요 !"),
                {QStringLiteral("고객용 영수증"), QStringLiteral("가맹점용 영수증")});
        },
        {}, false},
    {"DisplayMsgFrm",
        [] {
            showMessageWindow(nullptr, QStringLiteral("알림"),
                QStringLiteral("* 전송되지 않은 판매가 3 건 있습니다 !"));
        },
        {}, false},
    {"CalendarFrm", [] { openCalendarFrm(nullptr); }, {}, false},
    {"CalculateFrm", [] { openCalculateFrm(nullptr); }, {}, false},
    {"GdsRepeateFrm",
        [] {
            gsGdsNewBarcode = QStringLiteral("2 : 8801000000012");
            giGdsRepLine = 1;
            gsGdsRepName = GoodsName;
            gsGdsRepKyg = QStringLiteral("200g");
            gcGdsRepDanga = Money::fromInt(1234500);
            ShowGdsRepeateFrm(nullptr);
        },
        {}, false},
    {"ExtHelpFrm", [] { (void)openExtHelpFrm(nullptr); }, {}, false},
    {"SupyoFrm", opened<SupyoFrm>(), {}, false},
    {"MoneyFrm", cashReceiptOf(CustomerKey), {}, false},
    {"MoneyFrm", cashReceiptOf(LatinCustomerKey), {}, false},
    {"PrnViewFrm", opened<PrnViewFrm>(), {}, false},
    // Qt's print dialog, by the customer history's button.
    {"PrintDlg",
        [] {
            CstGodsFrm history;
            history.show();
            click(&history, "PrtDlgCmd");
        },
        {}, false},
    {"MsgBox", [] { zem::ui::messageBox(nullptr, QStringLiteral("* 추가완료 !")); }, {}, false},
    {"InputBox",
        [] { (void)zem::ui::inputBox(nullptr, QStringLiteral("비밀번호"), QStringLiteral("확인"), true); },
        {}, false},
};

class WholeTexts : public StoreDbTest
{
protected:
    void SetUp() override
    {
        StoreDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // As the till runs: its font and the focus frames around the controls.
        qApp->setFont(zem::ui::tillFont());
        qApp->setStyleSheet(zem::ui::FocusStyleSheet);
        zemtest::setBusinessDay(2026, 3, 14, QStringLiteral("183000"));
        giSetPosNo = 1;
        LogPsnKey = Money::fromInt(11);
        gsJulBarcode1 = QStringLiteral("21");
        insertStaff(11, 7, QStringLiteral("김영희"));
        exec("Insert into LogOn (LogID, LogPsnKey) Values ('kim', 11)");
        exec("Insert into CstCode (CcdKey, CcdNo, CcdName, CcdJuso, CcdTel, CcdHp, CcdEMail) "
             "Values (?, ?, ?, ?, ?, ?, ?)",
            {CustomerKey, 100123, QStringLiteral("남궁가나다라마바사아자차카타파"),
                QStringLiteral("서울특별시 마포구 월드컵북로 123"), "02-1234-5678", "010-1234-5678",
                QStringLiteral("대한민국행복상회유통주식회사점")});
        exec("Insert into CstCode (CcdKey, CcdNo, CcdName, CcdBank) Values (?, ?, ?, ?)",
            {LatinCustomerKey, 100124, QString(30, QLatin1Char('W')),
                QStringLiteral("01012345678901234567")});
        exec("Insert into GdsCode (GcdKey, GcdNo, GcdName, GcdKyg, GcdBarcode, GcdMech, GcdMech2) "
             "Values (?, ?, ?, ?, ?, 1234500, 1199000)",
            {qint64(2400000012), 12, GoodsName, QStringLiteral("200g"), Barcode});
        // Slips of two hours of the day, in the millions, one of them a return.
        const struct
        {
            qint32 number;
            const char *time;
            qint64 amount;
        } slips[] = {{1, "091530", 1234500}, {2, "095959", 2345600}, {3, "142000", -1234500}};
        for (const auto &s : slips) {
            ChitHead head = slipHead(2026, 3, 14, s.number);
            head.PosNo = 1;
            head.PsnKey = Money::fromInt(11);
            head.CstKey = Money::fromInt(CustomerKey);
            head.Hab = head.Money = Money::fromInt(s.amount);
            head.WrtDate = head.Date;
            head.WrtTime = QString::fromLatin1(s.time);
            for (const char *table : {"PanChitCs", "WatChitCs", "PrtChitCs", "BdlChitCs"})
                insert(table, head);
            exec("Insert Into PanChit (PctYear, PctMon, PctDay, PctDate, PctChtNo, PctPosNo, "
                 "PctCstKey, PctHab, PctMoney, PctSss5, PctWrtDate, PctWrtTime, PctPsnKey) "
                 "Values (2026, 3, 14, '20260314', ?, 1, ?, ?, ?, 1, '20260314', ?, 11)",
                {s.number, CustomerKey, s.amount, s.amount, QString::fromLatin1(s.time)});
            ChitLine line = slipLine(head, 1, qint32(s.amount));
            line.GdsKey = Money::fromInt(2400000012);
            line.GdsBarcode = Barcode;
            line.GdsName = GoodsName;
            line.GdsKyg = QStringLiteral("200g");
            line.Su = Money::fromInt(12);
            line.Danga = Money::fromInt(102875);
            line.Hab = Money::fromInt(s.amount);
            for (const char *table : {"PanGodsCs", "WatGodsCs", "PrtGodsCs", "BdlGodsCs"})
                insert(table, line);
            exec("Insert Into PanGods (PcgYear, PcgMon, PcgDay, PcgDate, PcgChtNo, PcgSeqNo, "
                 "PcgGdsKey, PcgSu, PcgDanga, PcgGum) "
                 "Values (2026, 3, 14, '20260314', ?, 1, ?, 12, 102875, ?)",
                {s.number, qint64(2400000012), s.amount});
        }
        slipWithoutCustomer();
        // The day's earlier closing of the cashier.
        exec("Insert into TemDataCs (TemYear, TemMon, TemDay, TemDate, TemChtNo, TemPsnKey, "
             "TemStDate, TemStTime, TemWrtDate, TemWrtTime, TemHab) "
             "Values (2026, 3, 14, '20260314', 1, 11, '20260314', '090000', '20260314', "
             "'130000', 3580100)");
        exec("Insert into KeyCode (KeySel, KeyNo, KeyValue, KeyGcdKey) Values (?, 1, 0, ?)",
            {giSetKey, qint64(2400000012)});
    }
    // A slip without a customer, whose points are still to be added.
    void slipWithoutCustomer()
    {
        ChitHead head = slipHead(2026, 3, 14, 4);
        head.PosNo = 1;
        head.PsnKey = Money::fromInt(11);
        head.Hab = head.Card = Money::fromInt(1234500);
        head.WrtDate = head.Date;
        head.WrtTime = QStringLiteral("150000");
        insert("PanChitCs", head);
        exec("Insert Into PanChit (PctYear, PctMon, PctDay, PctDate, PctChtNo, PctPosNo, "
             "PctCstKey, PctHab, PctCard, PctSss5, PctWrtDate, PctWrtTime, PctPsnKey) "
             "Values (2026, 3, 14, '20260314', 4, 1, 0, 1234500, 1234500, 1, '20260314', "
             "'150000', 11)");
    }
    void TearDown() override
    {
        qApp->setStyleSheet(QString());
        StoreDbTest::TearDown();
    }
};

// Opens each window of the table in turn, runs the check once it is up and closes it.
void forEveryWindow(const std::function<void(const WindowCase &, QWidget *)> &check)
{
    for (const WindowCase &c : windowCases) {
        SCOPED_TRACE(c.window);
        WindowDriver driver;
        driver.expect(QString::fromLatin1(c.window), [&c, &check](QWidget *w) {
            check(c, w);
            if (auto *form = qobject_cast<zem::ui::ZemForm *>(w))
                form->Unload();
            else
                static_cast<QDialog *>(w)->reject();
        });
        c.open();
        EXPECT_TRUE(driver.done());
    }
}

TEST_P(WholeTexts, EveryWindowShowsItsTextsWhole)
{
    forEveryWindow([](const WindowCase &c, QWidget *w) {
        if (c.fill)
            c.fill(w);
        QCoreApplication::processEvents();
        zemtest::saveShot(w);
        const QStringList cut = cutTexts(w, c.gridMayScroll);
        EXPECT_TRUE(cut.isEmpty()) << cut.join(QLatin1Char('\n')).toStdString();
    });
}

// Every window shows its caption inside itself and an edge of its own around it: without a
// window manager nothing else tells what it is, nor where it ends over the window below.
TEST_P(WholeTexts, EveryWindowShowsItsCaptionAndEdge)
{
    forEveryWindow([](const WindowCase &, QWidget *w) {
        QCoreApplication::processEvents();
        zemtest::expectCaptionInside(w);
        zemtest::expectEdge(w);
    });
}

// A window opened over another leaves the caption of the one below readable: the slip's
// goods list over the sales-slip lookup, and a message over a window at the screen's top;
// one that covers the window below whole stays as it is.
TEST_P(WholeTexts, AWindowOverAnotherLeavesItsCaptionReadable)
{
    const auto leavesStrip = [](QWidget *over) {
        QWidget *below = over->parentWidget()->window();
        const auto *strip = below->findChild<QLabel *>(
            QStringLiteral("FormCaptionLbl"), Qt::FindDirectChildrenOnly);
        ASSERT_NE(strip, nullptr) << below->objectName().toStdString();
        const QRect stripAt(strip->mapToGlobal(QPoint(0, 0)), strip->size());
        EXPECT_FALSE(over->frameGeometry().intersects(stripAt))
            << over->objectName().toStdString() << " at " << over->y() << " over "
            << below->objectName().toStdString() << "'s caption down to " << stripAt.bottom();
        const QRect screen(0, 0, zem::ui::ScreenWidth, zem::ui::ScreenHeight);
        EXPECT_TRUE(screen.contains(over->frameGeometry()));
        zemtest::expectCaptionInside(below);
        zemtest::expectCaptionInside(over);
    };
    {
        WindowDriver driver;
        driver.expect(QStringLiteral("PanHelpFrm"), [](QWidget *w) {
            waitForList(w);
            // From the event loop: the goods list opens modally over the lookup.
            QTimer::singleShot(0, w, [w] { zemtest::pressKey(w, Qt::Key_F2); });
        });
        driver.expect(QStringLiteral("GdsListFrm"), [&leavesStrip](QWidget *w) {
            QCoreApplication::processEvents();
            leavesStrip(w);
            static_cast<zem::ui::ZemForm *>(w)->Unload();
        });
        driver.expect(QStringLiteral("PanHelpFrm"), [](QWidget *w) {
            static_cast<zem::ui::ZemForm *>(w)->Unload();
        });
        (void)openPanHelpFrm(nullptr, PanHelpOpening::Reprint);
        EXPECT_TRUE(driver.done());
    }
    {
        // A short window at the top of the screen, a message over it.
        zem::ui::ZemForm top("TopFrm", QStringLiteral("고객 점수 추가"));
        top.setGeometry(0, 0, 400, 60);
        top.show();
        WindowDriver driver;
        driver.expect(QStringLiteral("MsgBox"), [&leavesStrip](QWidget *w) {
            leavesStrip(w);
            static_cast<QDialog *>(w)->reject();
        });
        zem::ui::messageBox(&top, QStringLiteral("* 추가완료 !"));
        EXPECT_TRUE(driver.done());
    }
    {
        // One that covers the window below whole, the settings over the log-on, keeps its
        // place and size.
        zem::ui::ZemForm below("BelowFrm", QStringLiteral("로그온"));
        below.setGeometry(260, 200, 480, 300);
        below.show();
        zem::ui::ZemForm over("OverFrm", QStringLiteral("포스 설정 작업"), &below);
        over.setGeometry(0, 0, zem::ui::ScreenWidth, zem::ui::ScreenHeight - 40);
        over.show();
        QCoreApplication::processEvents();
        EXPECT_EQ(over.geometry(), QRect(0, 0, zem::ui::ScreenWidth, zem::ui::ScreenHeight - 40));
    }
    {
        // One opened over the sales window with its top on the menu bar moves under the bar:
        // the menu's text stays whole.
        QMainWindow below;
        below.setObjectName(QStringLiteral("SalesFrm"));
        below.menuBar()->addMenu(QStringLiteral("파일(&F)"));
        below.setGeometry(0, 0, zem::ui::ScreenWidth, zem::ui::ScreenHeight);
        below.show();
        QCoreApplication::processEvents();
        const QMenuBar *bar = below.menuBar();
        const QRect barAt(bar->mapToGlobal(QPoint(0, 0)), bar->size());
        // Placed by the opener, or centred by the dialog itself as the code lookups are (the
        // screen's width, not its height: the bar is not covered whole).
        const struct
        {
            const char *what;
            QRect placed; // null: the dialog's own place
        } cases[] = {{"placed on the bar", QRect(100, barAt.center().y(), 600, 500)},
            {"centred over the window", QRect()}};
        for (const auto &c : cases) {
            SCOPED_TRACE(c.what);
            zem::ui::ZemForm over("OverFrm", QStringLiteral("상품 코드 조회"), &below);
            if (c.placed.isNull())
                over.resize(zem::ui::ScreenWidth, zem::ui::ScreenHeight - 100);
            else
                over.setGeometry(c.placed);
            over.show();
            QCoreApplication::processEvents();
            EXPECT_FALSE(over.frameGeometry().intersects(barAt))
                << "window at " << over.y() << " over the menu bar down to " << barAt.bottom();
            EXPECT_TRUE(QRect(0, 0, zem::ui::ScreenWidth, zem::ui::ScreenHeight)
                            .contains(over.frameGeometry()));
        }
    }
}

// The sales window with the longest sale lines and customer its tables hold: goods names of
// 36 bytes (18 syllables, or 36 Latin capitals "W", wider still) beside the widest spec (20
// bytes, or 10 of "W"), quantity, price, amount and marks the columns are laid out for, the
// Latin name also above the entry boxes; a customer whose name, company (30 bytes each) and
// address (50 bytes) fill their columns, linked to a supplier of the longest name.
TEST_P(WholeTexts, TheSalesWindowShowsTheLongestSaleAndCustomerWhole)
{
    const QString goodsName = QStringLiteral("프리미엄유기농국산콩두부가득한맛김치");
    const QString spec = QStringLiteral("대용량가족형묶음포장");
    const QString latinName(36, QLatin1Char('W'));
    const QString latinSpec(10, QLatin1Char('W'));
    exec("Insert into TrsCode (TcdKey, TcdIO, TcdNo, TcdName) Values (?, 1, 7, ?)",
        {qint64(2600000007), QStringLiteral("대한민국농수산물도매유통센터점")});
    exec("Insert into CstCode (CcdKey, CcdNo, CcdName, CcdEMail, CcdJuso, CcdBarcode, CcdTel, "
         "CcdHp, CcdDegree, CcdSss5, CcdTrsKey, CcdPanme, CcdJumsu, CcdLpDate) "
         "Values (?, 9999999999, ?, ?, ?, '2700000000014', '0505-1234-5678', '010-1234-5678', "
         "0, 3, 2600000007, 999999999, 9999999, '20260314')",
        {qint64(2500000999), QStringLiteral("남궁가나다라마바사아자차카타파"),
            QStringLiteral("대한민국행복상회유통주식회사점"),
            QStringLiteral("서울특별시서대문구충정로가동한국빌딩칠층칠백일호실")});
    OnOffLineSel = 2; // the one database is the main one too
    giSetHandScaner = 1;
    SdiMainFrm window;
    {
        WindowDriver driver;
        driver.allow(QStringLiteral("DataRecSendFrm"));
        window.show();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(zemtest::waitUntil([&] {
            return window.activateState() >= 1 && QApplication::activeModalWidget() == nullptr;
        }));
        // The first tick, which starts the sale day, is over before the sale is filled in.
        window.finishActivation();
        QApplication::processEvents();
    }
    const struct
    {
        const char *barcode;
        const QString &name, &spec;
        qint64 quantity, price, amount, regular;
        const char *marks;
    } lines[] = {{"8801234567890", goodsName, spec, 999, 99999, 99899001, 100000, "NMX"},
        {"2112345678905", goodsName, spec, 9, 9999999, 89999991, 9999999, "ZMX"},
        {"8801234567906", latinName, latinSpec, 999, 9999999, 99999999, 9999999, "NMX"}};
    for (int i = 0; i < int(std::size(lines)); ++i) {
        const int slot = i + 1;
        gcLinGdsKey[slot] = Money::fromInt(2400000012);
        gsLinBarcode[slot] = QString::fromLatin1(lines[i].barcode);
        gsLinGdsName[slot] = lines[i].name;
        gsLinGdsKyg[slot] = lines[i].spec;
        gcLinSu[slot] = Money::fromInt(lines[i].quantity);
        gcLinDanga[slot] = Money::fromInt(lines[i].price);
        gcLinHab[slot] = Money::fromInt(lines[i].amount);
        gcLinGdsMech[slot] = Money::fromInt(lines[i].regular);
        gsLinBigo[slot] = QString::fromLatin1(lines[i].marks);
    }
    window.saleEntry().PanGridShowAll();
    window.PanGridDraw();
    window.CstSelect(Money::fromInt(2500000999), Money());
    // As ringing the goods up shows it above the entry boxes.
    auto *shownName = window.findChild<QLabel *>(QStringLiteral("GdsInfoNameLbl"));
    ASSERT_NE(shownName, nullptr);
    shownName->setText(latinName);
    QApplication::processEvents();
    zemtest::saveShot(&window);
    const QStringList cut = cutTexts(&window, false);
    EXPECT_TRUE(cut.isEmpty()) << cut.join(QLatin1Char('\n')).toStdString();
    // What was checked is there: the lines, the customer and the supplier.
    auto *grid = window.findChild<QTableWidget *>(QStringLiteral("vaSpread1"));
    ASSERT_NE(grid, nullptr);
    ASSERT_NE(grid->item(1, 7), nullptr);
    EXPECT_EQ(grid->item(0, 1)->text(), goodsName);
    EXPECT_EQ(grid->item(1, 7)->text(), u"ZMX");
    ASSERT_NE(grid->item(2, 2), nullptr);
    EXPECT_EQ(grid->item(2, 1)->text(), latinName);
    EXPECT_EQ(grid->item(2, 2)->text(), latinSpec);
    EXPECT_EQ(shownName->text(), latinName);
    EXPECT_EQ(window.findChild<QLabel *>(QStringLiteral("CstInfoJusoLbl"))->text(),
        u"서울특별시서대문구충정로가동한국빌딩칠층칠백일호실");
    EXPECT_EQ(window.findChild<QLabel *>(QStringLiteral("CstInfoBigoLbl"))->text(),
        u"보류 거래처연동");
    EXPECT_EQ(window.findChild<QLineEdit *>(QStringLiteral("ZemTrsNameTxt"))->text(),
        u"대한민국농수산물도매유통센터점");

    // A customer whose name and company are 30 Latin capitals, wider than 15 syllables.
    const QString latin(30, QLatin1Char('W'));
    exec("Insert into CstCode (CcdKey, CcdNo, CcdName, CcdEMail) Values (?, 9999999998, ?, ?)",
        {qint64(2500000998), latin, latin});
    window.CstSelect(Money::fromInt(2500000998), Money());
    QApplication::processEvents();
    zemtest::saveShot(&window);
    const QStringList latinCut = cutTexts(&window, false);
    EXPECT_TRUE(latinCut.isEmpty()) << latinCut.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(window.findChild<QLineEdit *>(QStringLiteral("ZemCstNameTxt"))->text(), latin);
    EXPECT_EQ(window.findChild<QLineEdit *>(QStringLiteral("ZemCstCompTxt"))->text(), latin);
    PanLineClear(0);
    ClearCstCode();
    ClearTrsCode();
    window.FileMenuExit_Click();
}

ZEM_DB_ENGINES(WholeTexts);

} // namespace
