#include "sale/actionlog.h"

#include "foundation/dates.h"
#include "foundation/runstate.h"
#include "foundation/settings.h"
#include "records/poslogs.h"

bool PosLogWrite(qint32 kind, const QString &action, const QString &detail, const QString &date,
    qint32 chtNo, qint32 number, const QString &longText)
{
    ClearPosLogsInst();
    gPosLogsW.PlgYear = giPanYear;
    gPosLogsW.PlgMon = giPanMon;
    gPosLogsW.PlgDay = giPanDay;
    gPosLogsW.PlgDate = MakeYmd(giPanYear, giPanMon, giPanDay);
    gPosLogsW.PlgChtNo = chtNo;
    gPosLogsW.PlgTime = gsPanTimeNo;
    gPosLogsW.PlgNo = number;
    gPosLogsW.PlgSeq = 0;
    gPosLogsW.PlgPosNo = giSetPosNo;
    gPosLogsW.PlgPsnKey = LogPsnKey;
    gPosLogsW.PlgSel = kind;
    gPosLogsW.PlgText1 = detail;
    gPosLogsW.PlgText2 = action;
    gPosLogsW.PlgText3 = longText;
    gPosLogsW.PlgSetDate = date;
    gPosLogsW.PlgSss1 = OnOffLineSel == 1 ? 1 : 0;
    // An action row is no sale: its commit need not wait for the server's disk.
    return InsertPosLogs(0, zem::LogCommit::Unflushed);
}

void PosLogNote(qint32 kind, const QString &action, const QString &detail, const QString &date,
    qint32 chtNo, qint32 number, const QString &longText)
{
    if (!PosLogWrite(kind, action, detail, date, chtNo, number, longText))
        qWarning("action log: a row of kind %d was not stored", kind);
}
