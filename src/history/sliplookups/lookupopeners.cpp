/*
 * Wraps windows that talk through run-state variables in plain calls with a return value. An
 * opener stores the request, then runSlipLookup clears the slip number, shows the window modally
 * and gathers what it left into a SlipLookupAnswer. Fields that only some windows supply are added
 * by their own opener afterwards.
 */
#include "history/sliplookups/lookupopeners.h"

#include "app/common/ui.h"
#include "foundation/runstate.h"
#include "foundation/settings.h"
#include "history/sliplookups/bdlhelpfrm.h"
#include "history/sliplookups/mnyhelpfrm.h"
#include "history/sliplookups/panhelpfrm.h"
#include "history/sliplookups/prthelpfrm.h"
#include "history/sliplookups/wathelpfrm.h"

using zem::ui::showModal;

namespace {

// The money slips have no flag variable, so this is bound instead and their answer reports flag 0.
const qint32 NoFlag = 0;

// Clears the window's chosen slip, shows it and takes its answer from its variables.
SlipLookupAnswer runSlipLookup(void (*show)(QWidget *), QWidget *parent, const QString &date,
    qint32 &chtNo, const qint32 &flag)
{
    chtNo = 0;
    show(parent);
    SlipLookupAnswer result;
    // date and flag are references to run-state variables, so read here they hold what the window
    // left, not their values at the call.
    result.date = date;
    result.chtNo = chtNo;
    result.flag = flag;
    result.deliveryWritten = giPickOk == 1;
    return result;
}

} // namespace

SlipLookupAnswer openPanHelpFrm(QWidget *parent, PanHelpOpening opening)
{
    // Mode and kind, indexed by PanHelpOpening, so the rows must keep the enum's order:
    // CashReceiptCancel is 4 and picks {6, 5}, mode 6 with kind 5.
    static const qint32 requests[][2] = {{0, 0}, {4, 0}, {5, 1}, {6, 4}, {6, 5}, {7, 2}, {8, 3},
        {9, 0}};
    giLookupMode = requests[int(opening)][0];
    giPanHelpKind = requests[int(opening)][1];
    gsPanHelpWhere.clear();
    SlipLookupAnswer result
        = runSlipLookup(showModal<PanHelpFrm>, parent, gsPanHelpDate, giPanHelpChtNo, giPanHelpFlag);
    result.issueDate = gsPanHelpWhere;
    return result;
}

SlipLookupAnswer openMnyHelpFrm(QWidget *parent)
{
    gsMnyHelpDate.clear();
    return runSlipLookup(showModal<MnyHelpFrm>, parent, gsMnyHelpDate, giMnyHelpChtNo, NoFlag);
}

SlipLookupAnswer openWatHelpFrm(QWidget *parent, qint32 lookupMode)
{
    giLookupMode = lookupMode;
    SlipLookupAnswer result
        = runSlipLookup(showModal<WatHelpFrm>, parent, gsWatHelpDate, giWatHelpChtNo, giWatHelpFlag);
    result.posNo = giWatHelpPosNo;
    result.copies = giWatPrintSu;
    return result;
}

SlipLookupAnswer openPrtHelpFrm(QWidget *parent, qint32 lookupMode)
{
    giLookupMode = lookupMode;
    SlipLookupAnswer result
        = runSlipLookup(showModal<PrtHelpFrm>, parent, gsPrtHelpDate, giPrtHelpChtNo, giPrtHelpFlag);
    // Meaningful only with flag 1: Enter hands a slip back without asking for copies and leaves
    // this number as it was.
    result.copies = giPrtPrintSu;
    return result;
}

SlipLookupAnswer openBdlHelpFrm(QWidget *parent, qint32 lookupMode)
{
    giLookupMode = lookupMode;
    return runSlipLookup(showModal<BdlHelpFrm>, parent, gsBdlHelpDate, giBdlHelpChtNo, giBdlHelpFlag);
}
