#pragma once

#include <QString>

// The merchant download ("8071"): opens the terminal for the shop with the terminal ID,
// the POS number and the business registration number as stored. The date and time of
// the last download, and the listing of the downloaded fields ("MsgType:...", "/", ...),
// empty unless the network accepted it.
inline QString gsNiceOpenDate;
inline QString gsNiceOpenTime;
inline QString gsNiceSiteDownRet;

// Runs the download; returns the result line (the network's message, "code:message", or
// the failure) and leaves the listing in gsNiceSiteDownRet. Changes no setting.
QString NiceSiteDown();

namespace zem {

// The NICE buttons of the settings window without the window: what the result label and
// the message box (title "확인") show. An empty box text shows no box.
enum class NiceSetupCommand { InputSno, KeyChg, DemonStat, SiteDown };
struct NiceSetupAnswer
{
    QString label;
    QString box;
};
NiceSetupAnswer niceSetupCommand(NiceSetupCommand command);

} // namespace zem
