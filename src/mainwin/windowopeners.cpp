#include "mainwin/windowopeners.h"

#include "app/common/displaymsgfrm.h"
#include "app/common/printsufrm.h"
#include "app/common/ui.h"
#include "app/common/yesnofrm.h"
#include "app/datarecsendfrm.h"
#include "app/lookup/codehelpfrm.h"
#include "app/lookup/keylistfrm.h"
#include "app/pcanyfrm.h"
#include "app/prnviewfrm.h"
#include "app/setup2frm.h"
#include "app/setupfrm.h"
#include "cardwindows/dialogs/tenderdialogs.h"
#include "closing/windows/calccoinfrm.h"
#include "closing/windows/depositfrm.h"
#include "closing/windows/terminatefrm.h"
#include "history/lookups/dlvseltfrm.h"
#include "history/lookups/lookupopeners.h"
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
#include "payment/cashfrm.h"
#include "records/poslogs.h"
#include "sale/actionlog.h"

#include <QHash>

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
    ui::yield();
    window.exec();
}

// A checkout command of the sales window.
template<void (SdiMainFrm::*command)()> void checkout(QWidget *parent)
{
    if (auto *window = qobject_cast<SdiMainFrm *>(parent))
        (window->*command)();
}

// A tender dialog opened from a launcher: its answer stays in the request/reply block.
template<bool (*open)(QWidget *)> void dialog(QWidget *parent)
{
    open(parent);
}

struct OpenerRow
{
    const char *window;
    void (*open)(QWidget *parent); // nullptr: not part of the program yet
};

// One row per window the launchers open.
const OpenerRow OpenerTable[] = {
    {"YesNoFrm", &modal<YesNoFrm>},
    {"PrintSuFrm", &modal<PrintSuFrm>},
    {"DisplayMsgFrm", &modal<DisplayMsgFrm>},
    {"DataRecSendFrm", &modal<DataRecSendFrm>},
    {"Setup2Frm", &modal<Setup2Frm>},
    {"SetupFrm", &modal<SetupFrm>},
    {"PrnViewFrm", &modal<PrnViewFrm>},
    {"PcAnyFrm", &modal<PcAnyFrm>},
    {"CalcCoinFrm", &modal<CalcCoinFrm>},
    {"DepositFrm", &modal<DepositFrm>},
    {"CstInstFrm", &modal<CstInstFrm>},
    {"CstEditFrm", &modal<CstEditFrm>},
    {"GdsInstFrm", &modal<GdsInstFrm>},
    {"GdsEditFrm", &modal<GdsEditFrm>},
    {"CstPaddFrm", &modal<CstPaddFrm>},
    {"CstGodsFrm", &modal<CstGodsFrm>},
    {"GdsHelpFrm", &modal<GdsHelpFrm>},
    {"CstHelpFrm", &modal<CstHelpFrm>},
    {"TrsHelpFrm", &modal<TrsHelpFrm>},
    {"KeyListFrm", &modal<KeyListFrm>},
    {"PanHelpFrm", &showPanHelpFrm},
    {"WatHelpFrm", &showWatHelpFrm},
    {"BdlHelpFrm", &showBdlHelpFrm},
    {"PrtHelpFrm", &showPrtHelpFrm},
    {"MnyHelpFrm", &showMnyHelpFrm},
    {"DlvSeltFrm", &openDlvSeltFrm},
    {"CashFrm", &modal<CashFrm>},
    {"MoneyFrm", &dialog<&openMoneyFrm>},
    {"SupyoFrm", &dialog<&openSupyoFrm>},
    {"TerminateFrm", &openTerminateFrm},
    {"TemWaitFrm", &openTemWaitFrm},
    {"PanListFrm", &openPanListFrm},
    {"PanChitFrm", &openPanChitFrm},
    {"PanGodsFrm", &openPanGodsFrm},
    {"PanTimeFrm", &openPanTimeFrm},
    {"CalculateFrm", &openCalculateFrm},
    {"CalendarFrm", &openCalendarFrm},
    // Commands of the checkout that the lookup panel starts (the parent is SdiMainFrm).
    {"PanCalcReturn", &checkout<&SdiMainFrm::PanCalcReturn>},
    {"PanCalcDeposit", &checkout<&SdiMainFrm::PanCalcDeposit>},
    {"SignPadCapture", &signPadCapture},
};

void fillFromTable(QHash<QString, WindowOpener> &table)
{
    table.clear();
    for (const OpenerRow &row : OpenerTable) {
        if (row.open)
            table.insert(QString::fromLatin1(row.window), row.open);
    }
}

QHash<QString, WindowOpener> &openers()
{
    static QHash<QString, WindowOpener> table = [] {
        QHash<QString, WindowOpener> rows;
        fillFromTable(rows);
        return rows;
    }();
    return table;
}

} // namespace

WindowOpener windowOpener(const QString &window)
{
    return openers().value(window);
}

void setWindowOpener(const QString &window, WindowOpener opener)
{
    if (opener)
        openers().insert(window, std::move(opener));
    else
        openers().remove(window);
}

void resetWindowOpeners()
{
    fillFromTable(openers());
}

QStringList windowNames()
{
    QStringList names;
    for (const OpenerRow &row : OpenerTable) {
        if (row.open)
            names << QString::fromLatin1(row.window);
    }
    return names;
}

bool openWindow(QWidget *parent, const QString &window)
{
    const WindowOpener opener = windowOpener(window);
    if (!opener) {
        PosLogNote(PlgState, QStringLiteral("미지원"), window + QStringLiteral(" not available"),
            {}, 0, 0, {});
        return false;
    }
    opener(parent);
    return true;
}

} // namespace zem
