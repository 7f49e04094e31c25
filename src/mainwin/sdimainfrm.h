#pragma once

#include "desktop/commandguard.h"
#include "app/common/formevents.h"
#include "app/common/ui.h"
#include "entry/keymap.h"
#include "entry/saleentry.h"
#include "payment/logic/checkout.h"
#include "session/mainsession.h"
#include "session/scanner.h"

#include <QMainWindow>

#include <array>
#include <functional>
#include <memory>

class QAction;
class QLabel;
class QLineEdit;
class QPushButton;
class QSerialPort;
class QStatusBar;
class QTableWidget;
class QTimer;

namespace zem {
struct SeekDecision;
}

// The cashier's window, one for the run. Its close is refused except through the exit
// command, which ends the program (endProgram()).
class SdiMainFrm : public QMainWindow
{
    Q_OBJECT
public:
    explicit SdiMainFrm(QWidget *parent = nullptr);
    ~SdiMainFrm() override;

    void Form_Load();
    void Form_Activate();
    // What is left of the start-up and the first tick, run now (the sale date comes with it).
    void finishActivation();
    // True when the close is refused (cancel).
    bool Form_QueryUnload();
    void FileMenuExit_Click();
    void LogOnLbl_Click();
    void vaSpread1_GotFocus();
    void vaSpread1_Click(int line);
    void ShowOnOffLine();
    void PaintDeviceToggles();
    void ZemPrintOnBtn_Click();
    void ZemDrawOnBtn_Click();
    void ZemCoinOnBtn_Click();
    void ZemSignOnBtn_Click();
    void Timer1_Timer();
    // The status bar's date and time from the clock as last read.
    void showClock();
    // The clock's check of the main database, now: true when it switched to off-line.
    bool checkMainNow();
    void Timer2_Timer();
    void MSComm1_OnComm();
    void ScanBufferPoll();
    // The barcode box's Enter processing and the lookup panel's search; the sales entry
    // fills them in.
    void BarcodeEnter();
    void SeekPanelSearch();

    // Customer and supplier of the sale, lookup panel, recall of stored slips, launchers,
    // menus and the customer display (sdimainfrm_customer/_panel/_menus.cpp).
    void CstSelect(Money key, Money no);
    void TrsSelect(Money key, qint32 no);
    void CstInfoShow();
    void TrsInfoShow();
    void TrsPriceApply();
    void TrsPriceLabels();
    void ZemCstNoTxt_GotFocus();
    bool ZemCstNoTxt_KeyPress(QChar character);
    bool ZemCstNoTxt_KeyDown(int key);
    void ZemCstNoTxt_LostFocus();
    void ZemTrsNoTxt_GotFocus();
    bool ZemTrsNoTxt_KeyPress(QChar character);
    bool ZemTrsNoTxt_KeyDown(int key);
    void ZemTrsNoTxt_LostFocus();
    void ZemCstHelpBtn_Click();
    void ZemTrsHelpBtn_Click();
    void ZemTrsHelpLbl_Click();
    void TrsPrsSeltBtn_Click();
    void SeekPanelOpen();
    void SeekPanelTexts();
    void SeekPanelClose();
    void SeekPanelF1();
    void SeekPanelF2();
    void SeekPanelF6();
    void SeekPanelF7();
    void SeekPanelF8();
    void SeekPanelKind(int option); // F9..F12: slip-kind option 1..4
    void CdeSeekTxt_GotFocus();
    bool CdeSeekTxt_KeyPress(QChar character);
    bool CdeSeekTxt_KeyDown(int key);
    void CdeSeekTxt_LostFocus();
    bool ChtLoadPanme(const QString &date, qint32 chtNo, qint32 source);
    bool ChtLoadWait(const QString &date, qint32 chtNo);
    bool ChtLoadWaitAll(const QString &date, qint32 posNo, qint32 chtNo);
    bool ChtLoadBdl(const QString &date, qint32 chtNo);
    bool ChtLoadPrt(const QString &date, qint32 chtNo);
    void ChtCashReceiptStart();
    qint32 AskYesNo(const QString &question);
    void ShowPrintSuPrt();
    void ShowPrintSuCopies();
    void ShowGdsHelpAll();
    void ShowGdsHelpFrm();
    void ShowCstHelpAll();
    void ShowCstHelpFrm();
    void ShowTrsHelpAll();
    void ShowTrsHelpFrm();
    void ShowPanHelpFrm();
    void ShowWatHelpFrm();
    void ShowBdlHelpFrm();
    void ShowPrtHelpFrm();
    void ShowMnyHelpFrm();
    void ShowKeyListFrm();
    void ShowCashFrm();
    void ShowMoneyFrm();
    void ShowSupyoFrm();
    void ShowDepositFrm();
    void ShowCstPaddFrm();
    void ShowTerminateFrm();
    void ShowTemWaitFrm();
    void ShowPanListFrm();
    void ShowPanChitFrm();
    void ShowPanGodsFrm();
    void ShowCstGodsFrm();
    void ShowPanTimeFrm();
    void WorkMenuCodeReceive_Click();
    void WorkMenuReport_Click(const QString &item);
    void UtilsMenu_Click(const QString &item);
    void HelpMenuAbout_Click();
    void CstInsBtn_Click();
    void CstEdtBtn_Click();
    void GdsInsBtn_Click();
    void GdsEdtBtn_Click();
    void WatMarkSet(const QString &date, qint32 chtNo);
    void WatMarkShow();
    void WatMarkClear();
    void WatMarkClearIfEmpty();
    void WatMarkDelete();
    void DisplayCstStart();
    class DisplayCstFrm *displayCstFrm() const;

    // Function and page keys of the barcode box and their on-screen buttons
    // (sdimainfrm_keys.cpp).
    // A click on an on-screen key button: the command of its key, as the barcode box runs it.
    void keyButtonClick(int key);
    void KeyF01GdsSeek();
    void KeyF02CstSeek();
    void KeyF03TrsSeek();
    void KeyF04Badal();
    void KeyF05CstJumsu();
    void KeyF06DangaEdit();
    void KeyF07CashReceipt();
    void KeyF08DrawOpen();
    void KeyF09LineDelete();
    void KeyF10UpDelete();
    void KeyF11Supyo();
    void KeyF12Return();
    void KeyPgUpReprint();
    void KeyPgDnWait();
    void KeyInsOisang();
    void KeyDelDeposit();
    void KeyHomeScreenPrint();
    void KeyEndChtLoad();
    void MnySignNumber();
    void PanLineCompact(qint32 line);

    // Entry boxes under the grid (1 barcode, 2 quantity, 3 unit price, 4 amount).
    void ZemBarcodeTxt_GotFocus();
    void ZemSuTxt_GotFocus();
    void ZemDangaTxt_GotFocus();
    void ZemHabTxt_GotFocus();
    void EntryBox_LostFocus(int box);
    void EntryBox_Change(int box);
    bool ZemBarcodeTxt_KeyDown(int key);
    bool ZemBarcodeTxt_KeyPress(QChar character);
    bool ZemSuTxt_KeyDown(int key);
    bool ZemDangaTxt_KeyDown(int key);
    bool ZemHabTxt_KeyDown(int key);
    bool EditBox_KeyPress(int box, QChar character);
    // Draws the grid rows and totals that the sale changed.
    void PanGridDraw();
    // Focus refresh: the grid takes the focus and hands it to the barcode box.
    void focusRefresh();
    // Moves the focus and runs the focus handlers the move owes, events or not.
    void giveFocus(QWidget *control);
    void focusEntryBox(int box);
    // Whether the sales grid shows text whole in that column (1: the code).
    bool saleCellShowsWhole(int column, const QString &text) const;
    zem::SaleEntry &saleEntry() { return *m_entry; }
    int ChtLoading() const;
    void setChtLoading(int loading);

    int activateState() const { return ActivateState; }
    const QString &lastScanCode() const { return gsScanCode; }

    // Checkout (sdimainfrm_checkout.cpp): the amount gate and new sale, the return and the
    // credit repayment of a slip the lookup loaded, the resumption of an interrupted payment.
    void PanCalcCheck();
    void PanCalcReturn();
    void PanCalcDeposit();
    void PanCalcResume();
    void ZemTotHabTitLbl_Click();
    void checkoutCompleted(Money total, Money received, Money change);
    // The totals area after a payment: the finished slip's total, received and change.
    void finishedTotalsShow(Money total, Money received, Money change);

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
    void buildEntryControls();
    QLineEdit *entryBox(int box) const;

    zem::ui::FormEvents *m_events;
    // Messages from below (the sale, its devices, the databases) open over this window.
    zem::ui::CashierBoxes m_cashierBoxes {this};

    QWidget *ZemMainPnl;
    QStatusBar *StatusStripFme;
    QLabel *toolStripStatusLabel;
    QLabel *toolStripStatusLabel1;
    QLabel *toolStripStatusLabel2;
    QLabel *ZemZoneLbl;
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
    QLineEdit *ZemSuTxt;
    QLineEdit *ZemDangaTxt;
    QLineEdit *ZemHabTxt;
    QLabel *GdsInfoNameLbl;
    QLabel *GdsInfoJegoLbl;
    QLabel *ZemTotHabLbl;
    QLabel *ZemTotSuLbl;
    QLabel *ZemRecvLbl;
    QLabel *ZemSendLbl;
    std::unique_ptr<zem::EntryHost> m_entryHost;
    std::unique_ptr<zem::SaleEntry> m_entry;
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
    // Codes read whole, waiting for the barcode box.
    QStringList m_scanCodes;
    void scanCodeEnter(const QString &code);
    QString gsScanCode;

    void checkoutInit();
    QLabel *ZemTotHabTitLbl = nullptr;
    std::unique_ptr<zem::CheckoutHost> m_checkoutHost;
    std::unique_ptr<zem::Checkout> m_checkout;

    // The customer, panel and launcher parts: their controls, flags and recall.
    struct CstParts;
    CstParts *m_cst = nullptr; // a child QObject of the window
    void buildCstControls();
    void menusGiveKeysBack();
    void menuClosed();
    // Out of the bar's keyboard mode, the keys back to the barcode box.
    void menuBarLetGo();
    bool partyNoKeyDown(int key, int &entered, void (SdiMainFrm::*helpAll)());
    void cstPartsLoad();
    void cstPartsGridFocus();
    void cstPartsTick();
    void seekCarryOut(const zem::SeekDecision &decision);
    void seekPick(qint32 kind, const QString &date, qint32 chtNo);
    void seekSlipLookup(qint32 key);
    // A lookup window opened by a key or button of the panel: closed without a choice, it
    // leaves the panel open with its text (backFromWindow() does so).
    void seekPanelLookup(void (SdiMainFrm::*lookup)());
    // After a window: the grid, which closes every panel, unless the panel's lookup was
    // closed without a choice, when the search box takes the focus back.
    void backFromWindow();
    bool m_panelLookup = false;
    void deliveryPrintIfPicked();
    void reprintPattern(
        const QString &what, const QString &date, qint32 chtNo, const std::function<void()> &print);
    // The launcher pattern: open runs under busy flag number flag, after once it is
    // cleared; false when the flag was set.
    bool launch(int flag, bool sink, bool grid, const std::function<void()> &open,
        const std::function<void()> &after = {});

    // One command of the window's keys and buttons at a time.
    zem::ui::CommandGuard m_commandGuard;
    // The function-key commands and the on-screen key buttons.
    void connectKeyButtons();
    void keyCommand(zem::EntryCommand command);
    void saleCleared();
    void goodsInfoClear();
    // After F9 or F10 deleted a line.
    void lineDeleted();
};
