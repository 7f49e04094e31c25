#pragma once

#include "app/common/zemlistform.h"
#include "foundation/money.h"

class QLineEdit;
class QPushButton;

// Mid-day cash deposits of the logged-on cashier: the amount, the shop's deposit password
// when one is set, and the list of deposits not yet settled.
class DepositFrm : public zem::ui::ZemListForm
{
    Q_OBJECT
public:
    explicit DepositFrm(QWidget *parent = nullptr);

    void Form_Load();
    void ZemEnterBtn_Click();
    void ZemExitBtn_Click();
    bool ZemEnterBtn_KeyDown(int key);
    bool ZemExitBtn_KeyDown(int key);
    bool vaSpread1_KeyDown(int key);
    bool ZemTextTxt_KeyPress(QChar character);
    bool ZemTextTxt_KeyDown(int key);
    void ZemTextTxt_LostFocus();

    void DepositListRefresh();
    void DepositListLoad();

private:
    QLineEdit *ZemTextTxt;
    QPushButton *ZemEnterBtn;
    QPushButton *ZemExitBtn;
    QPushButton *ZemSeek0Btn;
    QString m_password;
    Money m_amount;
    bool m_busy = false;
};

// Opens the deposit window modally; a second request while it is open is ignored.
void openDeposit(QWidget *parent);
