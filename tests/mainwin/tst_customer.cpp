// The customer and supplier boxes, the lookup panel, the launchers and the customer display
// of the sales window.
#include "mainwintest.h"

#include "app/common/openers.h"
#include "entry/seeksearch.h"
#include "foundation/answerwatch.h"
#include "foundation/connections.h"
#include "foundation/runstate.h"
#include "foundation/settings.h"
#include "foundation/shopsettings.h"
#include "foundation/statements.h"
#include "mainwin/displaycstfrm.h"
#include "mainwin/sdimainfrm.h"
#include "payment/cashfrm.h"
#include "records/customers.h"
#include "records/masterrow.h"
#include "records/sentrecord.h"
#include "sale/slipchecks.h"
#include "sale/customerdisplay.h"
#include "sale/saleslots.h"
#include "sale/slipid.h"
#include "sale/snapshot.h"
#include "schema/createtables.h"
#include "store/chitwrite.h"
#include "store/heldstore.h"
#include "store/sliprecords.h"
#include "support/dbfixture.h"
#include "support/testsupport.h"
#include "support/vantest.h"
#include "support/windowdriver.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include <QTableWidget>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using mainwintest::won;
using zemtest::control;
using zemtest::WindowDriver;

namespace {

// The sales window after its start, on a shop with two customers.
class CustomerWindow : public mainwintest::SalesWindowTest
{
protected:
    void fillShop() override
    {
        for (const auto &[key, no, tel] :
            {std::tuple {501, 77, "010-1111-1234"}, std::tuple {502, 78, "010-2222-9999"}}) {
            CstCodeRec rec;
            rec.CcdKey = won(key);
            rec.CcdNo = won(no);
            rec.CcdName = QStringLiteral("김고객");
            rec.CcdTel = QString::fromLatin1(tel);
            rec.CcdJuso = QStringLiteral("서울시 중구 세종대로 1");
            ASSERT_TRUE(zem::insertRow(MainCn, QStringLiteral("CstCode"), rec));
        }
    }

    QLineEdit *box(const char *name) { return control<QLineEdit>(window.get(), name); }
    QString labelText(const char *name) { return control<QLabel>(window.get(), name)->text(); }
    void openPanel(qint32 mode)
    {
        giLookupMode = mode;
        window->SeekPanelOpen();
    }
    void search(const QString &text)
    {
        box("CdeSeekTxt")->setText(text);
        window->CdeSeekTxt_KeyDown(Qt::Key_Return);
    }
    // One line of two 라면 at 1,000 won on slot 1 of a slip of 2024-03-15.
    template<class Head, class Line> static void ramenSlip(Head &head, Line &line)
    {
        head.Year = 2024;
        head.Mon = 3;
        head.Day = 15;
        head.Date = QStringLiteral("20240315");
        zem::stampLine(line, head, 1);
        line.GdsKey = won(101);
        line.GdsBarcode = QStringLiteral("8801234567893");
        line.GdsName = QStringLiteral("라면");
        line.Su = won(2);
        line.Danga = won(1000);
        line.Hab = won(2000);
    }
    // That slip held by the next checkout, with its shared copy: its POS and number.
    static std::pair<qint32, qint32> otherCheckoutsHeldSlip()
    {
        WatChitCsClear();
        WatGodsCsClear();
        ramenSlip(gWatChitCs, gWatGodsCs[1]);
        gWatChitCs.PosNo = giSetPosNo + 1;
        bool shared = false;
        EXPECT_TRUE(zem::storeHeldSlip(true, &shared));
        EXPECT_TRUE(shared);
        return {gWatChitCs.PosNo, gWatChitCs.ChtNo};
    }
    // The recall of that shared held slip stops with the network message; nothing is rung up.
    void recallRefused(qint32 pos, qint32 number)
    {
        WindowDriver driver;
        driver.expect(QStringLiteral("MsgBox"), [](QWidget *w) {
            EXPECT_EQ(static_cast<QMessageBox *>(w)->text(), u"* 네트워크 오류발생으로 작업취소 !");
            zemtest::pressKey(w, Qt::Key_Return);
        });
        EXPECT_FALSE(window->ChtLoadWaitAll(QStringLiteral("20240315"), pos, number));
        EXPECT_TRUE(driver.done());
        EXPECT_EQ(PanLineCount(), 0);
    }
    static qint32 takenMark(qint32 pos, qint32 number)
    {
        QSqlQuery row = zemtest::runSql(MainCn,
            QStringLiteral("Select WctSss9 From TemChit Where WctPosNo=? And WctChtNo=?"),
            {pos, number});
        return row.next() ? row.value(0).toInt() : -1;
    }
};

TEST_P(CustomerWindow, NumberBoxAttachesDetachesAndRestores)
{
    QLineEdit *number = box("ZemCstNoTxt");
    number->setFocus();
    window->ZemCstNoTxt_GotFocus();
    EXPECT_TRUE(window->ZemCstNoTxt_KeyPress(QLatin1Char('a'))); // swallowed
    EXPECT_FALSE(window->ZemCstNoTxt_KeyPress(QLatin1Char('7')));
    number->setText(QStringLiteral("77"));
    window->ZemCstNoTxt_KeyDown(Qt::Key_Return);
    window->ZemCstNoTxt_LostFocus();
    EXPECT_EQ(gCstCode.CcdKey, won(501));
    EXPECT_EQ(labelText("CstInfoNameLbl"), u"김고객");
    EXPECT_EQ(box("ZemCstNameTxt")->text(), u"김고객");
    EXPECT_EQ(logs(101), QStringList {QStringLiteral("고객|77:김고객")});

    // Esc after editing: the old number is shown again and the customer stays.
    window->ZemCstNoTxt_GotFocus();
    number->setText(QStringLiteral("78"));
    window->ZemCstNoTxt_KeyDown(Qt::Key_Escape);
    window->ZemCstNoTxt_LostFocus();
    EXPECT_EQ(number->text(), u"77");
    EXPECT_EQ(gCstCode.CcdKey, won(501));

    // 0 with Enter detaches and logs the removal once.
    window->ZemCstNoTxt_GotFocus();
    number->setText(QStringLiteral("0"));
    window->ZemCstNoTxt_KeyDown(Qt::Key_Return);
    window->ZemCstNoTxt_LostFocus();
    EXPECT_EQ(gCstCode.CcdKey, Money());
    EXPECT_TRUE(labelText("CstInfoNameLbl").isEmpty());
    EXPECT_EQ(logs(101).last(), u"고객삭제|");
    EXPECT_EQ(logs(101).size(), 2);
}

TEST_P(CustomerWindow, PanelSearchAttachesTheChosenCustomer)
{
    zem::windowOpeners().CstHelpFrm = [](QWidget *) {
        // The lookup lists what the panel's condition finds and answers the first.
        const QList<Money> keys = zem::seekKeys(zem::SeekTable::Customer, gsCstHelpWhere, 10);
        gcCstHelpKey = keys.value(0);
    };
    openPanel(zem::SeekCustomer);
    EXPECT_FALSE(control<QWidget>(window.get(), "CdeSeekFme")->isHidden());
    EXPECT_EQ(labelText("CdeTitleLbl"), u"고객 검색 작업");
    search(QStringLiteral("-1234"));
    EXPECT_EQ(gCstCode.CcdKey, won(501));
    EXPECT_TRUE(control<QWidget>(window.get(), "CdeSeekFme")->isHidden());
}

// Esc in a lookup window the panel opened closes only that window: the panel stays open
// with its text and the search box has the focus; Esc there then closes the panel.
TEST_P(CustomerWindow, EscInThePanelsLookupLeavesThePanelOpen)
{
    struct Case
    {
        Qt::Key command; // on the barcode box: opens the panel
        qint32 mode;
        Qt::Key lookupKey; // in the search box
        const char *lookup;
    };
    const Case cases[] = {{Qt::Key_F2, zem::SeekCustomer, Qt::Key_F1, "CstHelpFrm"},
        {Qt::Key_F1, zem::SeekGoods, Qt::Key_F1, "GdsHelpFrm"},
        {Qt::Key_End, zem::SeekLoad, Qt::Key_F1, "PanHelpFrm"},
        {Qt::Key_End, zem::SeekLoad, Qt::Key_F2, "BdlHelpFrm"}};
    auto *barcode = box("ZemBarcodeTxt");
    auto *seek = box("CdeSeekTxt");
    auto *panel = control<QWidget>(window.get(), "CdeSeekFme");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.lookup);
        ASSERT_EQ(window->focusWidget(), barcode);
        QTest::keyClick(barcode, c.command);
        ASSERT_EQ(giLookupMode, c.mode);
        ASSERT_TRUE(panel->isVisible());
        ASSERT_EQ(window->focusWidget(), seek);
        QTest::keyClicks(seek, QStringLiteral("12"));
        WindowDriver driver;
        // Esc in a code lookup's search box goes to its exit button first.
        driver.expect(QString::fromLatin1(c.lookup), [](QWidget *w) {
            for (int press = 0; press < 2 && w->isVisible(); ++press)
                zemtest::pressKey(w, Qt::Key_Escape);
        });
        QTest::keyClick(seek, c.lookupKey);
        EXPECT_TRUE(driver.done());
        EXPECT_TRUE(panel->isVisible());
        EXPECT_EQ(window->focusWidget(), seek);
        EXPECT_EQ(seek->text(), u"12");
        EXPECT_EQ(giLookupMode, c.mode);
        QTest::keyClick(seek, Qt::Key_Escape);
        EXPECT_FALSE(panel->isVisible());
        EXPECT_EQ(window->focusWidget(), barcode);
    }
}

TEST_P(CustomerWindow, CustomerDeletedMeanwhileIsNotAttached)
{
    window->CstSelect(won(502), Money());
    zem::windowOpeners().CstHelpFrm = [](QWidget *) {
        gcCstHelpKey = won(501);
        // Another checkout deletes the customer before the answer is taken.
        zemtest::runSql(MainCn, QStringLiteral("Delete From CstCode Where CcdKey=501"));
    };
    WindowDriver driver;
    driver.expect(QStringLiteral("MsgBox"), [](QWidget *w) {
        EXPECT_EQ(static_cast<QMessageBox *>(w)->text(), u"* 선택한 고객이 삭제되었습니다 !");
        zemtest::pressKey(w, Qt::Key_Return);
    });
    openPanel(zem::SeekCustomer);
    search(QStringLiteral("1234"));
    EXPECT_TRUE(driver.done());
    EXPECT_EQ(gCstCode.CcdKey, won(502));
}

TEST_P(CustomerWindow, HeldSlipTypedInModeFourComesBack)
{
    WatChitCsClear();
    WatGodsCsClear();
    ramenSlip(gWatChitCs, gWatGodsCs[1]);
    ASSERT_TRUE(zem::storeHeldSlip(false));
    const qint32 number = gWatChitCs.ChtNo;

    openPanel(zem::SeekLoad);
    EXPECT_FALSE(control<QWidget>(window.get(), "CdeSeek2Fme")->isHidden());
    EXPECT_TRUE(control<QRadioButton>(window.get(), "ChtSelt1Opt")->isChecked());
    window->CdeSeekTxt_KeyDown(Qt::Key_F10);
    EXPECT_TRUE(control<QRadioButton>(window.get(), "ChtSelt2Opt")->isChecked());

    // Wrong numbers: the text goes, the panel stays.
    search(QStringLiteral("2403-12"));
    EXPECT_EQ(labelText("CdeMsg2Lbl"), u"? 전표번호 오류");
    EXPECT_TRUE(box("CdeSeekTxt")->text().isEmpty());
    search(QStringLiteral("2403150700013"));
    EXPECT_EQ(labelText("CdeMsg2Lbl"), u"? 전표[B13] 검색오류 - 다른계산대출력용지");
    search(QStringLiteral("240315-%1").arg(number + 1));
    EXPECT_EQ(labelText("CdeMsg2Lbl"), u"? 대기전표 검색오류");
    EXPECT_FALSE(box("CdeSeekTxt")->text().isEmpty());

    search(QStringLiteral("240315-%1").arg(number));
    EXPECT_EQ(gsLinGdsName[1], u"라면");
    EXPECT_EQ(control<QTableWidget>(window.get(), "vaSpread1")->item(0, 1)->text(), u"라면");
    EXPECT_EQ(logs(5).size(), 1);
    EXPECT_TRUE(logs(5).first().startsWith(u"대기복원|"));
    EXPECT_TRUE(control<QWidget>(window.get(), "CdeSeekFme")->isHidden());
    // Remembered as taken back, so that selling it takes it out of the held list.
    EXPECT_EQ(labelText("WdpDateLbl"), u"20240315");
    EXPECT_EQ(labelText("WdpChtNoLbl"), QString::number(number));
}

// A held slip of another checkout taken from the list of every checkout stays marked
// taken there while its sale is on screen and once it is sold; a sale emptied unsold
// gives it back.
TEST_P(CustomerWindow, SharedHeldSlipIsTakenUntilItsSaleIsDropped)
{
    const auto [pos, number] = otherCheckoutsHeldSlip();
    const auto state = [pos, number] { return takenMark(pos, number); };

    ASSERT_TRUE(window->ChtLoadWaitAll(QStringLiteral("20240315"), pos, number));
    EXPECT_EQ(PanLineCount(), 1);
    EXPECT_EQ(state(), 1);
    PanLineClear(0);
    window->WatMarkClearIfEmpty();
    EXPECT_EQ(state(), 0);

    ASSERT_TRUE(window->ChtLoadWaitAll(QStringLiteral("20240315"), pos, number));
    PanLineClear(0);
    window->WatMarkDelete(); // as after its payment
    window->WatMarkClear();
    EXPECT_EQ(state(), 1);
}

// The slip's lines cannot be read: the recall stops with a message instead of going on
// as a sale without them, and the slip is open again for every checkout.
TEST_P(CustomerWindow, SharedHeldSlipWhoseLinesCannotBeReadIsNotRecalled)
{
    if (MainCn.driverName() == QLatin1String("QPSQL"))
        GTEST_SKIP() << "the shared lines table is not dropped under the open main connection";
    const auto [pos, number] = otherCheckoutsHeldSlip();
    zemtest::runSql(MainCn, QStringLiteral("Drop Table TemGods"));
    recallRefused(pos, number);
    EXPECT_EQ(takenMark(pos, number), 0) << "the slip is not left taken";
}

// The list of every checkout was read on-line; the main database drops before the slip is
// taken back. Its shared copy is the main database's own: the recall is refused with the
// cause, and nothing is asked of the local database in its place.
TEST_P(CustomerWindow, SharedHeldSlipIsNotReadFromTheLocalDatabaseOnceMainDrops)
{
    const auto [pos, number] = otherCheckoutsHeldSlip();
    // The clock's switch: the main connection closed and opened again on the local database.
    zem::unwatchAnswers(MainCn);
    zem::forgetStatements(MainCn);
    MainCn.close();
    MainCn = QSqlDatabase();
    OnOffLineSel = 2;
    ASSERT_EQ(DbOpen(0, 1), 0);
    ASSERT_TRUE(zem::mainSharesLocal());
    const zemtest::Warnings warnings;
    recallRefused(pos, number);
    for (const QString &line : zemtest::Warnings::caught())
        EXPECT_FALSE(line.contains(QStringLiteral("statement refused"))) << line.toStdString();
}

TEST_P(CustomerWindow, LaunchersWithoutTheirWindowLogAndShowNothing)
{
    // Every launcher's window is wired; one taken out shows how a missing one behaves.
    const zem::WindowOpeners &o = zem::windowOpeners();
    const std::pair<const char *, bool> wired[]
        = {{"PanHelpFrm", bool(o.PanHelpFrm)}, {"WatHelpFrm", bool(o.WatHelpFrm)},
            {"MoneyFrm", bool(o.MoneyFrm)}, {"SupyoFrm", bool(o.SupyoFrm)},
            {"TerminateFrm", bool(o.TerminateFrm)}, {"PanListFrm", bool(o.PanListFrm)},
            {"CalendarFrm", bool(o.CalendarFrm)}, {"DlvSeltFrm", bool(o.DlvSeltFrm)}};
    for (const auto &[name, present] : wired)
        EXPECT_TRUE(present) << name;
    zem::windowOpeners().PanHelpFrm = {};
    window->ShowPanHelpFrm();
    EXPECT_TRUE(logs(901).contains(u"미지원|PanHelpFrm not available"));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    // A report menu is refused while the sale has lines.
    gsLinBarcode[1] = QStringLiteral("8801234567893");
    WindowDriver driver;
    driver.expect(QStringLiteral("MsgBox"), [](QWidget *w) {
        EXPECT_EQ(static_cast<QMessageBox *>(w)->text(), u"* 계산중에는 조회작업이 불가능합니다 !");
        zemtest::pressKey(w, Qt::Key_Return);
    });
    window->findChild<QAction *>(QStringLiteral("WorkMenuPanList"))->trigger();
    EXPECT_TRUE(driver.done());
    EXPECT_EQ(logs(901).filter(u"PanListFrm").size(), 0);
}

TEST_P(CustomerWindow, CustomerDisplayMirrorsTheSaleAndMasks)
{
    // One screen: the customer's display would lie over the sales window, so none comes.
    giSetDisp = 5;
    window->DisplayCstStart();
    EXPECT_EQ(window->displayCstFrm(), nullptr);
    EXPECT_EQ(giDisplayCstOn, 0);
    for (QWidget *shown : QApplication::topLevelWidgets())
        EXPECT_FALSE(shown->objectName() == u"DisplayCstFrm" && shown->isVisible());

    // On the second screen it takes the top-left 80 % by 75 %.
    EXPECT_EQ(DisplayCstFrm::placeOn(QRect(1920, 0, 1280, 1024)), QRect(1920, 0, 1024, 768));
    EXPECT_EQ(DisplayCstFrm::placeOn(QRect(0, 768, 1366, 768)), QRect(0, 768, 1092, 576));

    // The display itself, as the second screen shows it.
    auto owned = std::make_unique<DisplayCstFrm>();
    DisplayCstFrm *display = owned.get();
    window->CstSelect(won(501), Money());
    gsLinBarcode[1] = QStringLiteral("8801234567893");
    gsLinGdsName[1] = QStringLiteral("라면");
    gcLinSu[1] = won(2);
    gcLinDanga[1] = won(1000);
    gcLinHab[1] = won(2000);
    window->Timer1_Timer();
    PosCstDisplayNot = 0;
    display->Timer1_Timer();
    auto *grid = control<QTableWidget>(display, "vaSpread1");
    EXPECT_EQ(grid->item(0, 1)->text(), u"라면");
    EXPECT_EQ(grid->item(0, 3)->text(), u"2");
    EXPECT_EQ(grid->item(0, 5)->text(), u"2,000");
    EXPECT_TRUE(grid->item(0, 6)->text().isEmpty());
    EXPECT_EQ(control<QLabel>(display, "CstInfoNameLbl")->text(), u"김고객");
    EXPECT_EQ(control<QLabel>(display, "CstInfoTele1Lbl")->text(), u"010-1111-1234");

    PosCstDisplayNot = 1;
    display->Timer1_Timer();
    EXPECT_EQ(
        control<QLabel>(display, "CstInfoNameLbl")->text(), MaskText(QStringLiteral("김고객"), 0));
    EXPECT_EQ(control<QLabel>(display, "CstInfoJusoLbl")->text(),
        MaskText(QStringLiteral("서울시 중구 세종대로 1"), 1));
    EXPECT_EQ(control<QLabel>(display, "CstInfoTele1Lbl")->text(),
        MaskText(QStringLiteral("010-1111-1234"), 2));
    EXPECT_EQ(control<QLabel>(display, "CstInfoNoLbl")->text(), u"77");
    PosCstDisplayNot = 0;

    // The signature prompt shows only with the payment panel.
    SignAsk = 1;
    display->Timer1_Timer();
    EXPECT_EQ(SignShown, 0);
    DspPayShow = 1;
    DspPayHab = QStringLiteral("12,000");
    DspPaySend = QStringLiteral("3,000");
    display->Timer1_Timer();
    EXPECT_EQ(SignShown, 1);
    auto *panel = control<QWidget>(display, "DispCashPnl");
    EXPECT_FALSE(panel->isHidden());
    display->show();
    QCoreApplication::processEvents();
    zemtest::saveShot(display);
    EXPECT_LE(display->minimumSizeHint().height(), 768) << "the panel grows the window";
    // The customer reads each amount by the payment window's caption beside it.
    for (const auto &[box, caption] :
        {std::pair {"ZemHabTxt", u"합계금액"}, std::pair {"ZemSendTxt", u"거스름돈"}}) {
        auto *amount = control<QLineEdit>(panel, box);
        EXPECT_EQ(amount->parentWidget(), panel);
        QLabel *beside = nullptr;
        for (auto *candidate : panel->findChildren<QLabel *>()) {
            if (candidate->text() == caption)
                beside = candidate;
        }
        ASSERT_NE(beside, nullptr) << box;
        EXPECT_TRUE(beside->isVisible()) << box;
        EXPECT_LT(qAbs(beside->geometry().center().y() - amount->geometry().center().y()), 8)
            << box;
        EXPECT_LT(beside->geometry().right(), amount->geometry().left()) << box;
    }
    EXPECT_EQ(control<QLineEdit>(panel, "ZemHabTxt")->text(), u"12,000");
    // The panel and the prompt lie over the sale lines, never over the customer's details.
    const auto onDisplay
        = [display](QWidget *w) { return QRect(w->mapTo(display, QPoint(0, 0)), w->size()); };
    for (const char *name : {"CstInfoNameLbl", "CstInfoJumsuLbl"}) {
        const QRect details = onDisplay(control<QLabel>(display, name));
        EXPECT_FALSE(onDisplay(panel).intersects(details)) << name;
        EXPECT_FALSE(onDisplay(control<QLabel>(display, "SignPleaseLbl")).intersects(details))
            << name;
    }
    display->hide();
    DspPayShow = 0;
    SignAsk = 0;
    giSetDisp = 0;
}

// The sale snapshot a checkout logs on the main database at its completion; a sale the send
// renumbered is logged under its number there (loggedAs).
void logSale(const QString &date, qint32 chtNo, qint64 total, qint32 returnedNo = 0,
    qint32 returnedDate = 0, qint32 loggedAs = 0)
{
    ChitHead head;
    auto lines = std::make_unique<ChitLines>();
    head.Year = date.mid(0, 4).toInt();
    head.Mon = date.mid(4, 2).toInt();
    head.Day = date.mid(6, 2).toInt();
    head.Date = date;
    head.ChtNo = chtNo;
    head.Hab = won(total);
    head.Sss6 = returnedNo;
    head.Sss7 = returnedDate;
    (*lines)[1].GdsKey = won(101);
    (*lines)[1].SeqNo = 1;
    (*lines)[1].Su = won(total < 0 ? -1 : 1);
    (*lines)[1].Danga = won(total < 0 ? -total : total);
    (*lines)[1].Hab = won(total);
    zemtest::runSql(MainCn,
        QStringLiteral("Insert Into PosLogs (PlgYear, PlgMon, PlgDay, PlgDate, PlgChtNo, PlgTime, "
                       "PlgNo, PlgSeq, PlgPosNo, PlgPsnKey, PlgSel, PlgText1, PlgText2, PlgText3, "
                       "PlgSetDate, PlgSss1) Values (?, ?, ?, ?, ?, '101010', 0, 1, ?, 0, 9, '', "
                       "'계산완결', ?, '', 1)"),
        {head.Year, head.Mon, head.Day, date, loggedAs != 0 ? loggedAs : chtNo, giSetPosNo,
            zem::saleText(head, *lines)});
}

TEST_P(CustomerWindow, SaleFromTheLogIsReturnedOnlyOnce)
{
    int returns = 0;
    zem::windowOpeners().PanCalcReturn = [&](QWidget *) { ++returns; };
    logSale(QStringLiteral("20240310"), 12, 1000);
    openPanel(zem::SeekReturn);
    search(QStringLiteral("240310-12"));
    EXPECT_EQ(returns, 1);
    EXPECT_EQ(gPanChitCs.Hab, won(1000));

    // Its return reached the main database: the logged sale is refused.
    logSale(QStringLiteral("20240311"), 30, -1000, 12, 20240310);
    openPanel(zem::SeekReturn);
    search(QStringLiteral("240310-12"));
    EXPECT_EQ(returns, 1);
    EXPECT_EQ(labelText("CdeMsg2Lbl"), u"? 반품된 전표 - 반품불가");
    EXPECT_FALSE(control<QWidget>(window.get(), "CdeSeekFme")->isHidden());
    search(QStringLiteral("240310-13"));
    EXPECT_EQ(labelText("CdeMsg2Lbl"), u"? 판매전표 검색오류");
}

// Points for a receipt of this till, sought by the number the receipt shows: a sale the send
// renumbered on the main database (its log row and slip stand under the new number there,
// another of this till's sales under its old one) is found as itself; a sale that has not
// reached the main database yet is named so.
TEST_P(CustomerWindow, PointsSeekFindsTheSaleByItsReceiptsNumber)
{
    ASSERT_TRUE(zem::ensureSentRecord());
    const QString date = QStringLiteral("20240315");
    // Sale 100 of this till stands as 101 on the main database; its sale 101 is not there.
    const qint32 renumbered = 100;
    const qint32 onMain = 101;
    const qint32 unsent = 101;
    zemtest::runSql(PosCn,
        QStringLiteral("Insert Into SlipIdCs (SidYear, SidMon, SidDay, SidChtNo, SidId, SidMainNo) "
                       "Values (2024, 3, 15, ?, 'a0000000000000000000000000000001', ?), "
                       "(2024, 3, 15, ?, 'a0000000000000000000000000000002', 0)"),
        {renumbered, onMain, unsent});
    zemtest::runSql(MainCn,
        QStringLiteral("Insert Into PanChit (PctYear, PctMon, PctDay, PctDate, PctChtNo, PctPosNo, "
                       "PctPsnKey, PctHab, PctCstKey) Values (2024, 3, 15, ?, ?, ?, 0, 3000, 0)"),
        {date, onMain, giSetPosNo});
    logSale(date, renumbered, 3000, 0, 0, onMain);

    QList<std::pair<zem::PointsSlip, Money>> credited;
    zem::windowOpeners().CstPaddFrm = [&](QWidget *) {
        credited.append({PanChitNoCstExists(gPanChitCs.Date, gPanChitCs.ChtNo), gPanChitCs.Hab});
    };
    gCstCode.CcdKey = won(501);
    openPanel(zem::SeekPoints);
    search(QStringLiteral("240315-%1").arg(renumbered));
    ASSERT_EQ(credited.size(), 1) << labelText("CdeMsg2Lbl").toStdString();
    EXPECT_EQ(credited[0].first, zem::PointsSlip::Open) << "to be credited";
    EXPECT_EQ(credited[0].second, won(3000));

    openPanel(zem::SeekPoints);
    search(QStringLiteral("240315-%1").arg(unsent));
    EXPECT_EQ(credited.size(), 1);
    EXPECT_EQ(labelText("CdeMsg2Lbl"), u"? 메인 DB 미전송 전표 - 점수추가불가");
}

TEST_P(CustomerWindow, SaleSlipByItsReceiptIdentifier)
{
    PanChitCsClear();
    PanGodsCsClear();
    gPanChitCs.ChtNo = 12;
    gPanChitCs.Hab = won(2000);
    gPanChitCs.CstKey = won(502);
    ramenSlip(gPanChitCs, gPanGodsCs[1]);
    ASSERT_TRUE(DbPanChitInsert(0) && DbPanGodsInsert(0));
    const qint32 number = gPanChitCs.ChtNo;

    openPanel(zem::SeekLoad);
    search(SaleSlipId(QStringLiteral("20240315"), number, won(2000)));
    EXPECT_EQ(gsLinGdsName[1], u"라면");
    EXPECT_EQ(gcLinSu[1], won(2));
    EXPECT_EQ(gCstCode.CcdKey, won(502));
    EXPECT_EQ(box("ZemCstNoTxt")->text(), u"78");
    EXPECT_EQ(logs(110).size(), 1);
    EXPECT_TRUE(logs(110).first().startsWith(u"판매복원|"));
    EXPECT_EQ(logs(904).first(), QStringLiteral("로드판매|판매전표:20240315-%1").arg(number));

    // With lines on screen nothing is replaced.
    WindowDriver driver;
    driver.expect(
        QStringLiteral("MsgBox"), [](QWidget *w) { zemtest::pressKey(w, Qt::Key_Return); });
    openPanel(zem::SeekLoad);
    search(QString::number(number));
    EXPECT_TRUE(driver.done());
    EXPECT_EQ(logs(904).size(), 1);
    EXPECT_EQ(logs(110).size(), 1);
}

TEST_P(CustomerWindow, SupplierPriceBoxAppliesOnlyThroughTheGrid)
{
    giSetTrsSel = 1;
    giSetTrsPrs = 0;
    window->TrsInfoShow();
    window->ZemTrsHelpLbl_Click();
    EXPECT_FALSE(control<QWidget>(window.get(), "TrsInfoGbx")->isHidden());
    window->TrsPrsSeltBtn_Click();
    ASSERT_FALSE(control<QWidget>(window.get(), "ZemTrsPriceGbx")->isHidden());
    EXPECT_TRUE(control<QRadioButton>(window.get(), "TrsSel1Opt")->isChecked());
    control<QRadioButton>(window.get(), "TrsPrsSelect4Opt")->setChecked(true);
    // Closed through the label: the choice is dropped.
    window->ZemTrsHelpLbl_Click();
    EXPECT_TRUE(control<QWidget>(window.get(), "ZemTrsPriceGbx")->isHidden());
    EXPECT_EQ(giTrsPrsNow, 0);
    EXPECT_TRUE(logs(902).filter(u"설정|").isEmpty());

    window->ZemTrsHelpLbl_Click();
    window->TrsPrsSeltBtn_Click();
    control<QRadioButton>(window.get(), "TrsPrsSelect4Opt")->setChecked(true);
    control<QRadioButton>(window.get(), "TrsPrs2Opt")->setChecked(true);
    window->vaSpread1_GotFocus();
    EXPECT_EQ(giTrsPrsNow, 4);
    EXPECT_EQ(giSetTrsPrs, 2);
    EXPECT_TRUE(control<QWidget>(window.get(), "TrsInfoGbx")->isHidden());
    EXPECT_EQ(labelText("TrsPrsSelt2Lbl"), u"특판가#B");
    EXPECT_EQ(logs(902).filter(u"설정|거래처가격").size(), 1);
    giSetTrsSel = 0;
    giSetTrsPrs = 0;
    giTrsPrsNow = 0;
}

TEST_P(CustomerWindow, HeldMarkerDeletesTheRecalledHeldSlip)
{
    window->WatMarkDelete(); // no marker: nothing
    EXPECT_TRUE(logs(11).isEmpty());
    window->WatMarkSet(QStringLiteral("20240315"), 4);
    EXPECT_EQ(labelText("WdpChtNoLbl"), u"4");
    gsLinBarcode[1] = QStringLiteral("8801234567893");
    window->WatMarkClearIfEmpty();
    EXPECT_EQ(labelText("WdpDateLbl"), u"20240315");
    window->WatMarkDelete();
    EXPECT_EQ(logs(11), QStringList {QStringLiteral("대기삭제|대기삭제(자동)")});
    PanLineClear(0);
    window->WatMarkClearIfEmpty();
    EXPECT_TRUE(labelText("WdpDateLbl").isEmpty());

    // Off-line the maintenance buttons and the code receive do nothing.
    OnOffLineSel = 2;
    window->CstInsBtn_Click();
    window->WorkMenuCodeReceive_Click();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    OnOffLineSel = 1;
}

// A customer's name and address far longer than their place: neither the sales window, the
// customer's display nor the payment window grows past the screen.
TEST_P(CustomerWindow, LongCustomerNameKeepsTheWindowsOnTheScreen)
{
    // PostgreSQL holds texts of the columns' lengths, still wider than their places.
    const bool sqlite = GetParam() == zemtest::MainEngine::SQLite;
    const QString name(sqlite ? 500 : 30, QChar(u'나'));
    zemtest::runSql(MainCn, QStringLiteral("Update CstCode Set CcdName=?, CcdJuso=? Where CcdKey=501"),
        {name, QString(sqlite ? 500 : 50, QChar(u'주'))});
    window->CstSelect(won(501), Money());
    EXPECT_EQ(labelText("CstInfoNameLbl"), name);
    DisplayCstFrm display;
    display.resize(1024, 768);
    PosCstDisplayNot = 0;
    window->Timer1_Timer();
    display.Timer1_Timer();
    QApplication::processEvents();
    EXPECT_EQ(control<QLabel>(&display, "CstInfoNameLbl")->text(), name);
    EXPECT_LE(window->minimumSizeHint().width(), 1024);
    EXPECT_EQ(window->width(), 1024);
    EXPECT_LE(display.minimumSizeHint().width(), 1024);

    PanChitCsClear();
    gPanChitCs.CstKey = won(501);
    gPanChitCs.Hab = won(10000);
    gPanChitCs.Money = won(10000);
    giCashMode = 0;
    WindowDriver driver;
    driver.expect(QStringLiteral("CashFrm"), [&](QWidget *w) {
        EXPECT_TRUE(control<QLabel>(w, "CstNameLbl")->text().endsWith(name));
        EXPECT_LE(w->minimumSizeHint().width(), 1024);
        EXPECT_LE(w->width(), 1024);
        static_cast<QDialog *>(w)->reject();
    });
    CashFrm payment(window.get());
    payment.exec();
    EXPECT_TRUE(driver.done());
    PanChitCsClear();
}

// F7 on the sales window, the slip typed into the panel or chosen from its list (F1): money
// that was paid back gets no cash receipt and never reaches the card network; the cashier
// reads why. A slip paid partly in cash gets its receipt for the cash part.
TEST_P(CustomerWindow, CashReceiptOnlyForMoneyNotPaidBack)
{
    QTemporaryDir folder;
    const QString agentLog = folder.filePath(QStringLiteral("agent.log"));
    giSetVan = 1;
    const auto agent = vantest::startAgent({QStringLiteral("--log"), agentLog});
    const auto requests = [&] {
        QFile file(agentLog);
        return file.open(QIODevice::ReadOnly)
            ? QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts)
            : QStringList();
    };
    const struct
    {
        const char *name;
        qint32 chtNo;
        qint64 total;
        qint64 cash;
        qint32 linkedNo; // the return, or the slip returned
        QString refusal; // empty: the receipt is approved for the cash part
    } cases[] = {
        {"returned", 11, 10210, 10210, 13, zem::SeekReturnedNoReceipt},
        {"a return itself", 13, -10210, -10210, 11, zem::SeekReturnNoReceipt},
        {"partly paid in cash", 14, 10000, 4000, 0, {}},
        {"paid in cash", 15, 2000, 2000, 0, {}},
    };
    for (const auto &c : cases) {
        PanChitCsClear();
        PanGodsCsClear();
        gPanChitCs.ChtNo = c.chtNo;
        ramenSlip(gPanChitCs, gPanGodsCs[1]);
        gPanGodsCs[1].Hab = gPanChitCs.Hab = won(c.total);
        gPanChitCs.Money = won(c.cash);
        gPanChitCs.Card = won(c.total - c.cash);
        gPanChitCs.Sss6 = c.linkedNo;
        gPanChitCs.Sss7 = c.linkedNo != 0 ? 20240315 : 0;
        ASSERT_TRUE(DbPanChitInsert(0) && DbPanGodsInsert(0));
        ASSERT_EQ(gPanChitCs.ChtNo, c.chtNo);
    }
    QLineEdit *barcode = box("ZemBarcodeTxt");

    // The list offers only the slips whose money was not paid back.
    QList<qint32> listed;
    {
        WindowDriver driver;
        driver.expect(QStringLiteral("PanHelpFrm"), [&](QWidget *w) {
            auto *grid = control<QTableWidget>(w, "vaSpread1");
            zemtest::waitUntil([&] { return grid->rowCount() > 0; });
            for (int row = 0; row < grid->rowCount(); ++row)
                listed << grid->item(row, 1)->text().toInt();
            zemtest::pressKey(w, Qt::Key_Escape);
        });
        QTest::keyClick(barcode, Qt::Key_F7);
        ASSERT_EQ(giLookupMode, zem::SeekCashReceipt);
        QTest::keyClick(box("CdeSeekTxt"), Qt::Key_F1);
        EXPECT_TRUE(driver.done());
        window->SeekPanelClose();
    }
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, (QList<qint32> {14, 15}));

    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const qint64 asked = requests().size();
        WindowDriver driver;
        if (c.refusal.isEmpty()) {
            driver.expect(QStringLiteral("MoneyFrm"), [](QWidget *w) {
                auto *number = control<QLineEdit>(w, "MnyNoTxt");
                QTest::keyClicks(number, QStringLiteral("01012345678"));
                QTest::keyClick(number, Qt::Key_Return);
            });
        }
        QTest::keyClick(barcode, Qt::Key_F7);
        QLineEdit *seek = box("CdeSeekTxt");
        QTest::keyClicks(seek, QString::number(c.chtNo));
        QTest::keyClick(seek, Qt::Key_Return);
        EXPECT_TRUE(driver.done());
        QSqlQuery stored = zemtest::runSql(PosCn,
            QStringLiteral("Select Count(*), Sum(PmoMoney) From PanMoneyCs Where PmoChtNo=?"),
            {c.chtNo});
        ASSERT_TRUE(stored.next());
        if (c.refusal.isEmpty()) {
            EXPECT_EQ(requests().size(), asked + 1);
            EXPECT_EQ(stored.value(0).toInt(), 1);
            EXPECT_EQ(qint64(stored.value(1).toDouble()), c.cash);
        } else {
            EXPECT_EQ(requests().size(), asked);
            EXPECT_EQ(stored.value(0).toInt(), 0);
            EXPECT_EQ(labelText("CdeMsg2Lbl"), c.refusal);
            window->SeekPanelClose();
        }
    }
}

// After a lookup the focus may come to the grey quantity box, which takes none without a
// line and sends it on to the barcode box: the quantity box then shows no caret of its own.
TEST_P(CustomerWindow, QuantityBoxShowsNoCaretAfterALookupCloses)
{
    QLineEdit *barcode = box("ZemBarcodeTxt");
    QLineEdit *quantity = box("ZemSuTxt");
    QApplication::setActiveWindow(window.get());
    barcode->setFocus();
    const auto looks
        = [](QWidget *w) { return w->grab().toImage().convertToFormat(QImage::Format_RGB32); };
    const QImage rest = looks(quantity);
    {
        WindowDriver driver;
        driver.expect(QStringLiteral("PanHelpFrm"),
            [](QWidget *w) { zemtest::pressKey(w, Qt::Key_Escape); });
        QTest::keyClick(barcode, Qt::Key_F7);
        QTest::keyClick(box("CdeSeekTxt"), Qt::Key_F1);
        EXPECT_TRUE(driver.done());
    }
    QApplication::setActiveWindow(window.get());
    quantity->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(QApplication::focusWidget(), barcode);
    EXPECT_FALSE(quantity->hasFocus());
    EXPECT_EQ(looks(quantity), rest) << "a caret in the quantity box";
}

ZEM_DB_ENGINES(CustomerWindow);

} // namespace
