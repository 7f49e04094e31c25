// Saves sales over and over until it is killed, as a checkout that loses its power in the
// middle of a sale would; half of the saves wait a little between their two commits. Each round
// writes the recovery slip of one card approval, says "saving <total>", saves until the save
// commits and says "saved <total>". At start it first settles a save that a previous run left
// between its commits, as the program does.
//
// Environment: ZEM_CHILD_MAIN, ZEM_CHILD_LOCAL (connection texts), ZEM_CHILD_FIRST (the
// first round's number, which makes every total unique).

#include "foundation/connections.h"
#include "foundation/runstate.h"
#include "foundation/settings.h"
#include "sale/chitbuild.h"
#include "sale/salesave.h"
#include "sale/saleslots.h"
#include "store/sliprecords.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QThread>

#include <cstdio>

namespace {

void say(const char *what, qint64 total)
{
    std::printf("%s %lld\n", what, static_cast<long long>(total));
    std::fflush(stdout);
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

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    gsSetMainDB = qEnvironmentVariable("ZEM_CHILD_MAIN");
    gsSetPosDB = qEnvironmentVariable("ZEM_CHILD_LOCAL");
    OnOffLineSel = 1;
    if (DbConnectAll() != 0 || OnOffLineSel != 1)
        return 2;
    giSetPosNo = 3;
    LogPsnKey = Money::fromInt(77);
    giPanYear = 2024;
    giPanMon = 1;
    giPanDay = 15;
    gsPanDay = QStringLiteral("20240115");
    const zem::SaveRecovery recovery = zem::finishInterruptedSave();
    if (recovery == zem::SaveRecovery::Failed)
        return 3;
    say("recovery", qint64(recovery));
    // Every other save lingers between its main and its local commit, where a crash
    // leaves the sale on the main database only.
    zem::beforeOnLineCheck = [] {
        if (QRandomGenerator::global()->bounded(2) == 0)
            return;
        QSqlDatabase(MainCn).commit();
        QThread::msleep(QRandomGenerator::global()->bounded(1, 20));
    };
    for (qint64 round = qEnvironmentVariableIntValue("ZEM_CHILD_FIRST");; ++round) {
        // A minute of its own, so every round starts from a number of its own.
        gsPanTimeNo = QStringLiteral("%1%200")
                          .arg(10 + round / 60 % 10, 2, 10, QLatin1Char('0'))
                          .arg(round % 60, 2, 10, QLatin1Char('0'));
        buildRound(round);
        if (!ZeroChitSave(1, 1, 0))
            return 4;
        say("saving", gPanChitCs.Hab.toInt());
        if (!PanSaleSave())
            return 5;
        say("saved", gPanChitCs.Hab.toInt());
    }
}
