#pragma once

#include "app/common/zemform.h"
#include "van/common/vanrequest.h"

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// One cash receipt, or its cancel, for the amount in the block: the customer's number
// typed, keyed on the sign pad, taken from the sale's customer or from the earlier receipt.
class MoneyFrm : public zem::ui::ZemForm
{
    Q_OBJECT
public:
    explicit MoneyFrm(QWidget *parent = nullptr);

    void Form_Load();
    void MoneyApprove();
    void MoneySignPadNo();
    void MoneyKeyIn();
    void MoneyBizOn();
    void MoneyBizOff();
    void MoneyReasonNext();
    void MoneyReasonPick(qint32 reason);
    void MoneyNoClear();
    void MoneyOrgNoTake();
    void MnySaupChk_Click();
    void ZemEnterBtn_Click();
    bool MnyNoTxt_KeyDown(int key);
    bool ZemEnterBtn_KeyDown(int key);
    bool ZemExitBtn_KeyDown(int key);

protected:
    void Form_Activate() override;
    void Form_Unload() override;

private:
    void showReply();
    void moneyDone();
    void signDone();

    QLineEdit *MnyNoTxt;
    QLabel *MnyNoOrgLbl;
    QLabel *MnyGumLbl;
    QLineEdit *MnyGumTxt;
    QLineEdit *MnyCmitNoTxt;
    QLineEdit *MnyCmitDateTxt;
    QCheckBox *MnySaupChk;
    QRadioButton *MnySelt1Opt;
    QRadioButton *MnySelt2Opt;
    QRadioButton *MnySelt3Opt;
    QPushButton *MnySignBtn;
    QLabel *CstNoLbl;
    QLabel *CstNameLbl;
    QLabel *CstBankLbl;
    QLabel *MnyCheckCodeLbl;
    QLabel *MnyCheckMsg1Lbl;
    QLabel *MnyCheckMsg2Lbl;
    QFrame *VanWaitLbl;
    QPushButton *SetFocusBtn;
    QPushButton *ZemEnterBtn;
    QPushButton *ZemExitBtn;
    // The helper's mailbox requests: the receipt and the sign-pad number.
    zem::VanRequest m_helper;
    zem::VanRequest m_signHelper;
    QString m_orphanMessage;
    bool m_activated = false;
    bool m_approveBusy = false;
    bool m_driverBusy = false;
    bool m_signBusy = false;
    bool m_keyInBusy = false;
};
