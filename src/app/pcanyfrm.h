#pragma once

#include "app/common/zemform.h"

#include <QString>

class QLabel;
class QPushButton;

// Remote support before any log-on: the maker's support page and buttons that start the
// remote-control programs. The program paths and the support host are per-POS settings.
class PcAnyFrm : public zem::ui::ZemForm
{
    Q_OBJECT
public:
    explicit PcAnyFrm(QWidget *parent = nullptr);

    void Form_Load();
    void TeamViewCmd_Click();
    void ZookAgentBtn_Click();
    void TeamView13Btn_Click();
    void ZemExitBtn_Click();

    // The support page's address, from the host setting.
    static QString supportPage();

private:
    QLabel *WebBrowser1;
    QPushButton *TeamViewCmd;
    QPushButton *ZookAgentBtn;
    QPushButton *TeamView13Btn;
    QPushButton *ZemExitBtn;
    QPushButton *SetFocusBtn;
};
