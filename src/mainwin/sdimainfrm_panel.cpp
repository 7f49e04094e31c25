// The lookup panel of the sales window: modes, search box keys, function-key lookups,
// the search itself, and the recall of stored slips.
#include "mainwin/sdimainfrm_controls.h"

#include "app/common/openers.h"
#include "app/common/ui.h"
#include "entry/seeksearch.h"
#include "foundation/runstate.h"
#include "foundation/settings.h"
#include "records/customers.h"
#include "records/poslogs.h"
#include "sale/actionlog.h"
#include "sale/cashreceiptslip.h"
#include "sale/deliveryslip.h"
#include "sale/heldprint.h"
#include "sale/receipt.h"
#include "sale/saletexts.h"
#include "sale/slipreload.h"
#include "store/sliprecords.h"

#include <QButtonGroup>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <array>

using namespace zem::ui;

namespace {

// Turns what the cashier types or picks in the search panel into an action on the sale. Enter
// hands the typed text to decideSeek, and seekCarryOut performs the decision; function keys open
// lookup windows through seekPanelLookup, which clears old answers first so that a zero means
// nothing was chosen. The mode in giLookupMode decides what a key or number does and must be set
// before the panel opens. Chosen slips are restored into the sale, printed again, or passed on to
// returns, deposits, points or cash receipts. Afterwards backFromWindow sends the focus to the
// grid or back to the search box.
constexpr quint32 SeekFocusColour = 0x80FFFF; // RGB (255, 255, 128)

// A chosen slip that can no longer be read gets a word instead of a silent close.
const QString SlipUnreadableText = QStringLiteral("* 선택한 판매전표를 불러올 수 없습니다 !");

// The date and number come from the loaded slip head, so this must follow a successful load;
// before that the head could still describe an earlier slip.
void logRestore(qint32 kind, const QString &action, const QString &lines, const ChitHead &head)
{
    PosLogNote(kind, action, lines, head.Date, head.ChtNo, 0, {});
}

} // namespace

// Needs giLookupMode to be set, as both the texts and the extra options depend on it. Only the
// load mode shows the second frame, starting from its first option, and raises it last so that the
// panel does not cover it.
void SdiMainFrm::SeekPanelOpen()
{
    CstParts &p = *m_cst;
    SeekPanelTexts();
    p.CdeSeekTxt->clear();
    p.CdeMsg2Lbl->clear();
    p.CdeSeekFme->show();
    p.CdeSeekFme->raise();
    if (giLookupMode == zem::SeekLoad) {
        p.ChtSeltOpt[0]->setChecked(true);
        p.CdeSeek2Fme->show();
        p.CdeSeek2Fme->raise();
    }
    giveFocus(p.CdeSeekTxt);
}

void SdiMainFrm::SeekPanelTexts()
{
    const qint32 mode = giLookupMode;
    // A mode outside 1 to 9 has no texts, so the labels keep what they show.
    if (mode < 1 || mode > 9)
        return;
    m_cst->CdeTitleLbl->setText(zem::seekTitle(mode));
    m_cst->CdeSeekLbl->setText(zem::seekPrompt(mode));
    // The help's lines are joined by carriage returns; a label breaks lines on line feeds.
    QString help = zem::seekHelp(mode, zem::seekLastChtText(gsLastChtDate, giLastChtNo, gsPanDay));
    m_cst->CdeMsgLbl->setText(help.replace(QChar(13), QChar(10)));
}

// Hides both frames whatever the mode, since the second may be left from the load mode.
void SdiMainFrm::SeekPanelClose()
{
    m_cst->CdeSeekFme->hide();
    m_cst->CdeSeek2Fme->hide();
    focusGrid();
}

void SdiMainFrm::CdeSeekTxt_GotFocus()
{
    // The flag is 1 exactly between gaining and losing the focus, together with the colour.
    giSeekFocus = 1;
    setBackColor(m_cst->CdeSeekTxt, SeekFocusColour);
}

void SdiMainFrm::CdeSeekTxt_LostFocus()
{
    setBackColor(m_cst->CdeSeekTxt, ColorWhite);
    giSeekFocus = 0;
}

// True means the character is to be dropped, the opposite of what seekKeyAccepted returns.
bool SdiMainFrm::CdeSeekTxt_KeyPress(QChar character)
{
    return !zem::seekKeyAccepted(giLookupMode, character);
}

// Returns true when the key is used up here. Enter, Esc and F1 to F12 are used up even where the
// mode gives them no task; other keys go on to the box as typing.
bool SdiMainFrm::CdeSeekTxt_KeyDown(int key)
{
    CstParts &p = *m_cst;
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    const bool command
        = enter || key == Qt::Key_Escape || (key >= Qt::Key_F1 && key <= Qt::Key_F12);
    if (!command)
        return false;
    // The guard is held until the method returns. Lookup windows run their own event loop, so a
    // second command key can arrive while the first is still at work; it is swallowed, not carried
    // out.
    const auto entry = m_commandGuard.enter();
    if (!entry)
        return true;
    // The mode is read once, so the tests below follow the mode in which the key was pressed even
    // if a window changes giLookupMode.
    const qint32 mode = giLookupMode;
    if (enter)
        SeekPanelSearch();
    if (key == Qt::Key_Escape)
        SeekPanelClose();
    if (key == Qt::Key_F1)
        seekPanelLookup(&SdiMainFrm::SeekPanelF1);
    if (key == Qt::Key_F2)
        seekPanelLookup(&SdiMainFrm::SeekPanelF2);
    if (key == Qt::Key_F6)
        seekPanelLookup(&SdiMainFrm::SeekPanelF6);
    if (key == Qt::Key_F7)
        seekPanelLookup(&SdiMainFrm::SeekPanelF7);
    if (key == Qt::Key_F8)
        seekPanelLookup(&SdiMainFrm::SeekPanelF8);
    // F5 repeats the last slip by writing its number into the box and searching as if it had been
    // typed. With no last slip the number is 0 and the key does nothing.
    if (key == Qt::Key_F5 && giLastChtNo != 0) {
        p.CdeSeekTxt->setText(zem::seekLastChtText(gsLastChtDate, giLastChtNo, gsPanDay));
        SeekPanelSearch();
    }
    if (key == Qt::Key_F3 && mode == zem::SeekCustomer && p.MnySignBtn->isVisible())
        zem::windowOpeners().SignPadCapture(this);
    if (mode == zem::SeekDelivery || mode == zem::SeekCredit) {
        if (key == Qt::Key_F3) {
            // The copies window learns from this whether it is to edit the delivery count (1) or
            // the credit count (2), so it is set before the window opens.
            giPrintSuKind = mode == zem::SeekDelivery ? 1 : 2;
            ShowPrintSuCopies();
            // The panel stays open here, so its texts are built again and the focus is put back,
            // which ShowPrintSuCopies does not do.
            SeekPanelTexts();
            giveFocus(p.CdeSeekTxt);
        } else if (key == Qt::Key_F4 && mode == zem::SeekDelivery) {
            setBusyCursor(true);
            PrtDlvSlip();
            setBusyCursor(false);
            focusGrid();
        }
    }
    // F9 to F12 become options 1 to 4, so F11 gives 3, which checks ChtSeltOpt[2].
    if (key >= Qt::Key_F9 && key <= Qt::Key_F12)
        SeekPanelKind(key - Qt::Key_F9 + 1);
    return true;
}

void SdiMainFrm::SeekPanelKind(int option)
{
    // The options exist only for loading, and the range test keeps the index between 0 and 3.
    if (giLookupMode == zem::SeekLoad && option >= 1 && option <= 4)
        m_cst->ChtSeltOpt[option - 1]->setChecked(true);
}

// Prints and then logs one line, however many copies the callback makes. The callback returns no
// result, so the line records the request and not whether paper came out.
void SdiMainFrm::reprintPattern(
    const QString &what, const QString &date, qint32 chtNo, const std::function<void()> &print)
{
    setBusyCursor(true);
    print();
    PosLogNote(zem::PlgPrint, what,
        QStringLiteral("전표번호:") + date + u'-' + QString::number(chtNo), {}, 0, 0, {});
    setBusyCursor(false);
    focusGrid();
}

// Prints the delivery slip made from a selection, whose date and number are in gBdlChitCs. Callers
// zero giPickOk before opening the window; a 1 left over would print the earlier slip again.
void SdiMainFrm::deliveryPrintIfPicked()
{
    if (giPickOk != 1)
        return;
    setBusyCursor(true);
    PrtDlvSlipById(gBdlChitCs.Date, gBdlChitCs.ChtNo, 0);
    setBusyCursor(false);
    focusGrid();
}

// Lets the cashier choose a stored sale of the given kind, then handles it by mode. The answer
// globals are cleared first, and a number still 0 afterwards means no slip was chosen.
void SdiMainFrm::seekSlipLookup(qint32 kind)
{
    const qint32 mode = giLookupMode;
    giPanHelpKind = kind;
    gsPanHelpDate = gsPanDay;
    giPanHelpChtNo = 0;
    giPanHelpFlag = 0;
    giPickOk = 0;
    ShowPanHelpFrm();
    if (giPanHelpChtNo == 0) {
        // In delivery mode the window can also answer by picking goods, which leaves the number 0
        // and sets giPickOk instead.
        if (mode == zem::SeekDelivery)
            deliveryPrintIfPicked();
        return;
    }
    // Copied out of the globals because the steps below may open windows that use them again.
    const QString date = gsPanHelpDate;
    const qint32 chtNo = giPanHelpChtNo;
    // Flag 1 asks for a printed copy, which goes before the mode's own action and leaves the sale
    // as it is. The log wording tells slips of another date apart.
    if (giPanHelpFlag == 1) {
        const bool otherDate = !gsPanHelpWhere.isEmpty();
        reprintPattern(otherDate ? QStringLiteral("영수증출력Dt") : QStringLiteral("영수증출력"),
            date, chtNo, [&] { PrtReceipt(date, chtNo, 1); });
        return;
    }
    if (mode == zem::SeekLoad) {
        // Only a successful load is logged, as the texts and head passed on come from the loaded
        // slip.
        if (ChtLoadPanme(date, chtNo, 0))
            logRestore(zem::PlgSaleRestore, QStringLiteral("판매복원"), PanLinesText(), gPanChitCs);
        return;
    }
    if (mode == zem::SeekDelivery)
        return;
    // The remaining modes work on the loaded slip, so it is read before any of them starts. A
    // result of 0 returns the cashier to the search box to choose another.
    if (PanChitLoadById(date, chtNo, 0) == 0) {
        messageBox(this, SlipUnreadableText, QStringLiteral("확인"), QMessageBox::Critical);
        giveFocus(m_cst->CdeSeekTxt);
        return;
    }
    switch (mode) {
    case zem::SeekReturn:
        zem::windowOpeners().PanCalcReturn(this);
        break;
    case zem::SeekCashReceipt:
        ChtCashReceiptStart();
        break;
    case zem::SeekCredit:
        zem::windowOpeners().PanCalcDeposit(this);
        break;
    case zem::SeekPoints:
        ShowCstPaddFrm();
        // The customer is selected again so that the points just changed show in the sales window.
        CstSelect(gCstCode.CcdKey, Money());
        break;
    default:
        break;
    }
    focusGrid();
}

namespace {

// What the lookup windows answer: a chosen record's key, a chosen slip's number, or a
// delivery slip made from their selection.
std::array<Money *, 3> lookupKeys()
{
    return {&gcGdsHelpKey, &gcCstHelpKey, &gcTrsHelpKey};
}

std::array<qint32 *, 6> lookupNumbers()
{
    return {&giPanHelpChtNo, &giWatHelpChtNo, &giBdlHelpChtNo, &giPrtHelpChtNo, &giMnyHelpChtNo,
        &giPickOk};
}

} // namespace

// Wraps a function-key lookup so that backFromWindow can tell whether it was answered. The three
// keys and six numbers must all be cleared, because any leftover would count as a choice.
void SdiMainFrm::seekPanelLookup(void (SdiMainFrm::*lookup)())
{
    // No answer of an earlier lookup counts as this one's choice.
    for (Money *key : lookupKeys())
        *key = Money();
    for (qint32 *number : lookupNumbers())
        *number = 0;
    // Set only while the lookup runs; windows opened outside it return the focus to the grid.
    m_panelLookup = true;
    (this->*lookup)();
    m_panelLookup = false;
}

// An unanswered panel lookup goes back to the search box for another try. If F1 closes with all
// keys and numbers at 0 the box gets the focus, but a giPickOk of 1 alone sends it to the grid. A
// search started with Enter does not set m_panelLookup and ends in the grid either way.
void SdiMainFrm::backFromWindow()
{
    const auto keys = lookupKeys();
    const auto numbers = lookupNumbers();
    const bool unanswered = m_panelLookup
        && std::all_of(keys.begin(), keys.end(), [](const Money *key) { return key->isZero(); })
        && std::all_of(numbers.begin(), numbers.end(), [](const qint32 *n) { return *n == 0; });
    if (unanswered)
        giveFocus(m_cst->CdeSeekTxt);
    else
        focusGrid();
}

void SdiMainFrm::SeekPanelF1()
{
    switch (giLookupMode) {
    case zem::SeekGoods:
        ShowGdsHelpAll();
        return;
    case zem::SeekCustomer:
        ShowCstHelpAll();
        return;
    case zem::SeekTrader:
        ShowTrsHelpAll();
        return;
    default:
        break;
    }
    // Modes 4 to 9 share the slip list and differ in the kind of sale it is asked to show.
    if (giLookupMode >= 4 && giLookupMode <= 9)
        seekSlipLookup(zem::seekSaleKind(giLookupMode));
}

// A second list for cash receipts: F1 takes its kind from the mode, while this key asks for kind
// 5.
void SdiMainFrm::SeekPanelF8()
{
    if (giLookupMode == zem::SeekCashReceipt)
        seekSlipLookup(5);
}

// In load and delivery modes this lists delivery slips, and a chosen one is printed again on flag
// 1 or else restored into the sale. In cash receipt mode it lists slips that can only be printed
// again.
void SdiMainFrm::SeekPanelF2()
{
    const qint32 mode = giLookupMode;
    if (mode == zem::SeekLoad || mode == zem::SeekDelivery) {
        gsBdlHelpDate = gsPanDay;
        giBdlHelpChtNo = 0;
        giBdlHelpFlag = 0;
        ShowBdlHelpFrm();
        if (giBdlHelpChtNo == 0)
            return;
        const QString date = gsBdlHelpDate;
        const qint32 chtNo = giBdlHelpChtNo;
        if (giBdlHelpFlag == 1) {
            reprintPattern(
                QStringLiteral("배달출력"), date, chtNo, [&] { PrtDlvSlipById(date, chtNo, 1); });
        } else if (ChtLoadBdl(date, chtNo)) {
            logRestore(
                zem::PlgDeliveryRestore, QStringLiteral("배달복원"), BdlLinesText(), gBdlChitCs);
        }
    } else if (mode == zem::SeekCashReceipt) {
        gsMnyHelpDate = gsPanDay;
        giMnyHelpChtNo = 0;
        ShowMnyHelpFrm();
        if (giMnyHelpChtNo == 0)
            return;
        const QString date = gsMnyHelpDate;
        const qint32 number = giMnyHelpChtNo;
        reprintPattern(
            QStringLiteral("현금출력"), date, number, [&] { PrtMoneySlip(date, number, 1); });
    }
}

// Unlike F2, a slip chosen here is restored only in load mode; in delivery mode it can be printed
// again or used to pick goods.
void SdiMainFrm::SeekPanelF6()
{
    const qint32 mode = giLookupMode;
    if (mode != zem::SeekLoad && mode != zem::SeekDelivery)
        return;
    gsPrtHelpDate = gsPanDay;
    giPrtHelpChtNo = 0;
    giPrtHelpFlag = 0;
    giPickOk = 0;
    ShowPrtHelpFrm();
    if (giPrtHelpChtNo == 0) {
        if (mode == zem::SeekDelivery)
            deliveryPrintIfPicked();
        return;
    }
    const QString date = gsPrtHelpDate;
    const qint32 chtNo = giPrtHelpChtNo;
    if (giPrtHelpFlag == 1) {
        reprintPattern(QStringLiteral("화면출력"), date, chtNo, [&] {
            // The count comes from giPrtPrintSu: 2 prints the slip twice under one log line, and 0
            // prints nothing though the line is still written.
            for (qint32 copy = 0; copy < giPrtPrintSu; ++copy)
                PrtScreenGoods(date, chtNo, 1);
        });
    } else if (mode == zem::SeekLoad && ChtLoadPrt(date, chtNo)) {
        logRestore(zem::PlgScreenRestore, QStringLiteral("화면복원"), PrtLinesText(), gPrtChitCs);
    }
}

// Held slips are offered for delivery only. Picked goods are printed as a delivery slip and flag 1
// prints the held slip again; a number without that flag has no effect.
void SdiMainFrm::SeekPanelF7()
{
    if (giLookupMode != zem::SeekDelivery)
        return;
    gsWatHelpDate = gsPanDay;
    giWatHelpChtNo = 0;
    giWatHelpFlag = 0;
    giPickOk = 0;
    ShowWatHelpFrm();
    if (giWatHelpChtNo == 0) {
        deliveryPrintIfPicked();
        return;
    }
    const QString date = gsWatHelpDate;
    const qint32 chtNo = giWatHelpChtNo;
    if (giWatHelpFlag == 1) {
        reprintPattern(QStringLiteral("대기출력"), date, chtNo, [&] {
            for (qint32 copy = 0; copy < giWatPrintSu; ++copy)
                PrtWaitGoods(date, chtNo, 1);
        });
    }
}

// Opens the selection window on a slip already found by number, so the kind, date and number are
// handed over in globals. Zeroing giPickOk makes closing without a pick print nothing.
void SdiMainFrm::seekPick(qint32 kind, const QString &date, qint32 chtNo)
{
    focusGrid();
    giPickKind = kind;
    gsPickDate = date;
    giPickChtNo = chtNo;
    giPickOk = 0;
    zem::windowOpeners().DlvSeltFrm(this);
    deliveryPrintIfPicked();
    focusGrid();
}

// Gathers all that decideSeek needs, including the checked load option and this checkout's number,
// so that choosing the action stays apart from carrying it out.
void SdiMainFrm::SeekPanelSearch()
{
    CstParts &p = *m_cst;
    // The message of the previous search is removed first, so it cannot be taken for the result of
    // this one.
    p.CdeMsg2Lbl->clear();
    zem::SeekRequest request;
    request.typed = p.CdeSeekTxt->text();
    request.mode = giLookupMode;
    request.businessDay = gsPanDay;
    request.loadOption = p.ChtSeltGrp->checkedId();
    request.posNo = giSetPosNo;
    zem::StoredSeekSlips slips(request.mode);
    seekCarryOut(zem::decideSeek(request, slips));
}

void SdiMainFrm::seekCarryOut(const zem::SeekDecision &decision)
{
    using zem::SeekAction;
    CstParts &p = *m_cst;
    const QString &date = decision.date;
    const qint32 s = decision.chtNo;
    switch (decision.action) {
    case SeekAction::None:
        break;
    case SeekAction::ClearText:
        p.CdeSeekTxt->clear();
        break;
    case SeekAction::GoodsLookup:
        // The condition narrows the list, and the key is zeroed beside it because ShowGdsHelpFrm
        // relies on its caller for both. The customer and trader cases do the same.
        gsGdsHelpWhere = decision.condition;
        gcGdsHelpKey = Money();
        ShowGdsHelpFrm();
        break;
    case SeekAction::CustomerLookup:
        gsCstHelpWhere = decision.condition;
        gcCstHelpKey = Money();
        ShowCstHelpFrm();
        break;
    case SeekAction::TraderLookup:
        gsTrsHelpWhere = decision.condition;
        gcTrsHelpKey = Money();
        ShowTrsHelpFrm();
        break;
    case SeekAction::LoadSale:
        // The focus leaves the search box before the sale is replaced, and it stays in the grid if
        // the load fails.
        focusGrid();
        // The source is 1 for a slip read from the log and 0 for a stored sale, and the log
        // wording keeps the two apart.
        if (ChtLoadPanme(date, s, decision.fromLog ? 1 : 0))
            logRestore(zem::PlgSaleRestore,
                decision.fromLog ? QStringLiteral("판매복원M") : QStringLiteral("판매복원"),
                PanLinesText(), gPanChitCs);
        break;
    case SeekAction::LoadDelivery:
        focusGrid();
        if (ChtLoadBdl(date, s))
            logRestore(
                zem::PlgDeliveryRestore, QStringLiteral("배달복원"), BdlLinesText(), gBdlChitCs);
        break;
    case SeekAction::LoadScreen:
        focusGrid();
        if (ChtLoadPrt(date, s))
            logRestore(
                zem::PlgScreenRestore, QStringLiteral("화면복원"), PrtLinesText(), gPrtChitCs);
        break;
    case SeekAction::LoadHeld:
        focusGrid();
        if (ChtLoadWait(date, s)) {
            logRestore(zem::PlgHoldRestore, QStringLiteral("대기복원"), WatLinesText(), gWatChitCs);
            // Taken back as from the held list: sold or held again, it leaves that list.
            WatMarkSet(date, s);
        }
        break;
    case SeekAction::PickForDelivery:
        seekPick(decision.pickKind, date, s);
        break;
    case SeekAction::OpenReturn:
        focusGrid();
        zem::windowOpeners().PanCalcReturn(this);
        focusGrid();
        break;
    case SeekAction::CashReceipt:
        focusGrid();
        ChtCashReceiptStart();
        focusGrid();
        break;
    case SeekAction::OpenDeposit:
        focusGrid();
        zem::windowOpeners().PanCalcDeposit(this);
        focusGrid();
        break;
    case SeekAction::AddPoints:
        focusGrid();
        ShowCstPaddFrm();
        // Shows the customer's new points, as in seekSlipLookup.
        CstSelect(gCstCode.CcdKey, Money());
        focusGrid();
        break;
    case SeekAction::Message:
        p.CdeMsg2Lbl->setText(decision.message);
        // A wrong number is wiped so that the next one can be typed at once; other messages leave
        // the text to be corrected.
        if (decision.message == zem::SeekNumberError)
            p.CdeSeekTxt->clear();
        break;
    }
}

// The slip loaders pass straight on to m_cst->recall, which must exist by then. Their result tells
// whether the slip was loaded, and logging is left to the caller.
bool SdiMainFrm::ChtLoadPanme(const QString &date, qint32 chtNo, qint32 source)
{
    return m_cst->recall->ChtLoadPanme(date, chtNo, source);
}

// Does not set the held-slip marker; a caller that wants the slip struck off once sold sets it
// after a successful load, as seekCarryOut does.
bool SdiMainFrm::ChtLoadWait(const QString &date, qint32 chtNo)
{
    return m_cst->recall->ChtLoadWait(date, chtNo);
}

// Takes the checkout number as well, because a slip number alone does not tell slips of different
// checkouts apart.
bool SdiMainFrm::ChtLoadWaitAll(const QString &date, qint32 posNo, qint32 chtNo)
{
    return m_cst->recall->ChtLoadWaitAll(date, posNo, chtNo);
}

bool SdiMainFrm::ChtLoadBdl(const QString &date, qint32 chtNo)
{
    return m_cst->recall->ChtLoadBdl(date, chtNo);
}

bool SdiMainFrm::ChtLoadPrt(const QString &date, qint32 chtNo)
{
    return m_cst->recall->ChtLoadPrt(date, chtNo);
}

void SdiMainFrm::ChtCashReceiptStart()
{
    m_cst->recall->ChtCashReceiptStart();
    // The grid is redrawn afterwards because the sale lines may have changed.
    PanGridDraw();
}
