#pragma once

#include "desktop/commandguard.h"
#include "app/common/zemlistform.h"
#include "foundation/money.h"

#include <array>

class CoinCountPnl;
class QCheckBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

// The till closing of the logged-on cashier ("마감 정산 작업"): the running totals since the
// last closing, the settlement, the list of the day's closings with their reprint, and the
// float, print option and cash-count panels.
class TerminateFrm : public zem::ui::ZemListForm
{
    Q_OBJECT
public:
    explicit TerminateFrm(QWidget *parent = nullptr);

    void Form_Load();
    void ZemViewBtn_Click();
    void ZemExitBtn_Click();
    void ZemDepositBtn_Click();
    void ZemPrintBtn_Click();
    void vaSpread1_GotFocus();
    void Timer1_Timer();

    // Float panel.
    void ZemInitGumBtn_Click();
    bool ZemInitTxt_KeyPress(QChar character);
    bool ZemInitTxt_KeyDown(int key);
    void ZemInitTxt_LostFocus();
    void ZemInitEnterBtn_Click();
    void TerminateFloatHide();

    // Print option panel.
    void ZemSetsBtn_Click();
    void ZemPrtEntBtn_Click();

    // Cash-count panel.
    void ZemCoinBtn_Click();
    void ZemCoinClsBtn_Click();

    void TerminateListRefresh();
    void TerminateListLoad();
    void TerminateRecompute();
    void TerminateTotalsShow();
    void TerminateCashNowShow();
    qint32 TerminateAskYesNo(const QString &question);

protected:
    void Form_Activate() override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QFrame *buildFloatPanel();
    QFrame *buildPrintPanel();
    QFrame *buildCoinPanel();
    QLabel *valueLabel(const char *name);

    QLabel *Label1;
    QDateEdit *DTPicker1;
    QPushButton *ZemViewBtn;
    QPushButton *ZemDepositBtn;
    QPushButton *ZemPrintBtn;
    QPushButton *ZemInitGumBtn;
    QPushButton *ZemCoinBtn;
    QPushButton *ZemSetsBtn;
    QPushButton *ZemExitBtn;
    QLabel *ZemStDateTimeLbl;
    QLabel *ZemNowDateTimeLbl;
    QLabel *ZemPsnNoLbl;
    QLabel *ZemPsnNameLbl;
    QLabel *ZemInitMoneyLbl;
    QLabel *ZemHabLbl;
    QLabel *ZemMoneyLbl;
    QLabel *ZemJaSangpumLbl;
    QLabel *ZemTaSangpumLbl;
    QLabel *ZemCoinAddLbl;
    QLabel *ZemPointSubLbl;
    QLabel *ZemInMoneyLbl;
    QLabel *ZemCardLbl;
    QLabel *ZemOisangLbl;
    QLabel *ZemCSobiLbl;
    QLabel *ZemOutMoneyLbl;
    QLabel *ZemNowMoneyLbl;
    QTimer *Timer1;

    QFrame *ZemInitPnl;
    QLineEdit *ZemInitTxt;
    QPushButton *ZemInitEnterBtn;
    QPushButton *ZemInitExitBtn;

    QFrame *ZemPrtSetPnl;
    std::array<QCheckBox *, 9> m_prtSetChk {};
    QPushButton *ZemPrtEntBtn;
    QPushButton *ZemPrtExitBtn;

    QFrame *ZemCoinSetPnl;
    CoinCountPnl *m_coinCount;
    QPushButton *ZemCoinExitBtn;
    QPushButton *ZemCoinClsBtn;

    qint32 m_year = 0;
    qint32 m_month = 0;
    qint32 m_day = 0;
    QString m_date;
    bool m_activated = false;
    // One button's work at a time.
    zem::ui::CommandGuard m_commandGuard;
    Money m_floatTyped;
    std::array<qint32, 9> m_prtOptions {};
};

// Opens the closing window modally; nothing when it is open already (giTerminateOpen).
void openTerminateFrm(QWidget *parent);
