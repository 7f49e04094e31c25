#pragma once

#include "app/common/zemform.h"

class QLabel;
class QPushButton;
class QScrollArea;

// Shows gsDispMsgText under the caption gsDispMsgTitle until it is closed.
class DisplayMsgFrm : public zem::ui::ZemForm
{
    Q_OBJECT
public:
    explicit DisplayMsgFrm(QWidget *parent = nullptr);

    void Form_Load();
    void ZemExitBtn_Click();
    bool ZemExitBtn_KeyDown(int key);

private:
    QScrollArea *m_textArea;
    QLabel *DispMsgLbl;
    QPushButton *ZemExitBtn;
};

// The opener's side.
void showMessageWindow(QWidget *parent, const QString &title, const QString &text);
