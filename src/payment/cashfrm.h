#pragma once

#include "app/common/ui.h"
#include "app/common/zemform.h"
#include "payment/logic/cashpayment.h"

#include <array>
#include <memory>
#include <optional>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

// An amount box of the payment window and the caption it is shown under.
struct PayBoxCaption
{
    const char *box;
    const char *caption;
};
// The payment window's amount boxes in their order, for screens that show them too.
std::array<PayBoxCaption, zem::PayBoxCount> payBoxCaptions();

// The payment window: the total split among the tenders, the approvals and the
// completion of the sale. Its work is done by zem::CashPayment; the window shows that
// state after every event and answers the payment's requests (dialogs, focus, closing).
class CashFrm : public zem::ui::ZemForm, public zem::PaymentHost
{
    Q_OBJECT
public:
    explicit CashFrm(QWidget *parent = nullptr);
    ~CashFrm() override;

    void Form_Load();
    void Timer1_Timer();
    const zem::CashPayment &payment() const { return *m_payment; }

protected:
    void Form_Activate() override;
    void Form_Unload() override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // PaymentHost
    bool cardDialog() override;
    bool moneyDialog() override;
    bool supyoDialog() override;
    void printQuestion() override;
    void focus(zem::PayFocus target) override;
    void clearText(zem::PayFocus box) override;
    void close() override;
    void setBusyCursor(bool busy) override;
    int askChoice(const QString &question, const QStringList &answers) override;
    QString askSupervisorCode() override;

    void buildControls();
    QLineEdit *box(zem::PayBox which) const { return m_boxes[size_t(which)]; }
    QWidget *focusTarget(zem::PayFocus target) const;
    zem::PayFocus focusOf(QObject *control) const;
    // Shows the payment's state in the controls; keepTyping leaves the focused box's text.
    void sync(bool keepTyping = false);
    void boxGotFocus(zem::PayFocus which);
    // True when the focus was sent back into the box.
    bool boxLostFocus(zem::PayFocus which);
    void showApproval(
        const zem::ApprovalLabels &labels, QLabel *name, QLabel *gbn, QLabel *date, QLabel *cmit);

    // While the payment is open its messages, and those of the printer and devices, open
    // over it.
    zem::ui::CashierBoxes m_cashierBoxes {this};
    std::unique_ptr<zem::CashPayment> m_payment;
    std::array<QLineEdit *, zem::PayBoxCount> m_boxes {};
    std::array<QPushButton *, zem::PayBoxCount> m_captions {};
    // Asked for while the write held its button disabled: given once it is enabled again.
    std::optional<zem::PayFocus> m_focusAfterWrite;
    QLabel *ZemTitleLbl;
    QLabel *ZemChtNoLbl;
    QLabel *CstNameLbl;
    QLabel *CstBigoLbl;
    QLabel *TrsNameLbl;
    QLabel *TrsBigoLbl;
    QLabel *CstMoneyLbl;
    QFrame *Frame3;
    QLabel *CardTitle1Lbl;
    QLabel *CardName1Lbl;
    QLabel *CardGbn1Lbl;
    QLabel *CardDate1Lbl;
    QLabel *CardCmit1Lbl;
    QLabel *CardTitle2Lbl;
    QLabel *CardName2Lbl;
    QLabel *CardGbn2Lbl;
    QLabel *CardDate2Lbl;
    QLabel *CardCmit2Lbl;
    QLabel *MnyTitleLbl;
    QLabel *MnyGbnLbl;
    QLabel *MnyDateLbl;
    QLabel *MnyCmitLbl;
    QCheckBox *ZemMoneyChk;
    QCheckBox *ZemPrintNotChk;
    QPushButton *ZemWriteBtn;
    QPushButton *ZemExitBtn;
    QTimer *Timer1;
    bool m_syncing = false;
};
