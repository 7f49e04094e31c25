#pragma once

// The approvals of a payment: the two cards and the cash receipt, the requests that go
// to the tender dialogs, what an answer changes in the slip, and the recovery slip that
// keeps an approval spent at the network until the sale is stored.

#include "foundation/money.h"

#include <QString>
#include <QtGlobal>

struct ChitHead;

namespace zem {

// One card of the sale as the window handles it.
struct CardBlock
{
    QString CbCardNo;
    QString CbComName;
    Money CbHab;
    qint32 CbHalbu = 0;
    QString CbCmitDate;
    QString CbCmitNo;
};

// The cash receipt of the sale (or, in a return, the one to cancel).
struct MoneyBlock
{
    QString MbIdNo;
    Money MbHab;
    Money MbGum;
    Money MbBuga;
    Money MbNTax;
    Money MbZTax;
    qint32 MbSaupChk = 0;
    QString MbCmitDate;
    QString MbCmitNo;
};

// The four detail labels of an approval (the cash receipt uses three) and their colour:
// grey while they show a recalled slip's data, black once approved in this window.
struct ApprovalLabels
{
    QString name;
    QString gbn;
    QString date;
    QString cmit;
    quint32 colour = 0;
};

inline constexpr quint32 LabelGrey = 0x808080;
inline constexpr quint32 LabelBlack = 0x000000;
inline constexpr quint32 TitleBlue = 0xFF0000;

class PaymentApprovals
{
public:
    // 1 when approved in this payment or before it.
    qint32 cardOk(qint16 which) const { return which == 0 ? iCard1Ok : iCard2Ok; }
    qint32 moneyOk() const { return iMoneyOk; }
    // An approval spent at the network waits for the sale to be stored.
    bool held() const { return iApprovalHeld == 1; }
    const CardBlock &card(qint16 which) const { return which == 0 ? Card1Blk : Card2Blk; }
    const MoneyBlock &moneyBlock() const { return MoneyBlk; }
    const ApprovalLabels &cardLabels(qint16 which) const
    {
        return which == 0 ? card1Labels : card2Labels;
    }
    const ApprovalLabels &moneyLabels() const { return m_moneyLabels; }
    quint32 cardTitleColour(qint16 which) const
    {
        return which == 0 ? CardTitle1Colour : CardTitle2Colour;
    }
    quint32 moneyTitleColour() const { return MnyTitleColour; }

    // The cards a slip brings (a return's to cancel, a recovered sale's approved); a
    // recovered sale's cards hold the window.
    void cardsFromHead(const ChitHead &head, bool recovered);
    // Cards approved before the payment opened (the checkout's locks).
    void lockCards(bool card1, bool card2);
    // The cash receipt a return cancels, read with the slip of the sales lookup; true when
    // there is one.
    bool returnReceiptFromHead(const ChitHead &head);
    // A cash receipt approved before an interruption, from the recovery slip: kept, never
    // asked for again; true when there was one.
    bool recoveredReceipt();

    void setCardAmount(qint16 which, Money amount);
    void setReceiptAmount(Money amount);
    // The request blocks of the card dialog and of the cash-receipt dialog (a return
    // cancels the approval it names).
    void cardRequest(qint16 which, bool isReturn) const;
    void receiptRequest(bool isReturn, const ChitHead &head) const;
    // The dialog's approval taken into the slip and the labels; the window is held.
    void cardTaken(qint16 which, ChitHead &head);
    // A return's cancel that the terminal made while its answer never reached the till: the
    // reply block filled as its answer would have, from the request (cardRequest) and the
    // approval the slip names, for cardTaken; nothing goes to the network.
    static void cardCancelFromRequest(qint16 which, const ChitHead &head);
    void receiptTaken(const ChitHead &head);
    // The recovery slip written with the approvals as they stand; the cashier is told
    // when it could not be.
    void keepRecoverySlip() const;
    // The sale is stored with its approvals: the window may close.
    void release() { iApprovalHeld = 0; }

private:
    void titleColours();

    CardBlock Card1Blk;
    CardBlock Card2Blk;
    MoneyBlock MoneyBlk;
    qint32 iCard1Ok = 0;
    qint32 iCard2Ok = 0;
    qint32 iMoneyOk = 0;
    qint32 iApprovalHeld = 0;
    ApprovalLabels card1Labels;
    ApprovalLabels card2Labels;
    ApprovalLabels m_moneyLabels;
    quint32 CardTitle1Colour = 0;
    quint32 CardTitle2Colour = 0;
    quint32 MnyTitleColour = 0;
};

// The cash receipt taken during a payment, kept with the recovery slip (money slip 0 of
// date 0). False when it could not be read; found tells whether one was there.
bool loadRecoveryMoney(bool &found);

} // namespace zem
