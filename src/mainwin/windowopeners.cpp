/*
 * Fills one table of window openers, so that code such as CstGodsFrm can open a window through its
 * entry without including that window's header. Entries come in three kinds: ui::showModal for a
 * window class named as template argument, named functions that show a window their own way, and
 * commands carried out by the sales window itself. The last kind needs SdiMainFrm as the parent it
 * is given.
 */
#include "mainwin/windowopeners.h"

#include "app/common/displaymsgfrm.h"
#include "app/common/printsufrm.h"
#include "app/common/ui.h"
#include "app/common/yesnofrm.h"
#include "app/datarecsendfrm.h"
#include "app/codelookup/launchers.h"
#include "app/pcanyfrm.h"
#include "app/prnviewfrm.h"
#include "app/setup2frm.h"
#include "app/setupfrm.h"
#include "cardwindows/dialogs/tenderdialogs.h"
#include "closing/windows/calccoinfrm.h"
#include "closing/windows/depositfrm.h"
#include "closing/windows/terminatefrm.h"
#include "history/sliplookups/dlvseltfrm.h"
#include "history/sliplookups/bdlhelpfrm.h"
#include "history/sliplookups/lookupopeners.h"
#include "history/sliplookups/mnyhelpfrm.h"
#include "history/sliplookups/panhelpfrm.h"
#include "history/sliplookups/prthelpfrm.h"
#include "history/sliplookups/wathelpfrm.h"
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

namespace zem {

namespace {

// The sign-pad number of the customer lookup panel, entered by the sales window itself.
void signPadCapture(QWidget *parent)
{
    // The cast gives null for a null parent or any other widget, and the call then does nothing.
    // It tests the widget passed in, not its ancestors, so a dialog lying over the sales window
    // does not count.
    if (auto *window = qobject_cast<SdiMainFrm *>(parent))
        window->MnySignNumber();
}

// A checkout command of the sales window.
template<void (SdiMainFrm::*command)()> void checkout(QWidget *parent)
{
    // The command is a template argument, so each use becomes a plain function taking a QWidget
    // pointer, the form the table's other entries have. A parent that is not the sales window is
    // ignored, as in signPadCapture.
    if (auto *window = qobject_cast<SdiMainFrm *>(parent))
        (window->*command)();
}

} // namespace

WindowOpeners programWindowOpeners()
{
    WindowOpeners o;
    o.YesNoFrm = &ui::showModal<YesNoFrm>;
    o.PrintSuFrm = &ui::showModal<PrintSuFrm>;
    o.DisplayMsgFrm = &ui::showModal<DisplayMsgFrm>;
    o.DataRecSendFrm = &ui::showModal<DataRecSendFrm>;
    o.Setup2Frm = &ui::showModal<Setup2Frm>;
    o.SetupFrm = &ui::showModal<SetupFrm>;
    // The preview takes the report's pages besides the parent, so it has a function of its own in
    // place of showModal.
    o.PrnViewFrm = &showReportPreview;
    o.PcAnyFrm = &ui::showModal<PcAnyFrm>;
    o.CalcCoinFrm = &ui::showModal<CalcCoinFrm>;
    o.DepositFrm = &ui::showModal<DepositFrm>;
    o.CstInstFrm = &ui::showModal<CstInstFrm>;
    o.CstEditFrm = &ui::showModal<CstEditFrm>;
    o.GdsInstFrm = &ui::showModal<GdsInstFrm>;
    o.GdsEditFrm = &ui::showModal<GdsEditFrm>;
    o.CstPaddFrm = &ui::showModal<CstPaddFrm>;
    o.CstGodsFrm = &ui::showModal<CstGodsFrm>;
    o.GdsNewFrm = &ShowGdsNewFrm;
    o.GdsRepeateFrm = &ShowGdsRepeateFrm;
    o.GdsSelectFrm = &ShowGdsSelectFrm;
    o.GdsHelpFrm = &ShowGdsHelpFrm;
    o.CstHelpFrm = &ShowCstHelpFrm;
    o.TrsHelpFrm = &ShowTrsHelpFrm;
    o.KeyListFrm = &ShowKeyListFrm;
    o.PanHelpFrm = &ui::showModal<PanHelpFrm>;
    o.WatHelpFrm = &ui::showModal<WatHelpFrm>;
    o.BdlHelpFrm = &ui::showModal<BdlHelpFrm>;
    o.PrtHelpFrm = &ui::showModal<PrtHelpFrm>;
    o.MnyHelpFrm = &ui::showModal<MnyHelpFrm>;
    o.DlvSeltFrm = &openDlvSeltFrm;
    o.CashFrm = &ui::showModal<CashFrm>;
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
    // PanCalcReturn and PanCalcDeposit are members of the sales window; checkout turns each into
    // an entry.
    o.PanCalcReturn = &checkout<&SdiMainFrm::PanCalcReturn>;
    o.PanCalcDeposit = &checkout<&SdiMainFrm::PanCalcDeposit>;
    o.SignPadCapture = &signPadCapture;
    return o;
}

} // namespace zem
