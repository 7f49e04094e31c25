#pragma once

#include "app/common/zemform.h"
#include "cardwindows/dialogs/tenderform.h"

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

// One card or barcode-payment approval, or its cancel, for the amount in the block. The
// network is reached through its wait window, or through the card helper's mailbox while
// that program runs.
class CardFrm : public TenderForm
{
    Q_OBJECT
public:
    explicit CardFrm(QWidget *parent = nullptr);

    void Form_Load();
    void CardApprove();
    void CardKeyIn();
    void CardSignToggle();
    void CardSignNotChk_Click();
    bool CardGbnTxt_KeyDown(int key);
    bool CardGbnTxt_KeyPress(QChar character);
    void CardGbnTxt_LostFocus();
    bool Button_KeyDown(int key);

protected:
    // The instalment months and the signature prompt.
    void prepareRequest() override;
    void recordApproval(bool viaHelper) override;

private:
    void chooseKind(qint32 kind);

    QLineEdit *CardNoTxt;
    QLabel *CardGumLbl;
    QLineEdit *CardGumTxt;
    QLineEdit *CardGbnTxt;
    QLineEdit *CardCmitNoTxt;
    QLineEdit *CardCmitDateTxt;
    QLabel *KzTitleLbl;
    QLabel *KzMsgLbl;
    QCheckBox *CardSignNotChk;
    bool m_scanBusy = false;
};

// The customer's Kakao Pay or Zero Pay barcode, scanned into giSetVanKakaoZeroBar.
class KzScanFrm : public zem::ui::ZemForm
{
    Q_OBJECT
public:
    explicit KzScanFrm(QWidget *parent = nullptr);

    void Form_Load();
    void KzScanTake();
    bool BarScanTxt_KeyDown(int key);

protected:
    void Form_Activate() override;

private:
    QLabel *ZemTitleLbl;
    QLineEdit *BarScanTxt;
    QLabel *BarDispLbl;
    QPushButton *ZemEnterBtn;
    QPushButton *ZemExitBtn;
    bool m_activated = false;
};
