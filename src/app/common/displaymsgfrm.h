#pragma once

#include "app/common/zemform.h"

class QLabel;
class QPushButton;

// Shows gsDispMsgText under the caption gsDispMsgTitle until it is closed.
class DisplayMsgFrm : public zem::ui::ZemForm
{
    Q_OBJECT
public:
    explicit DisplayMsgFrm(QWidget *parent = nullptr);

    void Form_Load();
    void ZemExitBtn_Click();

private:
    QLabel *DispMsgLbl;
    QPushButton *ZemExitBtn;
};

// The opener's side.
void showMessageWindow(QWidget *parent, const QString &title, const QString &text);
