// The function and page keys of the sales window and their on-screen buttons: lookups,
// releasing the customer or supplier, delivery, held and screen slips, credit sale, price
// edit, line deletion, drawer, cheque, return, reprint, deposit and slip load.
#include "mainwin/sdimainfrm_controls.h"

#include "app/common/ui.h"
#include "cardwindows/nice/nicewaitform.h"
#include "cardwindows/vanwaitfrm.h"
#include "entry/keymap.h"
#include "entry/salegridmodel.h"
#include "entry/seeksearch.h"
#include "foundation/cardnetworks.h"
#include "foundation/numbers.h"
#include "foundation/runstate.h"
#include "foundation/settings.h"
#include "foundation/shopsettings.h"
#include "foundation/text.h"
#include "foundation/utilities.h"
#include "payment/logic/checkout.h"
#include "records/customers.h"
#include "records/poslogs.h"
#include "records/stockqueries.h"
#include "records/traders.h"
#include "sale/actionlog.h"
#include "sale/chitbuild.h"
#include "sale/deliveryslip.h"
#include "sale/drawer.h"
#include "sale/heldprint.h"
#include "sale/receipt.h"
#include "sale/salesave.h"
#include "sale/saleslots.h"
#include "sale/saletexts.h"
#include "sale/slipstoring.h"
#include "store/owedreceipts.h"
#include "store/sliprecords.h"
#include "van/common/vantranrec.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

using namespace zem::ui;

namespace {

// Button i stands for the command with this value plus i, so the commands from KeyF01GdsSeek on
// must follow one another in the order of m_keyButtons. A command inserted between them would
// shift every button after it.
constexpr int FirstKeyCommand = int(zem::EntryCommand::KeyF01GdsSeek);
// Played when F02, F03 or F10 lets go of the customer or supplier.
constexpr qint32 ReleaseSound = 48;

// Shown when a delivery, held, credit or screen slip could not be stored. The sale is then still
// on the screen and the key can be pressed again.
const QString SaveFailedText = QStringLiteral("* 네트워크 오류발생으로 작업취소 !");

// "(" customer name "," supplier name ")" after the title of a stored slip's log row.
QString partiesTitle(const QString &title)
{
    // With customer A and supplier B, "배달전표" becomes "배달전표(A,B)". The brackets and comma stay when
    // neither is chosen. The names come from the current selection, so this must be called before
    // saleCleared empties it.
    return title + u'(' + StrTrim(gCstCode.CcdName) + u',' + StrTrim(gTrsCode.TcdName) + u')';
}

} // namespace

void SdiMainFrm::connectKeyButtons()
{
    // The one handler of each button: a click runs the command once.
    for (int i = 0; i < int(m_keyButtons.size()); ++i) {
        // The command is turned into its key, and the click later sends that key through
        // ZemBarcodeTxt_KeyDown. Button and key thus share the same guard, checks and redraw.
        const int key = zem::entryCommandKey(zem::EntryCommand(FirstKeyCommand + i));
        connect(m_keyButtons[i], &QPushButton::clicked, this, [this, key] { keyButtonClick(key); });
    }
    connect(m_cst->MnySignBtn, &QPushButton::clicked, this, [this] {
        // This button does not pass through ZemBarcodeTxt_KeyDown, so it has to enter the guard
        // itself. A click during another command does nothing.
        if (const auto entry = m_commandGuard.enter())
            MnySignNumber();
    });
}

// The checks come before any change of focus, because leaving an entry box clears it. If the
// barcode box already has the focus it is left alone, so its text is still there for commands that
// look at it, such as KeyF06DangaEdit.
void SdiMainFrm::keyButtonClick(int key)
{
    // Nothing while a command runs or a slip loads, as for the key.
    if (ChtLoading() == 1 || m_commandGuard.running())
        return;
    // The key belongs to the barcode box: from another box or the lookup panel, back there.
    if (focusWidget() != ZemBarcodeTxt)
        focusGrid();
    (void)ZemBarcodeTxt_KeyDown(key);
}

void SdiMainFrm::keyCommand(zem::EntryCommand command)
{
    using C = zem::EntryCommand;
    // Runs inside the guard that ZemBarcodeTxt_KeyDown holds, so these methods do not enter it
    // again. A command missing from the table does nothing. A new function key needs its row here
    // as well as its place among the commands.
    static const std::pair<C, void (SdiMainFrm::*)()> commands[] = {
        {C::KeyF01GdsSeek, &SdiMainFrm::KeyF01GdsSeek},
        {C::KeyF02CstSeek, &SdiMainFrm::KeyF02CstSeek},
        {C::KeyF03TrsSeek, &SdiMainFrm::KeyF03TrsSeek},
        {C::KeyF04Badal, &SdiMainFrm::KeyF04Badal},
        {C::KeyF05CstJumsu, &SdiMainFrm::KeyF05CstJumsu},
        {C::KeyF06DangaEdit, &SdiMainFrm::KeyF06DangaEdit},
        {C::KeyF07CashReceipt, &SdiMainFrm::KeyF07CashReceipt},
        {C::KeyF08DrawOpen, &SdiMainFrm::KeyF08DrawOpen},
        {C::KeyF09LineDelete, &SdiMainFrm::KeyF09LineDelete},
        {C::KeyF10UpDelete, &SdiMainFrm::KeyF10UpDelete},
        {C::KeyF11Supyo, &SdiMainFrm::KeyF11Supyo},
        {C::KeyF12Return, &SdiMainFrm::KeyF12Return},
        {C::KeyPgUpReprint, &SdiMainFrm::KeyPgUpReprint},
        {C::KeyPgDnWait, &SdiMainFrm::KeyPgDnWait},
        {C::KeyInsOisang, &SdiMainFrm::KeyInsOisang},
        {C::KeyDelDeposit, &SdiMainFrm::KeyDelDeposit},
        {C::KeyHomeScreenPrint, &SdiMainFrm::KeyHomeScreenPrint},
        {C::KeyEndChtLoad, &SdiMainFrm::KeyEndChtLoad},
    };
    for (const auto &[key, run] : commands) {
        if (key != command)
            continue;
        (this->*run)();
        PanGridDraw();
        return;
    }
}

// Empties the window after the sale went into a stored slip.
void SdiMainFrm::saleCleared()
{
    // Call this only after the slip is stored and its log row written, since partiesTitle reads
    // the customer and supplier cleared here. The data are emptied first and the panels shown
    // afterwards. giCurLine is not touched: the callers set it back to 1 themselves.
    m_cst->clearTotals();
    ClearCstCode();
    ClearTrsCode();
    PanLineClear(0);
    CstInfoShow();
    TrsInfoShow();
    goodsInfoClear();
    m_entry->PanGridShowAll();
}

void SdiMainFrm::goodsInfoClear()
{
    // The goods and stock of the last line belong to the sale that has left the screen.
    GdsInfoNameLbl->clear();
    GdsInfoJegoLbl->clear();
}

void SdiMainFrm::KeyF01GdsSeek()
{
    // SeekPanelOpen takes no argument, so the mode has to be set before it. The other lookup keys
    // follow the same order.
    giLookupMode = zem::SeekGoods;
    SeekPanelOpen();
}

void SdiMainFrm::KeyF02CstSeek()
{
    // The key works as a switch: with a customer chosen it releases customer and supplier
    // together, without one it opens the customer lookup. F03 differs in that it releases the
    // supplier alone.
    if (!gCstCode.CcdNo.isZero()) {
        ClearCstCode();
        ClearTrsCode();
        CstInfoShow();
        TrsInfoShow();
        PosLogNote(
            zem::PlgCustomer, QStringLiteral("고객거래삭제"), QStringLiteral("F02"), {}, 0, 0, {});
        PlaySoundNo(ReleaseSound);
        focusRefresh();
        return;
    }
    giLookupMode = zem::SeekCustomer;
    SeekPanelOpen();
    // The same two conditions are tested again in MnySignNumber, so the button shows only when a
    // click on it can do something.
    if (zem::cardNetwork().signature && SelectSignOnOff == 0)
        m_cst->MnySignBtn->show();
}

void SdiMainFrm::MnySignNumber()
{
    if (!zem::cardNetwork().signature || SelectSignOnOff != 0)
        return;
    // Reset before the pad opens, so that a result left from an earlier signature is not taken for
    // this one. Only 1 puts the number into the search box, which gets the focus in either case.
    giVanSignResult = 0;
    if (zem::vanNetwork() == zem::VanNetwork::Nice) {
        VanSignNiceFrm pad(this);
        pad.exec();
    } else {
        showVanWaitWindow(this, zem::VanKind::Sign);
    }
    if (giVanSignResult == 1)
        m_cst->CdeSeekTxt->setText(giSetVanSignNo);
    giveFocus(m_cst->CdeSeekTxt);
}

void SdiMainFrm::KeyF03TrsSeek()
{
    // Only the supplier is released here, a chosen customer stays with the sale.
    if (gTrsCode.TcdNo != 0) {
        ClearTrsCode();
        TrsInfoShow();
        PosLogNote(zem::PlgTrader, QStringLiteral("거래삭제"), QStringLiteral("F03"), {}, 0, 0, {});
        PlaySoundNo(ReleaseSound);
        focusRefresh();
        return;
    }
    giLookupMode = zem::SeekTrader;
    SeekPanelOpen();
}

void SdiMainFrm::KeyF04Badal()
{
    // With no lines on the screen the key opens the delivery lookup. With lines it offers to turn
    // the sale into a delivery slip, and any answer but 1 leaves the sale as it is.
    if (PanLineCount() == 0) {
        giLookupMode = zem::SeekDelivery;
        SeekPanelOpen();
        return;
    }
    if (AskYesNo(QStringLiteral("* 배달전표로 출력할까요 ?")) == 1) {
        setBusyCursor(true);
        m_entry->PanRowHighlight(false);
        // The sale leaves the window only once its delivery slip is stored.
        if (!BdlChitSave()) {
            setBusyCursor(false);
            messageBox(this, SaveFailedText, QStringLiteral("확인"), QMessageBox::Critical);
            focusRefresh();
            return;
        }
        // Log row and print both come before saleCleared: the title needs the customer and
        // supplier, and the slip is printed by the date and number the save left in gBdlChitCs.
        PosLogNote(zem::PlgDelivery, partiesTitle(QStringLiteral("배달전표")), BdlLinesText(),
            gBdlChitCs.Date, gBdlChitCs.ChtNo, 0, {});
        PrtDlvSlipById(gBdlChitCs.Date, gBdlChitCs.ChtNo, 0);
        WatMarkClear();
        saleCleared();
        setBusyCursor(false);
        focusRefresh();
        // The grid cell moves to the first line with the focusRefresh below, which draws again.
        giCurLine = 1;
    }
    focusRefresh();
}

void SdiMainFrm::KeyF05CstJumsu()
{
    // The checks stand in order and only the first that fails is reported: offline and without a
    // customer, the cashier sees just the message about being online.
    QString refusal;
    if (Hanulshop8 != 0)
        refusal = QStringLiteral("* 영수증 고객점수 금지설정 중 !");
    else if (OnOffLineSel != 1)
        refusal = QStringLiteral("* 영수증 고객점수 추가는 온라인에서만 가능합니다 !");
    else if (gCstCode.CcdKey.isZero())
        refusal = QStringLiteral("* 영수증 고객점수 추가시 고객을 먼저 선택하세요 !");
    if (!refusal.isEmpty()) {
        messageBox(this, refusal, QStringLiteral("확인"), QMessageBox::Critical);
        focusRefresh();
        return;
    }
    giLookupMode = zem::SeekPoints;
    SeekPanelOpen();
}

void SdiMainFrm::KeyF06DangaEdit()
{
    // With something typed in the barcode box the key does nothing, since moving to the price box
    // would clear that text.
    if (!ZemBarcodeTxt->text().isEmpty()) {
        focusRefresh();
        return;
    }
    qint32 target = 0;
    if (!gsLinBarcode[giCurLine].isEmpty())
        target = giCurLine;
    else if (giCurLine >= 2 && !gsLinBarcode[giCurLine - 1].isEmpty())
        target = giCurLine - 1;
    // A locked price may still be typed for a scale code or goods without a regular price.
    if (target == 0
        || (PosGdsDanga != 0 && !IsJulBarcode(gsLinBarcode[target])
            && !gcLinGdsMech[target].isZero())) {
        focusRefresh();
        return;
    }
    // The barcode box must lose the focus while giCurLine is still the old line, since its handler
    // runs at once. Only then does the line change, so that the price box gets the focus for the
    // target line.
    giveFocus(SetFocusBtn);
    giCurLine = target;
    focusEntryBox(3);
}

void SdiMainFrm::KeyF07CashReceipt()
{
    giLookupMode = zem::SeekCashReceipt;
    SeekPanelOpen();
}

void SdiMainFrm::KeyF08DrawOpen()
{
    setBusyCursor(true);
    OpenCashDrawer(1);
    PosLogNote(zem::PlgDrawer, QStringLiteral("돈통열기"), {}, {}, 0, giCurLine, {});
    setBusyCursor(false);
    focusRefresh();
}

void SdiMainFrm::KeyF09LineDelete()
{
    giveFocus(SetFocusBtn);
    // The line is copied because giCurLine is a global that the calls below could change. The
    // focus went to the button first, so the box's lost-focus handler has finished before any line
    // moves.
    const qint32 line = giCurLine;
    PanLineClear(line);
    // Needed although PanLineCompact may redraw the grid: when the deleted line was the last one,
    // compacting returns early and this alone shows it empty.
    m_entry->PanLineShow(line, false);
    PanLineCompact(line);
    focusRefresh();
    lineDeleted();
}

void SdiMainFrm::KeyF10UpDelete()
{
    if (giCurLine >= 2) {
        giveFocus(SetFocusBtn);
        giCurLine = giCurLine - 1;
        const qint32 line = giCurLine;
        PanLineClear(line);
        m_entry->PanLineShow(line, false);
        PanLineCompact(line);
    } else if (PanLineCount() == 0) {
        m_cst->clearTotals();
        // Must come before the clearing below, which empties the fields tested here. One row at
        // most is written: with both chosen, only the customer is logged.
        if (!gCstCode.CcdNo.isZero())
            PosLogNote(zem::PlgCustomer, QStringLiteral("고객거래삭제"), QStringLiteral("F10"), {},
                0, 0, {});
        else if (gTrsCode.TcdNo != 0)
            PosLogNote(
                zem::PlgTrader, QStringLiteral("거래삭제"), QStringLiteral("F10"), {}, 0, 0, {});
        ClearCstCode();
        ClearTrsCode();
        CstInfoShow();
        TrsInfoShow();
        PlaySoundNo(ReleaseSound);
    }
    focusRefresh();
    lineDeleted();
}

void SdiMainFrm::lineDeleted()
{
    // Called once the gap has been closed, since the goods to name are looked up by the lines as
    // they now stand.
    WatMarkClearIfEmpty();
    // The goods named under the grid are those the cursor stands on now (on a free line the
    // ones above it), never the goods just deleted; none once the sale is empty.
    const qint32 line = m_entry->quantityTarget();
    GdsInfoNameLbl->setText(line == 0 ? QString() : gsLinGdsName[line]);
    GdsInfoJegoLbl->clear();
}

void SdiMainFrm::PanLineCompact(qint32 line)
{
    // An empty line below means there is no gap to close. The bound is tested first, so line + 1
    // never goes past SaleLineMax.
    if (line < 1 || line > zem::SaleLineMax - 1 || gsLinBarcode[line + 1].isEmpty())
        return;
    for (qint32 i = line; i <= zem::SaleLineMax - 1; ++i) {
        PanLineMove(i, i + 1);
        if (gsLinBarcode[i].isEmpty())
            break;
        // In a full sale no empty line follows to end the move, so the last line is cleared by
        // hand once its goods have gone up.
        if (i == zem::SaleLineMax - 1)
            PanLineClear(zem::SaleLineMax);
    }
    m_entry->PanGridShowAll();
}

void SdiMainFrm::KeyF11Supyo()
{
    // Reset so that the result of an earlier cheque does not carry over into this window.
    giVanSupyoOk = 0;
    ShowSupyoFrm();
    focusRefresh();
}

void SdiMainFrm::KeyF12Return()
{
    // Refused while the sale has lines, so a return never mixes with goods being rung up.
    // KeyEndChtLoad keeps the same rule for loading a slip.
    if (PanLineCount() != 0) {
        messageBox(this, QStringLiteral("* 계산중에는 반품 작업이 불가능합니다 !"),
            QStringLiteral("확인"), QMessageBox::Critical);
        focusRefresh();
        return;
    }
    giLookupMode = zem::SeekReturn;
    SeekPanelOpen();
}

void SdiMainFrm::KeyEndChtLoad()
{
    if (PanLineCount() != 0) {
        messageBox(this, QStringLiteral("* 계산중에는 전표불러오기 작업이 불가능합니다 !"),
            QStringLiteral("확인"), QMessageBox::Critical);
        focusRefresh();
        return;
    }
    giLookupMode = zem::SeekLoad;
    SeekPanelOpen();
}

void SdiMainFrm::KeyPgUpReprint()
{
    giLookupMode = 0;
    // The window gets its start values and gives back the pick through these globals. The number
    // begins at 0, so closing the window without a pick prints nothing.
    giPanHelpKind = 0;
    gsPanHelpDate = gsPanDay;
    giPanHelpChtNo = 0;
    ShowPanHelpFrm();
    // Copies are taken so that the logged and the printed slip are the one picked, even if the
    // globals change meanwhile.
    const QString date = gsPanHelpDate;
    const qint32 chtNo = giPanHelpChtNo;
    if (!date.isEmpty() && chtNo != 0) {
        reprintPattern(gsPanHelpWhere.isEmpty() ? QStringLiteral("영수증출력")
                                                : QStringLiteral("영수증출력Dt"),
            date, chtNo, [&] { PrtReceipt(date, chtNo, 1); });
    }
    focusRefresh();
}

void SdiMainFrm::KeyPgDnWait()
{
    // One key, two jobs: with lines on the screen the sale is stored as a held slip, without any
    // the list of held slips opens.
    if (PanLineCount() != 0) {
        // Blocks the barcode keys and key buttons while the sale is stored and cleared. Both ways
        // out of this branch set it back to 0, and any new return must do so too.
        setChtLoading(1);
        setBusyCursor(true);
        m_entry->PanRowHighlight(false);
        // The sale leaves the window only once its held slip is stored.
        if (!WatChitSave(0)) {
            setBusyCursor(false);
            setChtLoading(0);
            messageBox(this, SaveFailedText, QStringLiteral("확인"), QMessageBox::Critical);
            focusRefresh();
            return;
        }
        PosLogNote(zem::PlgHold, partiesTitle(QStringLiteral("대기저장")), WatLinesText(),
            gWatChitCs.Date, gWatChitCs.ChtNo, 0, {});
        // Only after the new slip is stored is the mark that WatMarkSet made on restoring dealt
        // with. WatMarkDelete comes first, while the mark is still set.
        WatMarkDelete();
        WatMarkClear();
        saleCleared();
        setBusyCursor(false);
        focusRefresh();
        // The grid cell follows with the PanGridDraw that keyCommand makes after this method
        // returns.
        giCurLine = 1;
        setChtLoading(0);
        return;
    }
    giLookupMode = 0;
    gsWatHelpDate = gsPanDay;
    giWatHelpChtNo = 0;
    giWatHelpFlag = 0;
    giWatHelpPosNo = 0;
    giPickOk = 0;
    ShowWatHelpFrm();
    m_entry->PanRowHighlight(false);
    const QString date = gsWatHelpDate;
    const qint32 chtNo = giWatHelpChtNo;
    // The order of the tests decides: no number leaves only a possible delivery print, a set flag
    // prints even if a till number is set as well, a till number restores all, and the rest
    // restores one slip. Number 12 with flag and till number 0 ends in ChtLoadWait(date, 12). Only
    // that last case sets the mark, and only if loading succeeded.
    if (chtNo == 0) {
        deliveryPrintIfPicked();
    } else if (giWatHelpFlag != 0) {
        reprintPattern(QStringLiteral("대기출력"), date, chtNo, [&] {
            for (qint32 copy = 0; copy < giWatPrintSu; ++copy)
                PrtWaitGoods(date, chtNo, 1);
        });
    } else if (giWatHelpPosNo != 0) {
        const qint32 posNo = giWatHelpPosNo;
        if (ChtLoadWaitAll(date, posNo, chtNo))
            PosLogNote(zem::PlgHoldRestore, QStringLiteral("대기복원(전체)"), WatLinesText(),
                gWatChitCs.Date, gWatChitCs.ChtNo, posNo, {});
    } else if (ChtLoadWait(date, chtNo)) {
        PosLogNote(zem::PlgHoldRestore, QStringLiteral("대기복원"), WatLinesText(), gWatChitCs.Date,
            gWatChitCs.ChtNo, 0, {});
        WatMarkSet(date, chtNo);
    }
    focusRefresh();
}

void SdiMainFrm::KeyInsOisang()
{
    QString refusal;
    // Without lines the key opens the credit lookup, unless Hanulshop9 forbids it. With lines it
    // sells them on credit, which Hanulshop5 can forbid and which needs a supplier.
    if (PanLineCount() == 0) {
        if (Hanulshop9 == 0) {
            giLookupMode = zem::SeekCredit;
            SeekPanelOpen();
            return;
        }
        refusal = QStringLiteral("* 외상판매(입금) 금지설정 중 !");
    } else if (Hanulshop5 != 0) {
        refusal = QStringLiteral("* 외상판매 금지설정 중 !");
    } else if (gTrsCode.TcdNo == 0) {
        refusal = QStringLiteral("* 외상판매시 거래처 선택 필수 !");
    }
    if (!refusal.isEmpty()) {
        messageBox(this, refusal, QStringLiteral("확인"), QMessageBox::Critical);
        focusRefresh();
        return;
    }
    if (AskYesNo(QStringLiteral("* 외상전표를 저장할까요 ?")) != 1) {
        focusRefresh();
        return;
    }
    setBusyCursor(true);
    m_entry->PanRowHighlight(false);
    // The slip is built and its money fields cleared before the credit amounts go in, otherwise
    // the clearing could wipe them.
    PanChitBuild();
    PanMoneyCsClear();
    // The whole sale on credit, over the balances the supplier panel fetched last.
    gPanChitCs.TrsYMisu = TmsCarry;
    gPanChitCs.TrsCMisu = TmsNow;
    gPanChitCs.Oisang = gPanChitCs.Hab;
    // The new balance is the present one plus this sale: with 30000 owed and a sale of 12000,
    // Oisang is 12000 and TrsNMisu 42000.
    gPanChitCs.TrsNMisu = CurAdd(TmsNow, gPanChitCs.Hab, 0);
    giCashMode = 0;
    PosLogNote(zem::PlgCheckout, QStringLiteral("계산시작"),
        QStringLiteral("외상 ") + zem::checkoutPartiesText(), {}, 0, 0, {});
    if (!PanSaleSave({QStringLiteral("외상판매:") + CurToStr(gPanChitCs.Hab, 0, 0), false})) {
        setBusyCursor(false);
        messageBox(this, SaveFailedText, QStringLiteral("확인"), QMessageBox::Critical);
        focusRefresh();
        return;
    }
    PrtReceipt(gPanChitCs.Date, gPanChitCs.ChtNo, 0);
    // Dropped only after printing, so a stop in between leaves the receipt owed and it is printed
    // again rather than lost. A failed drop is only logged, as the sale itself is already stored.
    if (!zem::dropOwedReceipt(gPanChitCs.Date, gPanChitCs.ChtNo))
        qWarning("receipt of slip %d stays owed: the next start prints it again", gPanChitCs.ChtNo);
    gsLastChtDate = gPanChitCs.Date;
    giLastChtNo = gPanChitCs.ChtNo;
    WatMarkDelete();
    WatMarkClear();
    saleCleared();
    focusRefresh();
    giCurLine = 1;
    setBusyCursor(false);
    focusRefresh();
}

void SdiMainFrm::KeyDelDeposit()
{
    ShowDepositFrm();
    focusRefresh();
}

void SdiMainFrm::KeyHomeScreenPrint()
{
    if (PanLineCount() != 0) {
        // Starts at 0, so closing the window without a number neither stores nor prints anything.
        giPrtPrintSu = 0;
        ShowPrintSuPrt();
        if (giPrtPrintSu > 0) {
            setBusyCursor(true);
            // The slip is stored once and printed as often as asked: 3 copies give one slip and
            // three prints. Unlike the held or delivery slip, this leaves the sale on the screen.
            if (PrtChitSave()) {
                PosLogNote(zem::PlgScreen, partiesTitle(QStringLiteral("화면출력")), PrtLinesText(),
                    gPrtChitCs.Date, gPrtChitCs.ChtNo, 0, {});
                for (qint32 copy = 0; copy < giPrtPrintSu; ++copy)
                    PrtScreenGoods(gPrtChitCs.Date, gPrtChitCs.ChtNo, 0);
            } else {
                // The busy cursor ends before the message box waits for the cashier. The call
                // after the branch is there for the printed case.
                setBusyCursor(false);
                messageBox(this, SaveFailedText, QStringLiteral("확인"), QMessageBox::Critical);
            }
            setBusyCursor(false);
        }
    }
    focusRefresh();
}
