#pragma once

// The payment window's work that needs no widget: its events and commands, the customer
// and supplier read on opening and the customer-display mirror, over the tender split
// (tendersplit.h), the approvals (paymentapprovals.h) and the completion
// (paymentcompletion.h). The window shows this state and forwards its events here.

#include "foundation/money.h"
#include "payment/logic/paymentapprovals.h"
#include "payment/logic/paymentcompletion.h"
#include "payment/logic/tendersplit.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace zem {

// Where the focus is or is sent to.
enum class PayFocus {
    None,
    Recv,
    Card1,
    Card2,
    CSobi,
    JaSang,
    TaSang,
    Point,
    WriteBtn,
    ExitBtn,
    RecvBtn,
    Caption, // a caption button or a check box
};

// The box a focus target types into (Recv, the cards, in-house, gift certificates,
// points); Hab for every other target.
PayBox typedBox(PayFocus focus);

// What the payment asks of its window: the tender dialogs (true when the request/reply
// block holds an answer to take; the Ok flag of the block tells which), the print
// question (leaves giPrintOnOffAns), focus, and its own closing; messages go to the
// CashierNotifier. A host without a window (a helper program, a benchmark) answers no dialog.
class PaymentHost
{
public:
    virtual ~PaymentHost() = default;
    virtual bool cardDialog() { return false; }
    virtual bool moneyDialog() { return false; }
    virtual bool supyoDialog() { return false; }
    virtual void printQuestion() { }
    virtual void focus(PayFocus) { }
    // The typed text of that box is dropped (a key that leaves the box clears it first).
    virtual void clearText(PayFocus) { }
    virtual void close() { }
    virtual void setBusyCursor(bool) { }
    // A question with several answers (the one chosen, 0 the first, or -1 for none) and the
    // supervisor code, before a step that cannot be taken back; a host without a window
    // chooses none.
    virtual int askChoice(const QString &, const QStringList &) { return -1; }
    virtual QString askSupervisorCode() { return {}; }
};

// The texts and check boxes of the payment window as the payment sets them.
struct PaymentView
{
    QString ZemTitleLbl;
    QString ZemChtNoLbl;
    QString CstNameLbl;
    QString CstBigoLbl;
    QString TrsNameLbl;
    QString TrsBigoLbl;
    QString CstMoneyLbl;
    qint32 ZemMoneyChk = 0;
    qint32 ZemPrintNotChk = 0;
    bool moneyChkEnabled = true;
    bool printNotChkEnabled = true;
    // Colours of the check boxes' captions.
    quint32 moneyChkColour = 0;
    quint32 printNotChkColour = 0;
};

class CashPayment
{
public:
    explicit CashPayment(PaymentHost &host);
    CashPayment(const CashPayment &) = delete;
    CashPayment &operator=(const CashPayment &) = delete;

    // Opening (Form_Load): reads giCashMode, gPanChitCs and the settings.
    void Form_Load();
    // First activation only: the focus to the Write button (return) or the received box.
    void Form_Activate();
    // True while the window refuses to close: an approval is held or a dialog runs.
    bool Form_QueryUnload() const;

    // Entry boxes.
    void BoxGotFocus(PayFocus box);
    void BoxLostFocus(PayFocus box, const QString &text);
    // Key filter of the seven typed boxes: the text after the character (keyboard
    // model 2 turns "=" and "." into "00" and "000"), or a null text when the character
    // is dropped; accept true when the box takes the character itself.
    struct KeyPressResult
    {
        bool accept = false;
        bool replace = false;
        QString text;
    };
    static KeyPressResult AmountKeyPress(QChar character, const QString &text, qint32 keyboard);
    // Key-down anywhere in the window; true when the key was taken.
    bool KeyDown(PayFocus where, int key);

    // Commands.
    void KeyF01Recv();
    void KeyF02Card();
    void KeyF03Card2();
    void KeyF04Oisang() { }
    void KeyF05CSobi();
    void KeyF06JaSang();
    void KeyF07TaSang();
    void KeyF08Point();
    void KeyF09Coin(qint16 flag);
    void KeyF11MoneyChk();
    void KeyF12PrintNot();
    void KeyHomeSupyo();
    void ZemMoneyChk_Click(qint32 value);
    void ZemPrintNotChk_Click(qint32 value);

    // Balance and change.
    void CashBalance();
    void ZemWriteBtn_GotFocus();
    void DisplayCashMirror() const;
    static void DisplayCashClear();

    // Approvals and completion.
    void ZemWriteBtn_Click();
    void CashComplete();
    void CashCardApprove(qint16 which);
    void CashMoneyApprove();
    void CashSupyoOpen();
    void CashToChit();
    // False when the sale could not be stored (the cashier was told).
    bool CashFinish();
    void CashClose();

    // What the window shows.
    Money amount(PayBox box) const { return m_split.amount(box); }
    QString boxText(PayBox box) const { return m_split.boxText(box); }
    bool boxEnabled(PayBox box) const { return m_split.boxEnabled(box); }
    bool focusEnabled(PayFocus target) const;
    const PaymentView &view() const { return m_view; }
    qint32 mode() const { return m_mode; }
    const PaymentApprovals &approvals() const { return m_approvals; }
    // The points of the customer that can pay, in won.
    Money customerUsable() const { return cCstUsable; }

private:
    void focusIfEnabled(PayFocus target);
    void loadCustomer();
    void loadTrader();
    void pointLimits();
    void cardBoxLeft(qint16 which);
    // What a return's card cancel does, for an earlier cancel of the same approval that is
    // still without its answer (unanswered names it, else 0): the cashier, having looked at
    // the terminal, and the supervisor say.
    enum class CancelStep {
        Send, // none stands, or the terminal shows it did not go through
        Record, // the terminal made it: recorded as made, nothing sent
        Wait, // not known, or not confirmed: nothing sent, nothing recorded
    };
    CancelStep cardCancelStep(qint32 &unanswered);
    // The card's approval (or cancel) is in the reply block: into the slip and the
    // recovery slip, with the unanswered cancel it settles.
    void cardTakenInto(qint16 which, qint32 unanswered);
    bool cardApproved(qint16 which) const { return m_approvals.cardOk(which) == 1; }

    PaymentHost &m_host;
    qint32 m_mode = 0;
    bool m_openingMetBusy = false; // its reads met a busy main database
    TenderSplit m_split;
    PaymentView m_view;
    PaymentApprovals m_approvals;
    PaymentCompletion m_completion;

    Money cCstNo;
    QString sCstName;
    qint32 iCstDegree = 0;
    Money cCstPanme;
    Money cCstJumsu;
    Money cCstUsable;
    qint32 iTrsNo = 0;
    QString sTrsName;
    Money cTrsYMisu;
    Money cTrsCMisu;

    // Re-entry flags.
    bool activated = false;
    bool writeBusy = false;
    bool completeBusy = false;
    bool card1LeaveBusy = false;
    bool card2LeaveBusy = false;
    bool cardDialogBusy = false;
    bool moneyDialogBusy = false;
    bool supyoDialogBusy = false;
};

} // namespace zem
