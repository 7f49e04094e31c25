// What the answer watch on the main connection costs: a read of 200,000 goods through the Qt
// driver and the daily copy (DataReceive) of 200,000 goods and 100,000 customers from a
// PostgreSQL main database (ZEMPOS_PG_DSN), each with the watch on and off. The machine's
// load average is printed beside the figures, without which they cannot be judged.

#include "demoshop.h"
#include "foundation/answerwatch.h"
#include "foundation/connections.h"
#include "foundation/sqlrow.h"
#include "records/transfer.h"
#include "schema/createtables.h"
#include "support/dbfixture.h"

#include "demomain.h"

#include <QElapsedTimer>
#include <QSqlQuery>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>

namespace {

constexpr int Goods = 200000;
constexpr int Customers = 100000;

struct Shop
{
    std::unique_ptr<zemtest::DbFixture> db;
    QString error;
};

Shop &shop()
{
    static Shop shop = [] {
        Shop made;
        made.db = benchshop::demoMain(Goods, Customers, &made.error);
        return made;
    }();
    return shop;
}

// Every goods row with every column, read to the end as the program reads.
qint64 readGoods()
{
    QSqlQuery query = zem::newQuery(MainCn);
    if (!query.exec(QStringLiteral("Select * From GdsCode")))
        return -1;
    qint64 rows = 0;
    while (query.next()) {
        query.value(0);
        ++rows;
    }
    return rows;
}

void setWatch(bool on)
{
    zem::unwatchAnswers(MainCn);
    if (on)
        zem::watchAnswers(
            MainCn, zem::databaseWaits().answerMs, zem::databaseWaits().statementMs);
}

// Runs what with the watch on or off (the benchmark's argument) and prints the mean time
// beside the machine's load average.
void timed(benchmark::State &state, const char *what, const std::function<bool()> &run)
{
    Shop &made = shop();
    if (!made.error.isEmpty()) {
        state.SkipWithError(made.error.toStdString().c_str());
        return;
    }
    setWatch(state.range(0) != 0);
    double seconds = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        if (!run()) {
            state.SkipWithError("the run failed");
            return;
        }
        seconds += clock.nsecsElapsed() / 1e9;
    }
    setWatch(true);
    seconds /= double(state.iterations());
    double load[3] = {0, 0, 0};
    if (getloadavg(load, 3) != 3)
        load[0] = load[1] = load[2] = -1;
    state.counters["s"] = seconds;
    state.counters["load1"] = load[0];
    std::fprintf(stderr, "%s, watch %s: %.3f s; load average %.2f %.2f %.2f\n", what,
        state.range(0) ? "on" : "off", seconds, load[0], load[1], load[2]);
}

void BM_ReadGoods(benchmark::State &state)
{
    timed(state, "read of 200,000 goods", [] { return readGoods() == Goods; });
}
BENCHMARK(BM_ReadGoods)->Arg(0)->Arg(1)->Arg(0)->Arg(1)->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_DailyCopy(benchmark::State &state)
{
    timed(state, "daily copy", [] { return DataReceive(); });
}
BENCHMARK(BM_DailyCopy)->Arg(0)->Arg(1)->Arg(0)->Arg(1)->Iterations(2)->Unit(benchmark::kSecond);

} // namespace
