#pragma once

#include "app/common/formevents.h"
#include "session/mainsession.h"
#include "session/scanner.h"

#include <QMainWindow>

#include <array>

class QAction;
class QLabel;
class QLineEdit;
class QPushButton;
class QSerialPort;
class QStatusBar;
class QTableWidget;
class QTimer;

// The cashier's window, one for the run. Its close is refused except through the exit
// command, which ends the program (endProgram()).
class SdiMainFrm : public QMainWindow
{
    Q_OBJECT
public:
    explicit SdiMainFrm(QWidget *parent = nullptr);

    void Form_Load();
    void Form_Activate();
    // True when the close is refused (cancel).
    bool Form_QueryUnload();
    void FileMenuExit_Click();
    void LogOnLbl_Click();
    void vaSpread1_GotFocus();
    void ShowOnOffLine();
    void PaintDeviceToggles();
    void ZemPrintOnBtn_Click();
    void ZemDrawOnBtn_Click();
    void ZemCoinOnBtn_Click();
    void ZemSignOnBtn_Click();
    void Timer1_Timer();
    void Timer2_Timer();
    void MSComm1_OnComm();
    void ScanBufferPoll();
    // The barcode box's Enter processing and the lookup panel's search; the sales entry
    // fills them in.
    void BarcodeEnter();
    void SeekPanelSearch();

    int activateState() const { return ActivateState; }
    const QString &lastScanCode() const { return gsScanCode; }

signals:
    void endProgram();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildControls();
    QPushButton *deviceButton(zem::Device device) const;
    void clickDevice(zem::Device device);
    void focusGrid();

    zem::ui::FormEvents *m_events;

    QWidget *ZemMainPnl;
    QStatusBar *StatusStripFme;
    QLabel *toolStripStatusLabel;
    QLabel *toolStripStatusLabel1;
    QLabel *toolStripStatusLabel2;
    QLineEdit *ZemPosNoTxt;
    QLineEdit *ZemLogIdTxt;
    QLineEdit *ZemLogNameTxt;
    QLineEdit *ZemDateTxt;
    QLineEdit *ZemYoilTxt;
    QLineEdit *ZemTimeTxt;
    QLineEdit *ZemBarcodeTxt;
    QLineEdit *CdeSeekTxt;
    QLabel *ZemOnOffLbl;
    QLabel *LogOnLbl;
    QTableWidget *vaSpread1;
    std::array<QPushButton *, 18> m_keyButtons {};
    QPushButton *ZemPrintOnBtn;
    QPushButton *ZemDrawOnBtn;
    QPushButton *ZemCoinOnBtn;
    QPushButton *ZemSignOnBtn;
    QPushButton *CstInsBtn;
    QPushButton *CstEdtBtn;
    QPushButton *GdsInsBtn;
    QPushButton *GdsEdtBtn;
    QPushButton *SetFocusBtn;
    QSerialPort *MSComm1;
    QTimer *Timer1;
    QTimer *Timer2;
    QAction *FileMenuExit;

    int ActivateState = 0;
    int ExitAllowed = 0;
    int DataRecSendBusy = 0;
    int TickCount = 0;
    zem::ScanBuffer ScanBuffer;
    QString gsScanCode;
};
