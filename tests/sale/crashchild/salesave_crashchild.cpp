// Saves sales over and over until it is killed, as a checkout that loses its power in the
// middle of a sale would. Each round writes the recovery slip of one card approval, says
// "saving <total>", saves until the save commits and says "saved <total>". At start it
// first sends what earlier runs left waiting for the main database, as the program does.
//
// Environment: ZEM_CHILD_MAIN, ZEM_CHILD_LOCAL (connection texts), ZEM_CHILD_FIRST (the
// first round's number, which makes every total unique). ZEM_CHILD_DIE_AT names a point
// of the save (rows, local, between, committed) where the child kills itself, at the save
// numbered ZEM_CHILD_DIE_SAVE of this run (0 the first); without it, half of the saves
// linger between their two commits, so that a kill from outside lands there often.
//
// Exit codes: 2 no on-line start, 4 recovery slip not written, 5 save failed; each with the
// reason on stderr.

#include "foundation/connections.h"
#include "foundation/runstate.h"
#include "foundation/settings.h"
#include "sale/chitbuild.h"
#include "sale/outbox.h"
#include "sale/salesave.h"
#include "sale/saleslots.h"
#include "sale/savehooks.h"
#include "store/sliprecords.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QThread>

#include <csignal>
#include <cstdio>

namespace {

void say(const char *what, qint64 total)
{
    std::printf("%s %lld\n", what, static_cast<long long>(total));
    std::fflush(stdout);
}

int stop(int code, const char *why)
{
    std::fprintf(stderr, "%s (error mark \"%s\")\n", why, qPrintable(LastErrMark));
    return code;
}

// Twenty lines; the total tells the round apart.
void buildRound(qint64 round)
{
    PanLineClear(0);
    gcPanHab = Money();
    for (size_t slot = 1; slot <= 20; ++slot) {
        const Money price = Money::fromInt(slot == 1 ? 100000 + round : 1000);
        gcLinGdsKey[slot] = Money::fromInt(qint64(slot));
        gsLinGdsName[slot] = QStringLiteral("상품");
        gcLinSu[slot] = Money::fromInt(1);
        gcLinDanga[slot] = gcLinHab[slot] = gcLinPanme[slot] = price;
        gcPanHab += price;
    }
    PanChitBuild();
    gPanChitCs.Card1 = gPanChitCs.Hab;
    gPanChitCsOrg = gPanChitCs;
    PanMoneyCsClear();
    if (round % 2 == 0)
        gPanMoneyCs.Money = Money::fromInt(1000);
}

// The save of this run now under way (0 the first).
int saveOfRun = 0;

void dieAt(const QString &point, const char *name)
{
    if (point == QLatin1String(name)
        && saveOfRun == qEnvironmentVariableIntValue("ZEM_CHILD_DIE_SAVE"))
        std::raise(SIGKILL);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QString dieAtPoint = qEnvironmentVariable("ZEM_CHILD_DIE_AT");
    zem::beforeOnLineCheck = [dieAtPoint] { dieAt(dieAtPoint, "rows"); };
    zem::atSavePoint = [dieAtPoint](zem::SavePoint point) {
        switch (point) {
        case zem::SavePoint::LocalCommit:
            dieAt(dieAtPoint, "local");
            break;
        case zem::SavePoint::BetweenCommits:
            dieAt(dieAtPoint, "between");
            if (dieAtPoint.isEmpty() && QRandomGenerator::global()->bounded(2) == 0)
                QThread::msleep(QRandomGenerator::global()->bounded(1, 20));
            break;
        case zem::SavePoint::Committed:
            dieAt(dieAtPoint, "committed");
            break;
        case zem::SavePoint::KeptRowCommit: // an action row's own commit, not the sale's
            break;
        }
    };

    gsSetMainDB = qEnvironmentVariable("ZEM_CHILD_MAIN");
    gsSetPosDB = qEnvironmentVariable("ZEM_CHILD_LOCAL");
    OnOffLineSel = 1;
    if (DbConnectAll() != 0 || OnOffLineSel != 1)
        return stop(2, "no on-line start");
    giSetPosNo = 3;
    LogPsnKey = Money::fromInt(77);
    giPanYear = 2024;
    giPanMon = 1;
    giPanDay = 15;
    gsPanDay = QStringLiteral("20240115");
    // Whether all of it went is the test's to see.
    say("sent", zem::sendWaiting() ? 1 : 0);
    for (qint64 round = qEnvironmentVariableIntValue("ZEM_CHILD_FIRST");; ++round, ++saveOfRun) {
        // A minute of its own, so every round starts from a number of its own.
        gsPanTimeNo = QStringLiteral("%1%200")
                          .arg(10 + round / 60 % 10, 2, 10, QLatin1Char('0'))
                          .arg(round % 60, 2, 10, QLatin1Char('0'));
        buildRound(round);
        if (!ZeroChitSave(1, 1, 0))
            return stop(4, "recovery slip not written");
        say("saving", gPanChitCs.Hab.toInt());
        if (!PanSaleSave())
            return stop(5, "save failed");
        say("saved", gPanChitCs.Hab.toInt());
    }
}
