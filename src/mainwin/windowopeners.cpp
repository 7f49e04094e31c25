#include "mainwin/windowopeners.h"

#include "app/common/displaymsgfrm.h"
#include "app/common/printsufrm.h"
#include "app/common/ui.h"
#include "app/common/yesnofrm.h"
#include "app/datarecsendfrm.h"
#include "app/pcanyfrm.h"
#include "app/prnviewfrm.h"
#include "app/setup2frm.h"
#include "app/setupfrm.h"
#include "closing/windows/calccoinfrm.h"
#include "closing/windows/depositfrm.h"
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
    {"GdsHelpFrm", nullptr},
    {"CstHelpFrm", nullptr},
    {"TrsHelpFrm", nullptr},
    {"KeyListFrm", nullptr},
    {"PanHelpFrm", nullptr},
    {"WatHelpFrm", nullptr},
    {"BdlHelpFrm", nullptr},
    {"PrtHelpFrm", nullptr},
    {"MnyHelpFrm", nullptr},
    {"DlvSeltFrm", nullptr},
    {"CashFrm", &modal<CashFrm>},
    {"MoneyFrm", nullptr},
    {"SupyoFrm", nullptr},
    {"TerminateFrm", nullptr},
    {"TemWaitFrm", nullptr},
    {"PanListFrm", nullptr},
    {"PanChitFrm", nullptr},
    {"PanGodsFrm", nullptr},
    {"PanTimeFrm", nullptr},
    {"CalculateFrm", nullptr},
    {"CalendarFrm", nullptr},
    // Commands of the checkout that the lookup panel starts (the parent is SdiMainFrm).
    {"PanCalcReturn", &checkout<&SdiMainFrm::PanCalcReturn>},
    {"PanCalcDeposit", &checkout<&SdiMainFrm::PanCalcDeposit>},
    {"SignPadCapture", nullptr},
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

bool openWindow(QWidget *parent, const QString &window)
{
    const WindowOpener opener = windowOpener(window);
    if (!opener) {
        PosLogWrite(PlgState, QStringLiteral("미지원"), window + QStringLiteral(" not available"),
            {}, 0, 0, {});
        return false;
    }
    opener(parent);
    return true;
}

} // namespace zem
