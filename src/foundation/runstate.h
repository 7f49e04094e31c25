#pragma once

#include "foundation/money.h"
#include "foundation/utilities.h"

#include <QString>
#include <QtGlobal>

#include <array>

// Application-wide state shared by windows and modules: windows never call one
// another, they meet on these variables. A dialog's opener sets the request and
// clears the answer before exec(); 0 or an empty text afterwards means "nothing chosen".
// Everything starts the run at 0 or empty; ResetRunState() puts it back there.

// Run state.
inline qint32 OnOffLineSel = 0; // 1 on-line, 2 off-line (main connection on the local database)
inline qint32 MonthTableSel = 0; // 1: older-format sales tables on the main database are monthly
inline qint32 giCodeReceiveOnly = 0; // progress window: 0 start-up run, 1 receive only
inline QString LastErrMark; // "" or "?"
inline qint32 giTtsRun = 0; // 1: voice announcer started at log-on
inline qint32 giTicRun = 0; // 1: card helper program started at log-on
inline qint32 giAlreadyRunning = 0; // 1: another copy of the program runs

// Logged-on cashier.
inline QString LogID;
inline qint32 PcdNo = 0;
inline Money LogPsnKey;
inline QString PcdName;

// Business date and time, held apart from the clock.
inline QString gsPanDate; // dashed date
inline QString gsPanDay; // "yyyymmdd"
inline QString gsPanYoil; // weekday letter
inline qint32 giPanYear = 0;
inline qint32 giPanMon = 0;
inline qint32 giPanDay = 0;
inline QString gsPanTime; // colon time
inline QString gsPanTimeNo; // "hhmmss"

// Clock, written only by SetToday and SetNowTime.
inline QString gsNowDate;
inline qint32 giNowYear = 0;
inline qint32 giNowMon = 0;
inline qint32 giNowDay = 0;
inline QString gsNowTime;
inline qint32 giNowHour = 0;
inline qint32 giNowMin = 0;
inline qint32 giNowSec = 0;

// Device toggles (0 on, 1 off) and prompts.
inline qint32 SelectPrintOnOff = 0;
inline qint32 SelectDrawOnOff = 0;
inline qint32 SelectCoinOnOff = 0;
inline qint32 SelectSignOnOff = 0;
inline qint32 GiSelectPrintOnOff = 0; // 1: ask before every receipt
inline qint32 GiSelectSoundOff = 0; // 1: no voice announcer

// Scale-barcode prefixes; "XX" stands for a disabled "00" pair.
inline QString gsJulBarcode1;
inline QString gsJulBarcode2;
inline QString gsJulBarcode3;
inline QString gsJulBarcode4;
inline QString gsJulBarcode5;
inline QString gsJulBarcode6;

// Main-window entry state.
inline qint32 giCurLine = 0; // grid row 1..210
inline qint32 giCurBox = 0; // 1 barcode, 2 quantity, 3 unit price, 4 amount
inline std::array<qint32, 5> giBoxFocus {}; // [n] is 1 while entry box n has the focus
inline qint32 giSeekFocus = 0;
inline QString gsScanBarcode;
inline qint32 giLookupMode = 0;

// Payment hand-over.
inline qint32 giCashMode = 0; // 0 sale, -1 return, -2 credit repayment; 1 after completion
inline qint32 giSaleRecovered = 0;
inline qint32 giCashCard1Lock = 0;
inline qint32 giCashCard2Lock = 0;
inline qint32 giReceiptSkip = 0;

// Shared dialogs: requests and answers.
inline QString gsYesNoMsg;
inline qint32 giYesNoAns = 0;

inline QString gsGdsNewTitle;
inline QString gsGdsNewBarcode;
inline qint32 giGdsNewCount = 0;

inline qint32 giGdsRepLine = 0;
inline QString gsGdsRepName;
inline QString gsGdsRepKyg;
inline Money gcGdsRepDanga;
inline qint32 giGdsRepAns = 0;

inline Money gcGdsSelectKey;

// Preset conditions of the code lookups: typed, so that their values stay bound.
inline zem::SqlCondition gsGdsHelpWhere;
inline Money gcGdsHelpKey;
inline zem::SqlCondition gsCstHelpWhere;
inline Money gcCstHelpKey;
inline zem::SqlCondition gsTrsHelpWhere;
inline Money gcTrsHelpKey;

inline qint32 giExtHelpNo = 0;
inline QString gsExtHelpName;

inline QString gsKeyPadText;
inline QString gsPassWordText;
inline qint32 giPrintOnOffAns = 0;
inline qint32 giPrintSuKind = 0; // 1 delivery, 2 credit sale, 3 held, 4 screen slips
inline Money gcKeyListKey;

inline qint32 giPanHelpKind = 0; // slip filter of the sales slip lookup
inline QString gsPanHelpDate;
inline qint32 giPanHelpChtNo = 0;
inline qint32 giPanHelpFlag = 0;
inline QString gsPanHelpWhere; // reprint date "yyyymmdd", empty for none

inline QString gsWatHelpDate;
inline qint32 giWatHelpChtNo = 0;
inline qint32 giWatHelpPosNo = 0;
inline qint32 giWatHelpFlag = 0;

inline QString gsBdlHelpDate;
inline qint32 giBdlHelpChtNo = 0;
inline qint32 giBdlHelpFlag = 0;

inline QString gsPrtHelpDate;
inline qint32 giPrtHelpChtNo = 0;
inline qint32 giPrtHelpFlag = 0;

inline QString gsMnyHelpDate;
inline qint32 giMnyHelpChtNo = 0;

inline QString gsDispMsgTitle;
inline QString gsDispMsgText;

// The slip chosen in a slip lookup, shown by the slip content windows.
struct ChitPickResult
{
    qint32 giPickKind = 0; // 1 sale, 2 held, 3 delivery, 4 screen, 5 held slip of any POS
    QString gsPickDate; // "yyyymmdd"
    qint32 giPickPosNo = 0; // for kind 5
    qint32 giPickChtNo = 0;
    Money gcPickGum1;
    Money gcPickGum2;
    Money gcPickGum3;
    Money gcPickGum4;
    qint32 giPickOk = 0; // 1: the delivery selection wrote its slip
};

namespace zem {
inline ChitPickResult chitPick;
} // namespace zem

// The group's members under their own names, as every window uses them.
inline qint32 &giPickKind = zem::chitPick.giPickKind;
inline QString &gsPickDate = zem::chitPick.gsPickDate;
inline qint32 &giPickPosNo = zem::chitPick.giPickPosNo;
inline qint32 &giPickChtNo = zem::chitPick.giPickChtNo;
inline Money &gcPickGum1 = zem::chitPick.gcPickGum1;
inline Money &gcPickGum2 = zem::chitPick.gcPickGum2;
inline Money &gcPickGum3 = zem::chitPick.gcPickGum3;
inline Money &gcPickGum4 = zem::chitPick.gcPickGum4;
inline qint32 &giPickOk = zem::chitPick.giPickOk;

// Re-entry flags of the report windows: 1 while the window is open.
inline qint32 giTerminateOpen = 0;
inline qint32 giTemWaitOpen = 0;
inline qint32 giPanListOpen = 0;
inline qint32 giPanChitOpen = 0;
inline qint32 giPanGodsOpen = 0;
inline qint32 giCstGodsOpen = 0;
inline qint32 giPanTimeOpen = 0;

// Calculator window's current value.
inline Money gcCalcValue;

// Puts every variable above back to 0 or the empty text (start of a run, tests).
void ResetRunState();

namespace zem {
// Only the re-entry flags of the report windows (the log-on window's start-up).
void resetWindowOpenFlags();
} // namespace zem
