#pragma once

#include "app/common/zemform.h"
#include "foundation/money.h"

#include <functional>

class QCheckBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;

// What the two hand-typed approval windows share: the boxes walked in order by Enter, Down
// and Up, Esc closing, the amount shown as approval or cancel, and "확인" handing the boxes
// to the check, which names the first box missing.
class VanEdtForm : public zem::ui::ZemForm
{
    Q_OBJECT
public:
    VanEdtForm(const char *name, const QString &caption, QWidget *parent);

    virtual void ZemEnterBtn_Click() = 0;
    // Esc, the moves between the boxes and the window's function keys.
    virtual bool boxKeyDown(QLineEdit *box, int key);

protected:
    // The boxes above the buttons "확인" and "취소", made here; the controls named and the
    // buttons hand their keys to boxKeyDown.
    void finishLayout(QGridLayout *grid, int height, std::initializer_list<QWidget *> controls);
    // The load's common part: not busy, the amount and its label and the title as the
    // request is an approval or a cancel.
    void loadAmount(QLabel *label, QLineEdit *box, const Money &amount, bool cancel);
    // Runs the check once at a time; closes when nothing is missing, else goes to the box
    // it names (1 the first of m_order).
    void accept(const std::function<qint32()> &check);

    QPushButton *ZemEnterBtn;
    QPushButton *ZemExitBtn;
    QList<QLineEdit *> m_order;
    bool m_busy = false;

private:
    QString m_caption;
};

// A card approval obtained outside the system, typed in by hand.
class VanCardEdtFrm : public VanEdtForm
{
    Q_OBJECT
public:
    explicit VanCardEdtFrm(QWidget *parent = nullptr);

    void Form_Load();
    void ZemEnterBtn_Click() override;
    void VanCardEdtComName();
    void VanCardEdtComLookup();

    bool boxKeyDown(QLineEdit *box, int key) override;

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
    bool m_lookupBusy = false;
};

// A cash-receipt approval obtained outside the system, typed in by hand.
class VanMoneyEdtFrm : public VanEdtForm
{
    Q_OBJECT
public:
    explicit VanMoneyEdtFrm(QWidget *parent = nullptr);

    void Form_Load();
    void ZemEnterBtn_Click() override;
    void VanMoneyEdtBizOn();
    void VanMoneyEdtBizOff();
    void MnySaupChk_Click();

    bool boxKeyDown(QLineEdit *box, int key) override;

protected:
    void Form_Activate() override;

private:
    QLabel *MnyGumLbl;
    QLineEdit *MnyNoTxt;
    QLineEdit *MnyGumTxt;
    QLineEdit *MnyCmitNoTxt;
    QLineEdit *MnyCmitDateTxt;
    QCheckBox *MnySaupChk;
};

// The openers' side: the supervisor code is asked first (PassWordFrm) and must match the
// setting gsSetSuperCode whole; then the window. The answer flag (giVanCardEdtOk,
// giVanMoneyEdtOk) is returned, 0 when the code was wrong or the window was closed.
qint32 openVanCardEdt(QWidget *parent);
qint32 openVanMoneyEdt(QWidget *parent);
