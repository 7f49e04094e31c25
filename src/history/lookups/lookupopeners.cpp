/*
 * Runs the slip lookup windows modally and hands their results back by value. Each open function
 * resets the slip number global, shows its window until it closes, then copies the result globals
 * into a SlipLookupAnswer. A lookup mode has to be stored before the window is built, since
 * BdlHelpFrm, for one, reads giLookupMode while constructing.
 */
#include "history/lookups/lookupopeners.h"

#include "app/common/ui.h"
#include "foundation/runstate.h"
#include "foundation/settings.h"
#include "history/lookups/bdlhelpfrm.h"
#include "history/lookups/mnyhelpfrm.h"
#include "history/lookups/panhelpfrm.h"
#include "history/lookups/prthelpfrm.h"
#include "history/lookups/wathelpfrm.h"

namespace {

template<typename Window> void showWindow(QWidget *parent)
{
    zem::ui::yield();
    // The window is gone when this function returns, so its results have to travel in globals.
    Window window(parent);
    window.exec();
}

SlipLookupAnswer answer(const QString &date, qint32 chtNo, qint32 flag)
{
    SlipLookupAnswer result;
    result.date = date;
    result.chtNo = chtNo;
    result.flag = flag;
    // The delivery selection sets giPickOk to 0 on loading and to 1 once it has stored a slip.
    result.deliveryWritten = giPickOk == 1;
    return result;
}

} // namespace

void showPanHelpFrm(QWidget *parent)
{
    showWindow<PanHelpFrm>(parent);
}

void showMnyHelpFrm(QWidget *parent)
{
    showWindow<MnyHelpFrm>(parent);
}

void showWatHelpFrm(QWidget *parent)
{
    showWindow<WatHelpFrm>(parent);
}

void showPrtHelpFrm(QWidget *parent)
{
    showWindow<PrtHelpFrm>(parent);
}

void showBdlHelpFrm(QWidget *parent)
{
    showWindow<BdlHelpFrm>(parent);
}

SlipLookupAnswer openPanHelpFrm(QWidget *parent, PanHelpOpening opening)
{
    // Indexed by the opening's value, lookup mode first and kind second, so the rows must follow
    // the order of the enum: value 3 gives mode 6 with kind 4.
    static const qint32 requests[][2] = {{0, 0}, {4, 0}, {5, 1}, {6, 4}, {6, 5}, {7, 2}, {8, 3},
        {9, 0}};
    giLookupMode = requests[int(opening)][0];
    giPanHelpKind = requests[int(opening)][1];
    giPanHelpChtNo = 0;
    gsPanHelpWhere.clear();
    showPanHelpFrm(parent);
    SlipLookupAnswer result = answer(gsPanHelpDate, giPanHelpChtNo, giPanHelpFlag);
    // This string comes back as the issue date, so it is cleared before the window opens.
    result.issueDate = gsPanHelpWhere;
    return result;
}

SlipLookupAnswer openMnyHelpFrm(QWidget *parent)
{
    gsMnyHelpDate.clear();
    giMnyHelpChtNo = 0;
    showMnyHelpFrm(parent);
    return answer(gsMnyHelpDate, giMnyHelpChtNo, 0);
}

SlipLookupAnswer openWatHelpFrm(QWidget *parent, qint32 lookupMode)
{
    giLookupMode = lookupMode;
    giWatHelpChtNo = 0;
    showWatHelpFrm(parent);
    SlipLookupAnswer result = answer(gsWatHelpDate, giWatHelpChtNo, giWatHelpFlag);
    result.posNo = giWatHelpPosNo;
    result.copies = giWatPrintSu;
    return result;
}

SlipLookupAnswer openPrtHelpFrm(QWidget *parent, qint32 lookupMode)
{
    giLookupMode = lookupMode;
    giPrtHelpChtNo = 0;
    showPrtHelpFrm(parent);
    SlipLookupAnswer result = answer(gsPrtHelpDate, giPrtHelpChtNo, giPrtHelpFlag);
    result.copies = giPrtPrintSu;
    return result;
}

SlipLookupAnswer openBdlHelpFrm(QWidget *parent, qint32 lookupMode)
{
    giLookupMode = lookupMode;
    giBdlHelpChtNo = 0;
    showBdlHelpFrm(parent);
    return answer(gsBdlHelpDate, giBdlHelpChtNo, giBdlHelpFlag);
}
