// Two checkouts saving ten-line cash sales at the same time on one PostgreSQL
// main database (needs ZEMPOS_PG_DSN), each with a local SQLite database of its own. POS 2
// runs here and is timed; POS 12 runs as a second process of this program, saving without
// pause. Their slip-number bases are five apart and both make ten sales a minute in the
// same minutes, so they keep meeting on the main database's slip numbers, as checkouts of a
// busy shop do. Reports the time of one save here (mean, and the 99th percentile as a
// counter) and, as sales_per_s, the sales both stored per second together.

#include "foundation/connections.h"
#include "foundation/runstate.h"
#include "foundation/settings.h"
#include "sale/chitbuild.h"
#include "sale/salesave.h"
#include "sale/saleslots.h"
#include "schema/createtables.h"
#include "store/sliprecords.h"
#include "support/dbfixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

using zemtest::Line;
using zemtest::MainEngine;

const char *const SecondCheckout = "ZEM_BENCH_SECOND_MAIN";
// A file whose appearance stops the second checkout, so it cleans up after itself.
const char *const StopFile = "ZEM_BENCH_SECOND_STOP";

void setRunState(qint32 posNo)
{
    giSetPosNo = posNo;
    LogPsnKey = Money::fromInt(77);
    giPanYear = 2024;
    giPanMon = 1;
    giPanDay = 15;
    gsPanDay = QStringLiteral("20240115");
    giCashMode = 0;
}

// Sale n of a checkout: ten to a minute, the same minutes on both checkouts.
void buildSale(qint64 n, qint64 price)
{
    gsPanTimeNo = QStringLiteral("%1%200")
                      .arg(n / 600 % 24, 2, 10, QLatin1Char('0'))
                      .arg(n / 10 % 60, 2, 10, QLatin1Char('0'));
    PanLineClear(0);
    gcPanHab = Money();
    for (size_t slot = 1; slot <= 10; ++slot) {
        gcLinGdsKey[slot] = Money::fromInt(qint64(slot));
        gsLinGdsName[slot] = QStringLiteral("상품 이름");
        gcLinSu[slot] = Money::fromInt(1);
        gcLinDanga[slot] = gcLinHab[slot] = gcLinGdsMech[slot] = Money::fromInt(price);
        gcPanHab += gcLinHab[slot];
    }
    PanChitBuild();
    gPanChitCs.Money = gPanChitCs.Hab;
    gPanChitCsOrg = gPanChitCs;
    PanMoneyCsClear();
}

// The second checkout: saves until the stop file appears; a save is repeated until it goes
// through, as the payment window repeats it.
int runSecondCheckout()
{
    zemtest::TempHome home;
    gsSetMainDB = qEnvironmentVariable(SecondCheckout);
    gsSetPosDB = zem::joinConnectionText({}, zem::SqliteDriver, {}, {}, home.file("pos.db"));
    OnOffLineSel = 1;
    if (DbConnectAll() != 0 || OnOffLineSel != 1 || !zem::createLocalTables(PosCn))
        return 2;
    setRunState(12);
    const QString stop = qEnvironmentVariable(StopFile);
    for (qint64 n = 0; !QFile::exists(stop); ++n) {
        buildSale(n, 2000);
        while (!PanSaleSave() && !QFile::exists(stop)) { }
    }
    zem::closeConnections();
    return 0;
}

void BM_TwoCheckoutsSavePostgres(benchmark::State &state)
{
    if (!zemtest::pgDsn()) {
        state.SkipWithError("ZEMPOS_PG_DSN is not set");
        return;
    }
    zemtest::DbFixture db(MainEngine::PostgreSQL, Line::Online);
    if (!db.isReady() || !zem::createLocalTables(PosCn)
        || !zem::provisionMainDatabase(MainCn, {})) {
        state.SkipWithError("the databases could not be prepared");
        return;
    }
    setRunState(2);
    QProcess second;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QLatin1String(SecondCheckout), db.mainText());
    const QString stop = db.home().file(QStringLiteral("stop"));
    environment.insert(QLatin1String(StopFile), stop);
    second.setProcessEnvironment(environment);
    second.start(QCoreApplication::applicationFilePath(), {});
    if (!second.waitForStarted()) {
        state.SkipWithError("the second checkout did not start");
        return;
    }
    std::vector<double> seconds;
    qint64 repeats = 0;
    qint64 n = 0;
    QElapsedTimer wall;
    wall.start();
    for (auto _ : state) {
        buildSale(n++, 1000);
        QElapsedTimer timer;
        timer.start();
        while (!PanSaleSave())
            ++repeats;
        const double elapsed = double(timer.nsecsElapsed()) / 1e9;
        state.SetIterationTime(elapsed);
        seconds.push_back(elapsed);
    }
    const double wallSeconds = double(wall.nsecsElapsed()) / 1e9;
    QSqlQuery stored(MainCn);
    const bool counted
        = stored.exec(QStringLiteral("Select count(*) From PanChit")) && stored.next();
    QFile(stop).open(QIODevice::WriteOnly);
    if (!second.waitForFinished(10000))
        second.kill();
    if (seconds.empty() || !counted)
        return;
    std::sort(seconds.begin(), seconds.end());
    state.counters["p99_ms"]
        = seconds[std::min(seconds.size() - 1, seconds.size() * 99 / 100)] * 1000;
    state.counters["sales_per_s"] = double(stored.value(0).toLongLong()) / wallSeconds;
    state.counters["repeats"] = double(repeats);
}

} // namespace

BENCHMARK(BM_TwoCheckoutsSavePostgres)
    ->Iterations(600)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariableIsSet(SecondCheckout))
        return runSecondCheckout();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
