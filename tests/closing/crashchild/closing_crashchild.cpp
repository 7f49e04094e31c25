// A till closing of cashier 11 on POS 3 (business day 2024-01-10 12:34:56) that kills itself
// at a point of its commits: ZEM_CHILD_KILL_AT "between" (the local database has committed,
// the main one not yet) or "committed" (both have, the outbox copy is still there).
//
// Environment: ZEM_CHILD_MAIN, ZEM_CHILD_LOCAL (connection texts), ZEM_CHILD_KILL_AT. Exit
// codes: 2 no on-line start, 3 the closing ended without reaching the point.

#include "closing/logic/closingtotals.h"
#include "foundation/connections.h"
#include "foundation/runstate.h"
#include "foundation/settings.h"
#include "sale/savehooks.h"

#include <QCoreApplication>

#include <csignal>
#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    gsSetMainDB = qEnvironmentVariable("ZEM_CHILD_MAIN");
    gsSetPosDB = qEnvironmentVariable("ZEM_CHILD_LOCAL");
    OnOffLineSel = 1;
    if (DbConnectAll() != 0 || OnOffLineSel != 1) {
        std::fprintf(stderr, "no on-line start\n");
        return 2;
    }
    giSetPosNo = 3;
    LogPsnKey = Money::fromInt(11);
    giPanYear = 2024;
    giPanMon = 1;
    giPanDay = 10;
    gsPanDay = QStringLiteral("20240110");
    gsPanTimeNo = QStringLiteral("123456");
    const zem::SavePoint killAt = qEnvironmentVariable("ZEM_CHILD_KILL_AT") == u"between"
        ? zem::SavePoint::BetweenCommits
        : zem::SavePoint::Committed;
    zem::atSavePoint = [killAt](zem::SavePoint point) {
        if (point == killAt)
            std::raise(SIGKILL);
    };
    const SettleResult result = TerminateSettle();
    std::fprintf(stderr, "the closing ended with %d\n", int(result));
    return 3;
}
