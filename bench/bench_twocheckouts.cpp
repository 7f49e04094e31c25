// Two checkouts saving ten-line cash sales at the same time on one PostgreSQL
// main database (needs ZEMPOS_PG_DSN), each with a local SQLite database of its own. POS 2
// runs here and is timed; POS 12 runs as a second process of this program, saving without
// pause. Their slip-number bases are five apart and both make ten sales a minute in the
// same minutes, so they keep meeting on the main database's slip numbers, as checkouts of a
// busy shop do. Reports the time of one save here (mean, and the 99th percentile as a
// counter) and, as sales_per_s, the sales both stored per second together.

#include "checkoutrun.h"

#include "sale/salesave.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

using benchcheckout::buildSale;
using benchcheckout::setRunState;
using zemtest::Line;
using zemtest::MainEngine;

const char *const SecondCheckout = "ZEM_BENCH_SECOND_MAIN";
// A file whose appearance stops the second checkout, so it cleans up after itself.
const char *const StopFile = "ZEM_BENCH_SECOND_STOP";

// The second checkout: saves until the stop file appears; a save is repeated until it goes
// through, as the payment window repeats it.
int runSecondCheckout()
{
    zemtest::TempHome home;
    if (!benchcheckout::connect(home, qEnvironmentVariable(SecondCheckout)))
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
    return benchcheckout::run(argc, argv, SecondCheckout, runSecondCheckout);
}
