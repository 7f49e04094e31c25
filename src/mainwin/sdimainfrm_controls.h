/*
 * Keeps the widget pointers and entry state of these parts out of sdimainfrm.h, which only
 * declares the structure's name. The window creates the object as its child, and the window's
 * methods then read and write the fields directly. The same object is the host that the slip
 * recall calls back to redraw the parties, clear the totals or run the money window, and it is the
 * event filter for clicks on the supplier caption. The control pointers stay null until
 * buildCstControls() has run.
 */
#pragma once

// The controls and fields of the customer, lookup-panel and launcher parts of the main
// window; shared by its sdimainfrm_customer/_panel/_menus.cpp files only.

#include "entry/sliprecall.h"
#include "mainwin/sdimainfrm.h"

#include <QObject>
#include <QPointer>

#include <array>
#include <memory>

class QAction;
class QButtonGroup;
class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class DisplayCstFrm;

// Busy flags of the launchers (index into CstParts::busy).
enum LauncherFlag : int {
    // The values start at 0 and run without gaps because they index an array; a new flag goes in
    // before BusyCount.
    BusyYesNo,
    BusyPrintSu, // shared by the two copy-count launchers
    BusyGdsHelp,
    BusyCstHelp,
    BusyTrsHelp,
    BusyPanHelp,
    BusyWatHelp,
    BusyBdlHelp,
    BusyPrtHelp,
    BusyMnyHelp,
    BusyKeyList,
    BusyCash,
    BusyMoney,
    BusySupyo,
    BusyDeposit,
    BusyCstPadd,
    BusyDispMsg,
    BusyCalculate,
    BusyCalcCoin,
    BusyCalendar,
    BusySetup2,
    BusyCstIns,
    BusyCstEdt,
    BusyGdsIns,
    BusyGdsEdt,
    // Must stay last: with 25 flags before it, numbered 0 to 24, its own value 25 is the size of
    // the busy array.
    BusyCount
};

struct SdiMainFrm::CstParts : public QObject, public zem::RecallHost
{
    explicit CstParts(SdiMainFrm *window);

    // RecallHost
    void partiesChanged() override;
    void clearTotals() override;
    // True when giVanMoneyOk is 1 after ShowMoneyFrm() returns.
    bool showMoneyFrm() override;

    bool eventFilter(QObject *watched, QEvent *event) override;

    // Also the QObject parent, which deletes this object.
    SdiMainFrm *w;

    // Customer and supplier header boxes and panels.
    QLineEdit *ZemCstNoTxt = nullptr;
    QLineEdit *ZemCstNameTxt = nullptr;
    QLineEdit *ZemCstCompTxt = nullptr;
    QPushButton *ZemCstHelpBtn = nullptr;
    QLineEdit *ZemTrsNoTxt = nullptr;
    QLineEdit *ZemTrsNameTxt = nullptr;
    QPushButton *ZemTrsHelpBtn = nullptr;
    QLabel *ZemTrsHelpLbl = nullptr;
    QGroupBox *CstInfoGbx = nullptr;
    QLabel *CstInfoNoLbl = nullptr;
    QLabel *CstInfoCompLbl = nullptr;
    QLabel *CstInfoNameLbl = nullptr;
    QLabel *CstInfoBarcodeLbl = nullptr;
    QLabel *CstInfoTele1Lbl = nullptr;
    QLabel *CstInfoTele2Lbl = nullptr;
    QLabel *CstInfoJusoLbl = nullptr;
    QLabel *CstInfoDegreeLbl = nullptr;
    QLabel *CstInfoBigoLbl = nullptr;
    QLabel *CstInfoPanmeLbl = nullptr;
    QLabel *CstInfoJumsuLbl = nullptr;
    QLabel *CstInfoLpDateLbl = nullptr;
    QGroupBox *TrsInfoGbx = nullptr;
    QLabel *TrsInfoNoLbl = nullptr;
    QLabel *TrsInfoNameLbl = nullptr;
    QLabel *TrsInfoPsnLbl = nullptr;
    QLabel *TrsInfoSaupNoLbl = nullptr;
    QLabel *TrsInfoTele1Lbl = nullptr;
    QLabel *TrsInfoTele2Lbl = nullptr;
    QLabel *TrsInfoJusoLbl = nullptr;
    QLabel *TrsInfoBigoLbl = nullptr;
    QLabel *TrsInfoYMisuLbl = nullptr;
    QLabel *TrsInfoNMisuLbl = nullptr;
    QLabel *TrsPrsSelt0Lbl = nullptr;
    QLabel *TrsPrsSelt1Lbl = nullptr;
    QLabel *TrsPrsSelt2Lbl = nullptr;
    QPushButton *TrsPrsSeltBtn = nullptr;
    QGroupBox *ZemTrsPriceGbx = nullptr;
    // In these three arrays the index is both the button's id in its group and the value of the
    // setting it stands for.
    std::array<QRadioButton *, 8> TrsPrsSelectOpt {};
    std::array<QRadioButton *, 3> TrsSelOpt {};
    std::array<QRadioButton *, 8> TrsPrsOpt {};
    QButtonGroup *TrsPrsSelectGrp = nullptr;
    QButtonGroup *TrsSelGrp = nullptr;
    QButtonGroup *TrsPrsGrp = nullptr;
    QCheckBox *TrsTpsChk = nullptr;

    // Lookup panel.
    QFrame *CdeSeekFme = nullptr;
    QLabel *CdeTitleLbl = nullptr;
    QLabel *CdeSeekLbl = nullptr;
    // The same widget as the window's own CdeSeekTxt, moved into the panel.
    QLineEdit *CdeSeekTxt = nullptr;
    QLabel *CdeMsgLbl = nullptr;
    QLabel *CdeMsg2Lbl = nullptr;
    QPushButton *CdeF1Btn = nullptr;
    QPushButton *CdeCloseBtn = nullptr;
    QPushButton *MnySignBtn = nullptr;
    QFrame *CdeSeek2Fme = nullptr;
    std::array<QRadioButton *, 4> ChtSeltOpt {};
    QButtonGroup *ChtSeltGrp = nullptr;

    // Held-slip marker.
    QLabel *WdpDateLbl = nullptr;
    QLabel *WdpChtNoLbl = nullptr;

    // Window fields.
    QString CstNoSaveText;
    QString TrsNoSaveText;
    // 1 from Enter in the number box until the loss of focus that Enter causes; at 0, leaving the
    // box puts the saved text back.
    int CstNoEntered = 0;
    int TrsNoEntered = 0;
    QString WatMarkDate;
    qint32 WatMarkChtNo = 0;
    // 0 means free; cstPartsLoad() clears the whole array.
    std::array<int, BusyCount> busy {};

    std::unique_ptr<zem::SlipRecall> recall;
    // Turns null by itself when the display window is deleted.
    QPointer<DisplayCstFrm> display;
};
