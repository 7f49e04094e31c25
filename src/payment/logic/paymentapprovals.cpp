/*
 * Keeps the state of a payment's card and cash-receipt approvals and moves their data between the
 * slip, the shared request/reply variables of the tender dialogs, and the window's labels. A
 * request method fills those variables from the amounts held here, a dialog answers in them, and a
 * taken method copies the answer into the slip or the receipt record, so the three steps must run
 * in that order for one approval before the next begins. Recalled and recovered slips enter
 * through separate loaders. A newly taken approval sets the hold flag, which stays set until
 * release().
 */
#include "payment/logic/paymentapprovals.h"

#include "foundation/notifier.h"
#include "foundation/numbers.h"
#include "foundation/runstate.h"
#include "foundation/text.h"
#include "sale/salesave.h"
#include "sale/slipreload.h"
#include "store/slipreaders.h"
#include "store/sliprecords.h"
#include "van/common/vantranrec.h"

namespace zem {

namespace {

const QString RecoveryFailedText
    = QStringLiteral("* 승인내역 보관 오류발생 - 결제를 마치거나 승인을 취소하세요 !");

// The reply code of a cancel recorded from the terminal, as a manual entry carries "KeyIn".
const QString TerminalCancelMark = QStringLiteral("단말기취소");

// Zero gives the label for an individual, any other value the one for a business.
QString receiptKind(qint32 saupChk)
{
    return saupChk != 0 ? QStringLiteral("사업자") : QStringLiteral("개인");
}

} // namespace

// The slip is read into a local record first, so gPanMoneyCs keeps its contents when the read
// fails or nothing is there.
bool loadRecoveryMoney(bool &found)
{
    PanMoneyCsRec money;
    qint32 count = 0;
    found = false;
    if (!readMoneySlip(0, 0, 0, 0, money, count))
        return false;
    // A record with a zero amount counts as no receipt, although the read itself succeeded.
    if (count > 0 && !money.Money.isZero()) {
        gPanMoneyCs = money;
        found = true;
    }
    return true;
}

void PaymentApprovals::titleColours()
{
    CardTitle1Colour = iCard1Ok == 1 ? TitleBlue : 0;
    CardTitle2Colour = iCard2Ok == 1 ? TitleBlue : 0;
    MnyTitleColour = iMoneyOk == 1 ? TitleBlue : 0;
}

// Loads both cards and their labels but leaves the approved flags alone; those come from
// lockCards. Since this sets the labels grey, lockCards has to run after it for an approved card
// to show black.
void PaymentApprovals::cardsFromHead(const ChitHead &head, bool recovered)
{
    // Blocks in the slip are numbered 1 and 2, while the methods taking `which` use 0 and 1; hence
    // the `which + 1` elsewhere.
    const auto fromHead = [&head](int n) {
        const ChitCardBlock card = zem::cardBlock(head, n);
        return CardBlock {card.CardNo, card.CdComName, card.Card, StrToLng(card.CdGubun),
            card.CmitDate, card.CmitNo};
    };
    Card1Blk = fromHead(1);
    Card2Blk = fromHead(2);
    // A zero amount means the slip has no such card: its labels stay as they were and it cannot
    // hold the window.
    const auto show = [](const CardBlock &block, ApprovalLabels &labels) {
        if (block.CbHab.isZero())
            return false;
        labels = {block.CbComName, LngFmt2(block.CbHalbu, 0), block.CbCmitDate, block.CbCmitNo,
            LabelGrey};
        return true;
    };
    // Both results are taken before the test below; calling show inside the || would skip the
    // second card's labels whenever the first card was shown.
    const bool shown1 = show(Card1Blk, card1Labels);
    const bool shown2 = show(Card2Blk, card2Labels);
    if ((shown1 || shown2) && recovered)
        iApprovalHeld = 1;
}

// Sets both flags outright, so passing false also clears an earlier approval mark.
void PaymentApprovals::lockCards(bool card1, bool card2)
{
    iCard1Ok = card1 ? 1 : 0;
    iCard2Ok = card2 ? 1 : 0;
    if (card1)
        card1Labels.colour = LabelBlack;
    if (card2)
        card2Labels.colour = LabelBlack;
    titleColours();
}

// The block is emptied first, so a slip without a receipt, or one whose receipt cannot be loaded,
// leaves a zero amount and returns false. iMoneyOk is not touched: this receipt is still to be
// cancelled.
bool PaymentApprovals::returnReceiptFromHead(const ChitHead &head)
{
    MoneyBlk = MoneyBlock();
    if (head.MoneyBillNo != 0 && PanMoneyLoadById(gsPanHelpDate, giPanHelpChtNo, 1) != 0) {
        MoneyBlk.MbIdNo = head.DanNo3;
        // The header is negated already: the receipt to cancel is negative as well.
        MoneyBlk.MbHab = -CurAbs(head.Money);
        // These come from the stored receipt, which is not negated with the header, so each sign
        // is flipped here: a stored 10000 becomes -10000.
        MoneyBlk.MbGum = -gPanMoneyCs.Gum;
        MoneyBlk.MbBuga = -gPanMoneyCs.Buga;
        MoneyBlk.MbNTax = -gPanMoneyCs.NTax;
        MoneyBlk.MbZTax = -gPanMoneyCs.ZTax;
        MoneyBlk.MbSaupChk = gPanMoneyCs.SaupChk;
        MoneyBlk.MbCmitNo = gPanMoneyCs.CmitNo;
        MoneyBlk.MbCmitDate = gPanMoneyCs.CmitDate;
    }
    if (MoneyBlk.MbHab.isZero())
        return false;
    m_moneyLabels.gbn = receiptKind(MoneyBlk.MbSaupChk);
    m_moneyLabels.date = MoneyBlk.MbCmitDate;
    m_moneyLabels.cmit = MoneyBlk.MbCmitNo;
    m_moneyLabels.colour = LabelGrey;
    return true;
}

// Returns false both when no receipt was kept and when it could not be read; a caller that must
// tell these apart needs loadRecoveryMoney.
bool PaymentApprovals::recoveredReceipt()
{
    bool found = false;
    if (!loadRecoveryMoney(found) || !found)
        return false;
    iMoneyOk = 1;
    iApprovalHeld = 1;
    m_moneyLabels.gbn = receiptKind(gPanMoneyCs.SaupChk);
    m_moneyLabels.date = gPanMoneyCs.CmitDate;
    m_moneyLabels.cmit = gPanMoneyCs.CmitNo;
    m_moneyLabels.colour = LabelBlack;
    titleColours();
    return true;
}

void PaymentApprovals::setCardAmount(qint16 which, Money amount)
{
    (which == 0 ? Card1Blk : Card2Blk).CbHab = amount;
}

void PaymentApprovals::setReceiptAmount(Money amount)
{
    MoneyBlk.MbHab = amount;
}

// Const because it changes the shared dialog variables, not this object. Everything is cleared
// first, since cardTaken reads the reply from the same variables and would otherwise store
// leftovers of the previous card.
void PaymentApprovals::cardRequest(qint16 which, bool isReturn) const
{
    const CardBlock &block = card(which);
    giSetVanCardHab = Money();
    giSetVanCardDanID.clear();
    giSetVanCardBalName.clear();
    giSetVanCardComNo.clear();
    giSetVanCardComName.clear();
    giSetVanCardNo.clear();
    giSetVanCardDate.clear();
    giSetVanCardGum = Money();
    giSetVanCardBuga = Money();
    giSetVanCardHalbu = 0;
    giSetVanCardGamyNo.clear();
    giSetVanCardCmitNo.clear();
    giSetVanCardCmitDate.clear();
    giSetVanCardOrgCmitNo.clear();
    giSetVanCardOrgCmitDate.clear();
    giSetVanCardMsg1.clear();
    giSetVanCardMsg2.clear();
    giSetVanCardMsg3.clear();
    giSetVanCardHab = block.CbHab;
    // A return names the approval to cancel by its original number and date; a sale leaves these
    // empty.
    if (isReturn) {
        giSetVanCardNo = block.CbCardNo;
        giSetVanCardHalbu = block.CbHalbu;
        giSetVanCardOrgCmitNo = block.CbCmitNo;
        giSetVanCardOrgCmitDate = block.CbCmitDate;
    }
}

// Reads the slip's block, replaces the approval fields and writes it back. The amount stored is
// the one in the dialog variables, not the one in the card block held here.
void PaymentApprovals::cardTaken(qint16 which, ChitHead &head)
{
    (which == 0 ? iCard1Ok : iCard2Ok) = 1;
    titleColours();
    // The approval's fields only: the block's key, signature and kind stay as they are.
    ChitCardBlock block = zem::cardBlock(head, which + 1);
    block.DanNo = StrLeftB(giSetVanCardDanID, 15);
    block.CdComNo = StrToLng(giSetVanCardComNo);
    block.CdComName = StrLeftB(giSetVanCardComName, 50);
    block.CardNo = StrLeftB(giSetVanCardNo, 16);
    block.CardDate = StrLeftB(giSetVanCardDate, 4);
    block.Card = giSetVanCardHab;
    block.CdGubun = LngFmt2(giSetVanCardHalbu, 0);
    block.GamyNo = StrLeftB(giSetVanCardGamyNo, 15);
    block.CmitNo = StrLeftB(giSetVanCardCmitNo, 15);
    block.CmitDate = StrLeftB(giSetVanCardCmitDate, 8);
    block.CardMsg1 = StrLeftB(giSetVanCardMsg1, 20);
    block.CardMsg2 = StrLeftB(giSetVanCardMsg2, 20);
    block.CardMsg3 = StrLeftB(giSetVanCardMsg3, 20);
    // The labels are built from the shortened fields, so they show what the slip holds.
    zem::setCardBlock(head, which + 1, block);
    (which == 0 ? card1Labels : card2Labels)
        = {block.CdComName, block.CdGubun, block.CmitDate, block.CmitNo, LabelBlack};
    iApprovalHeld = 1;
}

// Needs cardRequest with isReturn true beforehand: the card number, amount, instalments and
// original approval stay in the variables from that call and are not set again here.
void PaymentApprovals::cardCancelFromRequest(qint16 which, const ChitHead &head)
{
    const ChitCardBlock block = zem::cardBlock(head, which + 1);
    giSetVanCardDanID = block.DanNo;
    giSetVanCardComNo = QString::number(block.CdComNo);
    giSetVanCardComName = block.CdComName;
    giSetVanCardDate = block.CardDate;
    giSetVanCardGamyNo = block.GamyNo;
    // The cancel's own number never came: the approval it cancelled stands for it.
    giSetVanCardCmitNo = giSetVanCardOrgCmitNo;
    giSetVanCardCmitDate = giSetVanCardOrgCmitDate;
    giSetVanCardMsg1 = TerminalCancelMark;
    giSetVanCardMsg2.clear();
    giSetVanCardMsg3.clear();
}

void PaymentApprovals::receiptRequest(bool isReturn, const ChitHead &head) const
{
    giSetVanMoneyHab = Money();
    giSetVanMoneyDanID.clear();
    giSetVanMoneyCancelChk = 0;
    giSetVanMoneyCmitNo.clear();
    giSetVanMoneyCmitDate.clear();
    giSetVanMoneyMsg1.clear();
    giSetVanMoneyMsg2.clear();
    giSetVanMoneyMsg3.clear();
    gcVanMoneyCstKey = head.CstKey;
    // A return sends the amounts prepared by returnReceiptFromHead, already negative; a sale takes
    // its total from setReceiptAmount and the breakdown from the header. Both branches assign the
    // breakdown, so it is not cleared above.
    if (isReturn) {
        giSetVanMoneyNo = MoneyBlk.MbIdNo;
        giSetVanMoneyHab = MoneyBlk.MbHab;
        giSetVanMoneyGum = MoneyBlk.MbGum;
        giSetVanMoneyBuga = MoneyBlk.MbBuga;
        gcVanMoneyNTax = MoneyBlk.MbNTax;
        gcVanMoneyZTax = MoneyBlk.MbZTax;
        giSetVanMoneySaupChk = MoneyBlk.MbSaupChk;
        giSetVanMoneyOrgCmitNo = MoneyBlk.MbCmitNo;
        giSetVanMoneyOrgCmitDate = MoneyBlk.MbCmitDate;
    } else {
        giSetVanMoneyNo.clear();
        giSetVanMoneyHab = MoneyBlk.MbHab;
        giSetVanMoneyGum = head.Gum;
        giSetVanMoneyBuga = head.Buga;
        gcVanMoneyNTax = head.NTax;
        gcVanMoneyZTax = head.ZTax;
        giSetVanMoneySaupChk = 0;
        giSetVanMoneyOrgCmitNo.clear();
        giSetVanMoneyOrgCmitDate.clear();
    }
}

// Fills gPanMoneyCs rather than the header, which is only read. The receipt amount comes from
// MoneyBlk, so it must not change between request and answer.
void PaymentApprovals::receiptTaken(const ChitHead &head)
{
    iMoneyOk = 1;
    titleColours();
    PanMoneyCsRec &money = gPanMoneyCs;
    money.Hab = head.Hab;
    money.DanNo = StrLeftB(giSetVanMoneyDanID, 15);
    money.CardNo = StrLeftB(giSetVanMoneyNo, 40);
    money.Money = MoneyBlk.MbHab;
    // The sum of the two parts: 10000 and 1000 give 11000.
    money.Tax = giSetVanMoneyGum + giSetVanMoneyBuga;
    money.Gum = giSetVanMoneyGum;
    money.Buga = giSetVanMoneyBuga;
    money.NTax = gcVanMoneyNTax;
    money.ZTax = gcVanMoneyZTax;
    money.SaupChk = giSetVanMoneySaupChk;
    money.CmitNo = StrLeftB(giSetVanMoneyCmitNo, 10);
    money.CmitDate = StrLeftB(giSetVanMoneyCmitDate, 10);
    money.CardMsg1 = StrLeftB(giSetVanMoneyMsg1, 20);
    money.CardMsg2 = StrLeftB(giSetVanMoneyMsg2, 20);
    money.CardMsg3 = StrLeftB(giSetVanMoneyMsg3, 20);
    m_moneyLabels
        = {QString(), receiptKind(money.SaupChk), money.CmitDate, money.CmitNo, LabelBlack};
    // An approved receipt must survive an interruption as a card approval does.
    iApprovalHeld = 1;
}

// Passes the two card flags as they stand, so it belongs after cardTaken or receiptTaken. A
// failure is told to the cashier but not returned, and the hold flag stays set.
void PaymentApprovals::keepRecoverySlip() const
{
    // The approval is spent at the network but kept nowhere: the cashier must finish or
    // cancel it before the payment window may close.
    if (!ZeroChitSave(1, iCard1Ok, iCard2Ok))
        CashierNotifier::inform(RecoveryFailedText);
}

} // namespace zem
