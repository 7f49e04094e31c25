#pragma once

#include "app/common/zemform.h"

class QLabel;
class QLineEdit;
class QPushButton;

// Asks for a password and hands back what was typed in gsPassWordText, without judging it.
class PassWordFrm : public zem::ui::ZemForm
{
    Q_OBJECT
public:
    explicit PassWordFrm(QWidget *parent = nullptr);

    void Form_Load();
    void ZemEnterBtn_Click();
    void ZemExitBtn_Click();
    void ZemPassTxt_GotFocus();
    void ZemPassTxt_LostFocus();
    bool ZemPassTxt_KeyPress(QChar character);
    bool ZemPassTxt_KeyDown(int key);

private:
    QLabel *ZemTitleLbl;
    QLineEdit *ZemPassTxt;
    QPushButton *ZemEnterBtn;
    QPushButton *ZemExitBtn;
};

// The opener's side: shows the window and hands back gsPassWordText.
QString askPassword(QWidget *parent);
