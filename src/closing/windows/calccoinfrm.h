#pragma once

#include "app/common/zemform.h"

class CoinCountPnl;
class QPushButton;

// A desk calculator of a cash count by denomination; it keeps nothing.
class CalcCoinFrm : public zem::ui::ZemForm
{
    Q_OBJECT
public:
    explicit CalcCoinFrm(QWidget *parent = nullptr);

    void Form_Load() {}
    void ZemExitBtn_Click();
    void ZemClearBtn_Click();
    bool ZemExitBtn_KeyDown(int key);
    bool ZemClearBtn_KeyDown(int key);

private:
    CoinCountPnl *m_panel;
    QPushButton *ZemClearBtn;
    QPushButton *ZemExitBtn;
};

// Opens the calculator modally; a second request while it is open is ignored.
void openCalcCoin(QWidget *parent);
