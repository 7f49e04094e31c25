#pragma once

#include "app/common/zemform.h"
#include "cardwindows/dialogs/tenderform.h"

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// One cash receipt, or its cancel, for the amount in the block: the customer's number
// typed, keyed on the sign pad, taken from the sale's customer or from the earlier receipt.
class MoneyFrm : public TenderForm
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
    bool MnyNoTxt_KeyDown(int key);
    bool ZemEnterBtn_KeyDown(int key);
    bool ZemExitBtn_KeyDown(int key);

protected:
    // The earlier number offered and the number box emptied.
    void firstShown() override;
    void Form_Unload() override;
    // The typed number.
    void prepareRequest() override;
    // A number that came through a driver is kept on the sale's customer.
    void recordApproval(bool viaHelper) override;

private:
    // The command keys that the number box and "확인" share.
    bool commandKey(int key);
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
    // The sign-pad number asked through the helper's mailbox.
    zem::VanRequest m_signHelper;
};
