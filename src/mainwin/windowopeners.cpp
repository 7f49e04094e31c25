#include "mainwin/windowopeners.h"

#include "app/common/displaymsgfrm.h"
#include "app/common/printsufrm.h"
#include "app/common/ui.h"
#include "app/common/yesnofrm.h"
#include "app/datarecsendfrm.h"
#include "app/codelookup/codehelpfrm.h"
#include "app/codelookup/keylistfrm.h"
#include "app/pcanyfrm.h"
#include "app/prnviewfrm.h"
#include "app/setup2frm.h"
#include "app/setupfrm.h"
#include "cardwindows/dialogs/tenderdialogs.h"
#include "closing/windows/calccoinfrm.h"
#include "closing/windows/depositfrm.h"
#include "closing/windows/terminatefrm.h"
#include "history/sliplookups/dlvseltfrm.h"
#include "history/sliplookups/lookupopeners.h"
#include "history/views/calculatefrm.h"
#include "history/views/calendarfrm.h"
#include "history/views/panchitfrm.h"
#include "history/views/pangodsfrm.h"
#include "history/views/panlistfrm.h"
#include "history/views/pantimefrm.h"
#include "history/views/temwaitfrm.h"
#include "mainwin/sdimainfrm.h"
#include "masters/csteditfrm.h"
#include "masters/cstgodsfrm.h"
#include "masters/cstinstfrm.h"
#include "masters/cstpaddfrm.h"
#include "masters/gdseditfrm.h"
#include "masters/gdsinstfrm.h"
#include "masters/launchers.h"
#include "payment/cashfrm.h"
#include "cardwindows/dialogs/tenderdialogs.h"

namespace zem {

namespace {

// The sign-pad number of the customer lookup panel, entered by the sales window itself.
void signPadCapture(QWidget *parent)
{
    if (auto *window = qobject_cast<SdiMainFrm *>(parent))
        window->MnySignNumber();
}

template<class Window> void modal(QWidget *parent)
{
    Window window(parent);
    window.exec();
}

// The windows of the log-on window, which lets events run before it opens them.
template<class Window> void execOnly(QWidget *parent)
{
    Window window(parent);
    window.exec();
}

// A checkout command of the sales window.
template<void (SdiMainFrm::*command)()> void checkout(QWidget *parent)
{
    if (auto *window = qobject_cast<SdiMainFrm *>(parent))
        (window->*command)();
}

} // namespace

WindowOpeners programWindowOpeners()
{
    WindowOpeners o;
    o.YesNoFrm = &modal<YesNoFrm>;
    o.PrintSuFrm = &modal<PrintSuFrm>;
    o.DisplayMsgFrm = &modal<DisplayMsgFrm>;
    o.DataRecSendFrm = &modal<DataRecSendFrm>;
    o.Setup2Frm = &modal<Setup2Frm>;
    o.SetupFrm = &execOnly<SetupFrm>;
    o.PrnViewFrm = &showReportPreview;
    o.PcAnyFrm = &execOnly<PcAnyFrm>;
    o.CalcCoinFrm = &modal<CalcCoinFrm>;
    o.DepositFrm = &modal<DepositFrm>;
    o.CstInstFrm = &modal<CstInstFrm>;
    o.CstEditFrm = &modal<CstEditFrm>;
    o.GdsInstFrm = &modal<GdsInstFrm>;
    o.GdsEditFrm = &modal<GdsEditFrm>;
    o.CstPaddFrm = &modal<CstPaddFrm>;
    o.CstGodsFrm = &modal<CstGodsFrm>;
    o.GdsNewFrm = &ShowGdsNewFrm;
    o.GdsRepeateFrm = &ShowGdsRepeateFrm;
    o.GdsSelectFrm = &ShowGdsSelectFrm;
    o.GdsHelpFrm = &modal<GdsHelpFrm>;
    o.CstHelpFrm = &modal<CstHelpFrm>;
    o.TrsHelpFrm = &modal<TrsHelpFrm>;
    o.KeyListFrm = &modal<KeyListFrm>;
    o.PanHelpFrm = &showPanHelpFrm;
    o.WatHelpFrm = &showWatHelpFrm;
    o.BdlHelpFrm = &showBdlHelpFrm;
    o.PrtHelpFrm = &showPrtHelpFrm;
    o.MnyHelpFrm = &showMnyHelpFrm;
    o.DlvSeltFrm = &openDlvSeltFrm;
    o.CashFrm = &modal<CashFrm>;
    o.CardFrm = &openCardFrm;
    o.MoneyFrm = &openMoneyFrm;
    o.SupyoFrm = &openSupyoFrm;
    o.TerminateFrm = &openTerminateFrm;
    o.TemWaitFrm = &openTemWaitFrm;
    o.PanListFrm = &openPanListFrm;
    o.PanChitFrm = &openPanChitFrm;
    o.PanGodsFrm = &openPanGodsFrm;
    o.PanTimeFrm = &openPanTimeFrm;
    o.CalculateFrm = &openCalculateFrm;
    o.CalendarFrm = &openCalendarFrm;
    o.PanCalcReturn = &checkout<&SdiMainFrm::PanCalcReturn>;
    o.PanCalcDeposit = &checkout<&SdiMainFrm::PanCalcDeposit>;
    o.SignPadCapture = &signPadCapture;
    return o;
}

} // namespace zem
