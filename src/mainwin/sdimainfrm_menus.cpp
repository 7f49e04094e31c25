// The window launchers of the sales window, its menus and maintenance buttons, the
// held-slip marker and the customer display.
#include "mainwin/sdimainfrm_controls.h"

#include "desktop/keystream.h"
#include "app/common/openers.h"
#include "app/common/ui.h"
#include "entry/saleparties.h"
#include "entry/seeksearch.h"
#include "foundation/monitors.h"
#include "foundation/numbers.h"
#include "foundation/runstate.h"
#include "foundation/settings.h"
#include "foundation/shopsettings.h"
#include "mainwin/displaycstfrm.h"
#include "records/customers.h"
#include "records/goods.h"
#include "records/poslogs.h"
#include "records/traders.h"
#include "sale/actionlog.h"
#include "sale/customerdisplay.h"
#include "sale/saleslots.h"
#include "sale/saletexts.h"
#include "sale/slipstoring.h"
#include "store/heldstore.h"

#include <QApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

using namespace zem::ui;

namespace {

// Opening a window here is a round trip through shared globals: a method clears the answer, opens
// the window, then reads what was chosen and applies it to the sale. Lookup and tool windows go
// through launch, which refuses a second copy while the first is open and settles the focus;
// report windows rely on open flags instead. The held-slip marker remembers which stored slip the
// current sale came from, so that selling it can strike it off the list. The customer display gets
// its own window on a second screen, and cstPartsTick copies the visible texts into shared values.
const QString StaleCustomerText = QStringLiteral("* 선택한 고객이 삭제되었습니다 !");
const QString StaleTraderText = QStringLiteral("* 선택한 거래처가 삭제되었습니다 !");

} // namespace

// Runs open at most once at a time for a flag and returns false when that window is already up.
// The opener is expected to return only when its window is done, since the answer is read right
// after it. With sink set, focus first leaves the current box for SetFocusBtn.
bool SdiMainFrm::launch(int flag, bool sink, bool grid, const std::function<void()> &open,
    const std::function<void()> &after)
{
    if (sink)
        giveFocus(SetFocusBtn);
    int &busy = m_cst->busy[flag];
    const bool free = busy == 0;
    if (free) {
        busy = 1;
        open();
        // The flag is released before after runs, so the follow-up step may itself launch the same
        // window again.
        busy = 0;
        if (after)
            after();
    }
    // This also runs after a refused launch, so the focus does not stay on SetFocusBtn.
    if (grid)
        backFromWindow();
    return free;
}

// Returns the answer the window left in giYesNoAns. It returns 0 when the window sets nothing, and
// also when another question is already open, so callers must treat 0 as no answer.
qint32 SdiMainFrm::AskYesNo(const QString &question)
{
    qint32 answer = 0;
    launch(BusyYesNo, true, true, [&] {
        // The question is set inside the opener so that a refused second call cannot overwrite the
        // text and answer of the question still on screen.
        gsYesNoMsg = question;
        giYesNoAns = 0;
        zem::windowOpeners().YesNoFrm(this);
        answer = giYesNoAns;
    });
    return answer;
}

// Shares BusyPrintSu with ShowPrintSuCopies, so only one of the two can be open. The kind is set
// inside the opener and stays untouched when the launch is refused.
void SdiMainFrm::ShowPrintSuPrt()
{
    launch(BusyPrintSu, false, false, [this] {
        giPrintSuKind = 4;
        zem::windowOpeners().PrintSuFrm(this);
    });
}

// The caller sets giPrintSuKind beforehand and places the focus afterwards, as CdeSeekTxt_KeyDown
// does; this launch moves no focus itself.
void SdiMainFrm::ShowPrintSuCopies()
{
    // The old counts are kept to log real changes only. If the delivery count goes from 1 to 2 and
    // the credit count stays, one line ending in 2 is written; closing without a change writes
    // nothing.
    const qint32 delivery = giBadalPrintSu;
    const qint32 credit = giSetOiPrnSu;
    launch(
        BusyPrintSu, false, false, [this] { zem::windowOpeners().PrintSuFrm(this); },
        [&] {
            if (giBadalPrintSu != delivery)
                PosLogNote(zem::PlgSetting, QStringLiteral("설정"),
                    QStringLiteral("배달출력:") + QString::number(giBadalPrintSu), {}, 0, 0, {});
            if (giSetOiPrnSu != credit)
                PosLogNote(zem::PlgSetting, QStringLiteral("설정"),
                    QStringLiteral("외상출력:") + QString::number(giSetOiPrnSu), {}, 0, 0, {});
        });
}

// Opens the list without a condition. The key is cleared here because ShowGdsHelpFrm does not do
// it, and a key left from an earlier choice would be added to the sale again.
void SdiMainFrm::ShowGdsHelpAll()
{
    gcGdsHelpKey = Money();
    gsGdsHelpWhere = {};
    ShowGdsHelpFrm();
}

// Expects gcGdsHelpKey to be zero and gsGdsHelpWhere to be filled in by the caller. It handles the
// focus itself, with both launch switches off, because where the focus ends depends on the goods
// chosen.
void SdiMainFrm::ShowGdsHelpFrm()
{
    bool keepFocus = false;
    giveFocus(SetFocusBtn);
    launch(
        BusyGdsHelp, false, false, [this] { zem::windowOpeners().GdsHelpFrm(this); },
        [&] {
            // A zero key means the window was closed without a choice; the sale is left alone and
            // the focus goes back below.
            if (gcGdsHelpKey.isZero())
                return;
            m_entry->GdsLineAdd(gcGdsHelpKey, Money());
            m_entry->PanLineAfterAdd(QString());
            PanGridDraw();
            // A goods item without a price leaves the focus in the unit-price box.
            if (m_entry->DangaWanted == 1) {
                m_cst->CdeSeekFme->hide();
                keepFocus = true;
            }
        });
    // A refused launch also comes through here, as keepFocus can only be set by the follow-up
    // step.
    if (!keepFocus)
        backFromWindow();
}

void SdiMainFrm::ShowCstHelpAll()
{
    gcCstHelpKey = Money();
    gsCstHelpWhere = {};
    ShowCstHelpFrm();
}

// Expects the key and condition to be set by the caller, like the goods list. The customer is
// applied before launch returns the focus, so any message box is closed by then.
void SdiMainFrm::ShowCstHelpFrm()
{
    launch(
        BusyCstHelp, true, true, [this] { zem::windowOpeners().CstHelpFrm(this); },
        [this] {
            if (gcCstHelpKey.isZero())
                return;
            // Another checkout may have deleted the customer since the list was read.
            if (!zem::customerExists(gcCstHelpKey)) {
                messageBox(this, StaleCustomerText, QString(), QMessageBox::Critical);
                return;
            }
            CstSelect(gcCstHelpKey, Money());
        });
}

void SdiMainFrm::ShowTrsHelpAll()
{
    gcTrsHelpKey = Money();
    gsTrsHelpWhere = {};
    ShowTrsHelpFrm();
}

// Works as ShowCstHelpFrm does, with the trader's key checked against the stored records before it
// is applied to the sale.
void SdiMainFrm::ShowTrsHelpFrm()
{
    launch(
        BusyTrsHelp, true, true, [this] { zem::windowOpeners().TrsHelpFrm(this); },
        [this] {
            if (gcTrsHelpKey.isZero())
                return;
            if (!zem::traderExists(gcTrsHelpKey)) {
                messageBox(this, StaleTraderText, QString(), QMessageBox::Critical);
                return;
            }
            TrsSelect(gcTrsHelpKey, 0);
        });
}

void SdiMainFrm::ShowPanHelpFrm()
{
    launch(BusyPanHelp, true, true, [this] {
        // Cleared at each opening because seekSlipLookup reads it afterwards: a text found there
        // was set during this visit and marks a slip from another date.
        gsPanHelpWhere.clear();
        zem::windowOpeners().PanHelpFrm(this);
    });
}

void SdiMainFrm::ShowWatHelpFrm()
{
    launch(BusyWatHelp, true, true, [this] { zem::windowOpeners().WatHelpFrm(this); });
}

void SdiMainFrm::ShowBdlHelpFrm()
{
    launch(BusyBdlHelp, true, true, [this] { zem::windowOpeners().BdlHelpFrm(this); });
}

void SdiMainFrm::ShowPrtHelpFrm()
{
    launch(BusyPrtHelp, true, true, [this] { zem::windowOpeners().PrtHelpFrm(this); });
}

void SdiMainFrm::ShowMnyHelpFrm()
{
    launch(BusyMnyHelp, true, true, [this] { zem::windowOpeners().MnyHelpFrm(this); });
}

void SdiMainFrm::ShowKeyListFrm()
{
    // Zeroed first so that closing the list without a choice adds no line. A chosen key takes the
    // same three steps as a goods lookup: add the line, finish it, redraw the grid.
    gcKeyListKey = Money();
    launch(
        BusyKeyList, false, true, [this] { zem::windowOpeners().KeyListFrm(this); },
        [this] {
            if (gcKeyListKey.isZero())
                return;
            m_entry->GdsLineAdd(gcKeyListKey, Money());
            m_entry->PanLineAfterAdd(QString());
            PanGridDraw();
        });
}

void SdiMainFrm::ShowCashFrm()
{
    launch(BusyCash, true, true, [this] {
        // DspPayShow is reset on both sides of the window, so a value set while it is open does
        // not outlive it.
        DspPayShow = 0;
        zem::windowOpeners().CashFrm(this);
        DspPayShow = 0;
    });
}

void SdiMainFrm::ShowMoneyFrm()
{
    launch(BusyMoney, true, true, [this] { zem::windowOpeners().MoneyFrm(this); });
}

void SdiMainFrm::ShowSupyoFrm()
{
    launch(BusySupyo, true, true, [this] { zem::windowOpeners().SupyoFrm(this); });
}

void SdiMainFrm::ShowDepositFrm()
{
    launch(BusyDeposit, true, true, [this] { zem::windowOpeners().DepositFrm(this); });
}

void SdiMainFrm::ShowCstPaddFrm()
{
    launch(BusyCstPadd, true, true, [this] { zem::windowOpeners().CstPaddFrm(this); });
}

namespace {

// The report windows guard themselves with their shared open flags.
void openReport(
    SdiMainFrm *window, QPushButton *sink, qint32 openFlag, const zem::WindowOpeners::Window &open)
{
    // Unlike launch, this does not set or clear the flag, so it depends on the window to keep it.
    // With a flag other than 0 nothing opens, and the caller's focusGrid undoes this focus move.
    window->giveFocus(sink);
    if (openFlag == 0)
        open(window);
}

} // namespace

void SdiMainFrm::ShowTerminateFrm()
{
    openReport(this, SetFocusBtn, giTerminateOpen, zem::windowOpeners().TerminateFrm);
    focusGrid();
}

void SdiMainFrm::ShowTemWaitFrm()
{
    openReport(this, SetFocusBtn, giTemWaitOpen, zem::windowOpeners().TemWaitFrm);
    focusGrid();
}

void SdiMainFrm::ShowPanListFrm()
{
    openReport(this, SetFocusBtn, giPanListOpen, zem::windowOpeners().PanListFrm);
    focusGrid();
}

void SdiMainFrm::ShowPanChitFrm()
{
    openReport(this, SetFocusBtn, giPanChitOpen, zem::windowOpeners().PanChitFrm);
    focusGrid();
}

void SdiMainFrm::ShowPanGodsFrm()
{
    openReport(this, SetFocusBtn, giPanGodsOpen, zem::windowOpeners().PanGodsFrm);
    focusGrid();
}

void SdiMainFrm::ShowCstGodsFrm()
{
    openReport(this, SetFocusBtn, giCstGodsOpen, zem::windowOpeners().CstGodsFrm);
    focusGrid();
}

void SdiMainFrm::ShowPanTimeFrm()
{
    openReport(this, SetFocusBtn, giPanTimeOpen, zem::windowOpeners().PanTimeFrm);
    focusGrid();
}

// Fetches code data on request, only on-line. Off-line the click does nothing but return the focus
// to the grid.
void SdiMainFrm::WorkMenuCodeReceive_Click()
{
    giveFocus(SetFocusBtn);
    if (OnOffLineSel == 1) {
        // Timer1 stands still while the question and the transfer run, and starts again after
        // either answer.
        Timer1->stop();
        QMessageBox box(QMessageBox::Information, QStringLiteral("작업선택"),
            QStringLiteral("* 코드 데이터를 불러올까요 ?"), QMessageBox::Yes | QMessageBox::No,
            this);
        box.setObjectName(QStringLiteral("MsgBox"));
        box.setFont(tillFont());
        nameButtons(box);
        // The busy flag is tested after the question, not before, because the box runs its own
        // event loop and a transfer may have begun while it was waiting.
        if (box.exec() == QMessageBox::Yes && DataRecSendBusy == 0) {
            DataRecSendBusy = 1;
            // Set just before the window opens to tell it that only codes are to be received.
            giCodeReceiveOnly = 1;
            zem::windowOpeners().DataRecSendFrm(this);
            DataRecSendBusy = 0;
        }
        Timer1->start();
    }
    focusGrid();
}

void SdiMainFrm::WorkMenuReport_Click(const QString &item)
{
    // Reports and settlement wait until the sale has no lines. The refusal text differs for
    // settlement, while the other items share one wording.
    if (PanLineCount() != 0) {
        messageBox(this,
            item == u"WorkMenuTerminate" ? QStringLiteral("* 계산중에는 정산작업이 불가능합니다 !")
                                         : QStringLiteral("* 계산중에는 조회작업이 불가능합니다 !"),
            QString(), QMessageBox::Critical);
        focusGrid();
        return;
    }
    // The item arrives as the menu action's name, and a name not listed here opens nothing.
    if (item == u"WorkMenuTerminate")
        ShowTerminateFrm();
    else if (item == u"WorkMenuTemWait")
        ShowTemWaitFrm();
    else if (item == u"WorkMenuPanList")
        ShowPanListFrm();
    else if (item == u"WorkMenuPanChit")
        ShowPanChitFrm();
    else if (item == u"WorkMenuPanGods")
        ShowPanGodsFrm();
    else if (item == u"WorkMenuCstGods")
        ShowCstGodsFrm();
    else if (item == u"WorkMenuPanTime")
        ShowPanTimeFrm();
}

void SdiMainFrm::UtilsMenu_Click(const QString &item)
{
    if (item == u"UtilsMenuKeyHelp") {
        // The message window takes its title and text from these globals, so both must be set
        // before it is launched.
        gsDispMsgTitle = QStringLiteral("든든(iii) 정보");
        gsDispMsgText = PanKeyHelpText();
        launch(BusyDispMsg, true, true, [this] { zem::windowOpeners().DisplayMsgFrm(this); });
    } else if (item == u"UtilsMenuCalculate") {
        launch(BusyCalculate, true, true, [this] { zem::windowOpeners().CalculateFrm(this); });
    } else if (item == u"UtilsMenuCalcCoin") {
        launch(BusyCalcCoin, true, true, [this] { zem::windowOpeners().CalcCoinFrm(this); });
    } else if (item == u"UtilsMenuCalendar") {
        launch(BusyCalendar, true, true, [this] { zem::windowOpeners().CalendarFrm(this); });
    } else if (item == u"UtilsMenuSetup2") {
        launch(BusySetup2, true, true, [this] { zem::windowOpeners().Setup2Frm(this); });
    }
}

// Connects the menus that are on the bar at this moment. It should run once, after they are built:
// a menu added later is not covered, and a second run would call menuClosed twice for one closing.
void SdiMainFrm::menusGiveKeysBack()
{
    for (QAction *title : menuBar()->actions()) {
        if (QMenu *menu = title->menu()) {
            // The bar takes its keyboard mode only after the menu has gone.
            connect(menu, &QMenu::aboutToHide, this,
                [this] { QTimer::singleShot(0, this, [this] { menuClosed(); }); });
        }
    }
}

void SdiMainFrm::menuClosed()
{
    // Esc in a menu leaves the bar holding the keyboard, its title lit, where letters, arrows
    // and Esc are still the bar's: it is let go, so every key is the sales window's again. A
    // chosen item or another menu has moved on.
    if (focusWidget() != menuBar() || QApplication::activePopupWidget()
        || QApplication::activeModalWidget())
        return;
    menuBarLetGo();
}

void SdiMainFrm::menuBarLetGo()
{
    // The bar's own way out of its keyboard mode, so that the next Alt starts afresh.
    QKeyEvent leave(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    zem::ui::sendPastKeyStream(menuBar(), &leave);
    focusGrid();
}

void SdiMainFrm::HelpMenuAbout_Click()
{
    giveFocus(SetFocusBtn);
    messageBox(this, AboutText(), QStringLiteral("든든(iii) 정보"), QMessageBox::Information);
    focusGrid();
}

namespace {

// The maintenance buttons edit master data: only on-line and when the shop allows it.
bool maintenanceAllowed()
{
    // The setting works in reverse: 0 permits editing and any other value forbids it.
    return OnOffLineSel == 1 && PosGdsUpdate == 0;
}

} // namespace

void SdiMainFrm::CstInsBtn_Click()
{
    if (!maintenanceAllowed()) {
        focusGrid();
        return;
    }
    launch(BusyCstIns, false, true, [this] { zem::windowOpeners().CstInstFrm(this); });
}

void SdiMainFrm::CstEdtBtn_Click()
{
    // The key is copied before the window opens, so the customer is selected again by the same key
    // even if gCstCode changes meanwhile. A zero key means no customer is selected and there is
    // nothing to edit.
    const Money key = gCstCode.CcdKey;
    if (!maintenanceAllowed() || key.isZero()) {
        focusGrid();
        return;
    }
    launch(
        BusyCstEdt, false, true, [this] { zem::windowOpeners().CstEditFrm(this); },
        [this, key] { CstSelect(key, Money()); });
}

void SdiMainFrm::GdsInsBtn_Click()
{
    if (!maintenanceAllowed()) {
        focusGrid();
        return;
    }
    launch(BusyGdsIns, false, true, [this] { zem::windowOpeners().GdsInstFrm(this); });
}

void SdiMainFrm::GdsEdtBtn_Click()
{
    // Kept for the same reason as the customer's key: the follow-up step must use the goods that
    // were current at the click.
    const Money key = gGdsCode.GcdKey;
    if (!maintenanceAllowed() || key.isZero()) {
        focusGrid();
        return;
    }
    launch(
        BusyGdsEdt, false, true, [this] { zem::windowOpeners().GdsEditFrm(this); },
        [this, key] {
            // Closing the edit window puts the goods on the sale as a line, whether or not
            // anything was edited.
            m_entry->GdsLineAdd(key, Money());
            m_entry->PanLineAfterAdd(QString());
            PanGridDraw();
        });
}

// The pair names the held slip that the current sale came from. An empty date with number 0 means
// there is none, and WatMarkDelete takes either of them as no marker.
void SdiMainFrm::WatMarkSet(const QString &date, qint32 chtNo)
{
    m_cst->WatMarkDate = date;
    m_cst->WatMarkChtNo = chtNo;
    WatMarkShow();
}

void SdiMainFrm::WatMarkShow()
{
    m_cst->WdpDateLbl->setText(m_cst->WatMarkDate);
    m_cst->WdpChtNoLbl->setText(QString::number(m_cst->WatMarkChtNo));
}

// Forgets the marker without touching the stored slip. For a sold slip WatMarkDelete must run
// first, since it needs the date and number that are wiped here.
void SdiMainFrm::WatMarkClear()
{
    // Cleared without WatMarkDelete first: the sale went unsold, the slip is held again.
    if (m_cst->recall)
        m_cst->recall->heldSlipDropped();
    WatMarkSet(QString(), 0);
}

// Lets the marker go once the last line is removed; while lines remain, the sale still stands for
// the held slip.
void SdiMainFrm::WatMarkClearIfEmpty()
{
    if (PanLineCount() == 0)
        WatMarkClear();
}

// Marks the held slip as used in the store. The marker itself stays set, so clearing it is a
// separate step.
void SdiMainFrm::WatMarkDelete()
{
    // Also a slip taken from the list of every checkout, which has no marker here.
    if (m_cst->recall)
        m_cst->recall->heldSlipSettled();
    const QString date = m_cst->WatMarkDate;
    const qint32 chtNo = m_cst->WatMarkChtNo;
    // A sale that did not start from a held slip of this checkout ends here, after recall has been
    // told.
    if (date.isEmpty() || chtNo == 0)
        return;
    // The date is eight digits, split at positions 0, 4 and 6 into year, month and day.
    if (!DbWatChitDelMark(
            StrToLng(date.mid(0, 4)), StrToLng(date.mid(4, 2)), StrToLng(date.mid(6, 2)), chtNo)) {
        // If the mark cannot be stored, the cashier is told the slip's number, and the slip is not
        // noted as sold because it still stands in the list.
        messageBox(
            this, HeldSlipLeftText.arg(chtNo), QStringLiteral("확인"), QMessageBox::Critical);
        return;
    }
    zem::noteHeldSlipSold(date, chtNo);
}

void SdiMainFrm::DisplayCstStart()
{
    // Runs only with display setting 5 and does nothing when the window already exists, so
    // repeated calls are harmless.
    if (giSetDisp != 5 || m_cst->display)
        return;
    // The customer's screen is the first one that is not the primary one. A till with one
    // screen shows no display: it would lie over the sales window.
    const QList<QScreen *> screens = QGuiApplication::screens();
    QScreen *primary = QGuiApplication::primaryScreen();
    QScreen *target = nullptr;
    for (QScreen *screen : screens) {
        if (screen != primary) {
            target = screen;
            break;
        }
    }
    if (!target)
        return;
    auto *display = new DisplayCstFrm(nullptr);
    // Closing must only hide the window, because m_cst->display keeps pointing to it and a deleted
    // window would leave that pointer dangling.
    display->setAttribute(Qt::WA_DeleteOnClose, false);
    // The display has no parent, being a window of its own, so its deletion is tied to the end of
    // the sales window here.
    connect(this, &QObject::destroyed, display, &QObject::deleteLater);
    m_cst->display = display;
    // Screens are counted from 1: the second entry in the list has index 1 and gives 2.
    display->MonitorHandle = qint32(screens.indexOf(target)) + 1;
    // Placed before it shows, so it never flashes over the sales window.
    display->setScreen(target);
    display->setGeometry(DisplayCstFrm::placeOn(target->geometry()));
    display->show();
    giDisplayCstOn = 1;
}

DisplayCstFrm *SdiMainFrm::displayCstFrm() const
{
    return m_cst->display;
}

// Copies the texts exactly as shown, so the Dsp values hold formatted strings and not amounts.
// Each call overwrites all of them, and a value set elsewhere lasts only until the next one.
void SdiMainFrm::cstPartsTick()
{
    CstParts &p = *m_cst;
    DspTotHab = ZemTotHabLbl->text();
    DspTotSu = ZemTotSuLbl->text();
    DspRecv = ZemRecvLbl->text();
    DspSend = ZemSendLbl->text();
    DspCstNo = p.ZemCstNoTxt->text();
    DspCstName = p.ZemCstNameTxt->text();
    DspCstComp = p.ZemCstCompTxt->text();
    DspCstInfoNo = p.CstInfoNoLbl->text();
    DspCstInfoComp = p.CstInfoCompLbl->text();
    DspCstInfoName = p.CstInfoNameLbl->text();
    DspCstInfoDegree = p.CstInfoDegreeLbl->text();
    DspCstInfoBarcode = p.CstInfoBarcodeLbl->text();
    DspCstInfoTele1 = p.CstInfoTele1Lbl->text();
    DspCstInfoTele2 = p.CstInfoTele2Lbl->text();
    DspCstInfoJuso = p.CstInfoJusoLbl->text();
    DspCstInfoBigo = p.CstInfoBigoLbl->text();
    DspCstInfoPanme = p.CstInfoPanmeLbl->text();
    DspCstInfoJumsu = p.CstInfoJumsuLbl->text();
    DspCstInfoLpDate = p.CstInfoLpDateLbl->text();
    DspTrsNo = p.ZemTrsNoTxt->text();
    DspTrsName = p.ZemTrsNameTxt->text();
}
