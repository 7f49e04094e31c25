#pragma once

#include "desktop/commandguard.h"
#include "app/common/zemform.h"

namespace zem {
enum class LogOnStep;
}

class QFrame;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The start-up window: refuses a second copy, sets the clock, loads the settings and logs
// the cashier on. After a log-on it stays hidden for the run and asks its owner (the
// program) to open the main window through loggedOn().
class LogOnFrm : public zem::ui::ZemForm
{
    Q_OBJECT
public:
    explicit LogOnFrm(QWidget *parent = nullptr);

    // False when another copy runs: the window then ends the program without showing.
    bool Form_Load();
    void ZemOnOpt_Click();
    void ZemOffOpt_Click();
    void ZemIdTxt_GotFocus();
    void ZemIdTxt_LostFocus();
    bool ZemIdTxt_KeyPress(QChar character);
    bool ZemIdTxt_KeyDown(int key);
    void ZemPassTxt_GotFocus();
    void ZemPassTxt_LostFocus();
    bool ZemPassTxt_KeyPress(QChar character);
    bool ZemPassTxt_KeyDown(int key);
    void ZemEnterBtn_Click();
    void ZemExitBtn_Click();
    void ZemSetsBtn_Click();
    void ZemWebBtn_Click();

    // True when the load refused to start (another copy runs).
    bool startRefused() const { return m_refused; }
    // The program ends with this code (0 normally); the owner quits its event loop.
    int exitCode() const { return m_exitCode; }

signals:
    // The cashier is logged on: the owner shows the main window.
    void loggedOn();
    // The program is to end (exit command, settings command, second copy).
    void endProgram();

private:
    void paintOptions();
    void boxGotFocus(QLineEdit *box);
    void boxLostFocus(QLineEdit *box);
    bool boxKeyDown(QLineEdit *box, int key);
    void finish(int code);
    QWidget *afterRefusal(zem::LogOnStep step) const;

    QLineEdit *ZemIdTxt;
    QLineEdit *ZemPassTxt;
    QFrame *Frame1;
    QRadioButton *ZemOnOpt;
    QRadioButton *ZemOffOpt;
    QPushButton *ZemEnterBtn;
    QPushButton *ZemExitBtn;
    QPushButton *ZemSetsBtn;
    QPushButton *ZemWebBtn;
    QPushButton *SetFocusBtn;

    QString m_id;
    QString m_password;
    // One button's work at a time.
    zem::ui::CommandGuard m_commandGuard;
    int m_exitCode = 0;
    bool m_refused = false;
};
