#pragma once

#include "app/common/zemform.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

// A card approval obtained outside the system, typed in by hand.
class VanCardEdtFrm : public zem::ui::ZemForm
{
    Q_OBJECT
public:
    explicit VanCardEdtFrm(QWidget *parent = nullptr);

    void Form_Load();
    void ZemEnterBtn_Click();
    void VanCardEdtComName();
    void VanCardEdtComLookup();

    // Esc, the moves between the boxes and the window's function keys.
    bool boxKeyDown(QLineEdit *box, int key);

protected:
    void Form_Activate() override;

private:
    QLabel *CardGumLbl;
    QLineEdit *CardNoTxt;
    QLineEdit *CardGumTxt;
    QLineEdit *CardGbnTxt;
    QLineEdit *CardCmitNoTxt;
    QLineEdit *CardCmitDateTxt;
    QLineEdit *CardComNoTxt;
    QLineEdit *CardComNameTxt;
    QPushButton *CardComHelpBtn;
    QPushButton *ZemEnterBtn;
    QPushButton *ZemExitBtn;
    QList<QLineEdit *> m_order;
    bool m_busy = false;
    bool m_lookupBusy = false;
};

// A cash-receipt approval obtained outside the system, typed in by hand.
class VanMoneyEdtFrm : public zem::ui::ZemForm
{
    Q_OBJECT
public:
    explicit VanMoneyEdtFrm(QWidget *parent = nullptr);

    void Form_Load();
    void ZemEnterBtn_Click();
    void VanMoneyEdtBizOn();
    void VanMoneyEdtBizOff();
    void MnySaupChk_Click();

    // Esc, the moves between the boxes and the window's function keys.
    bool boxKeyDown(QLineEdit *box, int key);

protected:
    void Form_Activate() override;

private:
    QLabel *MnyGumLbl;
    QLineEdit *MnyNoTxt;
    QLineEdit *MnyGumTxt;
    QLineEdit *MnyCmitNoTxt;
    QLineEdit *MnyCmitDateTxt;
    QCheckBox *MnySaupChk;
    QPushButton *ZemEnterBtn;
    QPushButton *ZemExitBtn;
    QList<QLineEdit *> m_order;
    bool m_busy = false;
};

// The openers' side: the supervisor code is asked first (PassWordFrm) and must match the
// setting gsSetSuperCode whole; then the window. The answer flag (giVanCardEdtOk,
// giVanMoneyEdtOk) is returned, 0 when the code was wrong or the window was closed.
qint32 openVanCardEdt(QWidget *parent);
qint32 openVanMoneyEdt(QWidget *parent);
