// PanSaleSave of a 50- and a 210-line cash sale: local SQLite with a SQLite main database,
// with a PostgreSQL main database on loopback (needs ZEMPOS_PG_DSN), and off-line (both
// in the one local database). SQLite runs in WAL mode with synchronous=FULL, as the
// connections open it. Reports the mean and, as a counter, the median time of one save.

#include "foundation/connections.h"
#include "foundation/runstate.h"
#include "foundation/settings.h"
#include "sale/chitbuild.h"
#include "sale/salesave.h"
#include "sale/saleslots.h"
#include "schema/createtables.h"
#include "store/sliprecords.h"
#include "support/dbfixture.h"

#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

using zemtest::Line;
using zemtest::MainEngine;

std::unique_ptr<zemtest::DbFixture> openShop(MainEngine engine, Line line)
{
    auto db = std::make_unique<zemtest::DbFixture>(engine, line);
    if (!db->isReady() || !zem::createLocalTables(PosCn)
        || (line == Line::Online && !zem::provisionMainDatabase(MainCn, {})))
        return nullptr;
    giSetPosNo = 3;
    LogPsnKey = Money::fromInt(77);
    giPanYear = 2024;
    giPanMon = 1;
    giCashMode = 0;
    return db;
}

// Sale number n: a day and a minute of its own, so its slip number is free at once.
void buildSale(qint64 n, qint64 lines)
{
    giPanDay = qint32(1 + n / 1440 % 28);
    gsPanDay = QStringLiteral("202401%1").arg(giPanDay, 2, 10, QLatin1Char('0'));
    gsPanTimeNo = QStringLiteral("%1%200")
                      .arg(n / 60 % 24, 2, 10, QLatin1Char('0'))
                      .arg(n % 60, 2, 10, QLatin1Char('0'));
    PanLineClear(0);
    gcPanHab = Money();
    for (size_t slot = 1; slot <= size_t(lines); ++slot) {
        gcLinGdsKey[slot] = Money::fromInt(qint64(slot));
        gsLinBarcode[slot] = QStringLiteral("880100000%1").arg(slot);
        gsLinGdsName[slot] = QStringLiteral("상품 이름");
        gcLinSu[slot] = Money::fromInt(1);
        gcLinDanga[slot] = gcLinHab[slot] = gcLinGdsMech[slot]
            = Money::fromInt(1000 + qint64(slot));
        gcPanHab += gcLinHab[slot];
    }
    PanChitBuild();
    gPanChitCs.Money = gPanChitCs.Hab;
    gPanChitCsOrg = gPanChitCs;
    PanMoneyCsClear();
}

void saveSales(benchmark::State &state, MainEngine engine, Line line)
{
    if (engine == MainEngine::PostgreSQL && !zemtest::pgDsn()) {
        state.SkipWithError("ZEMPOS_PG_DSN is not set");
        return;
    }
    const std::unique_ptr<zemtest::DbFixture> db = openShop(engine, line);
    if (!db) {
        state.SkipWithError("the databases could not be prepared");
        return;
    }
    std::vector<double> seconds;
    qint64 n = 0;
    for (auto _ : state) {
        buildSale(n++, state.range(0));
        QElapsedTimer timer;
        timer.start();
        const bool saved = PanSaleSave();
        const double elapsed = double(timer.nsecsElapsed()) / 1e9;
        if (!saved) {
            state.SkipWithError("the save failed");
            break;
        }
        state.SetIterationTime(elapsed);
        seconds.push_back(elapsed);
    }
    if (seconds.empty())
        return;
    std::nth_element(seconds.begin(), seconds.begin() + seconds.size() / 2, seconds.end());
    state.counters["median_ms"] = seconds[seconds.size() / 2] * 1000;
}

void BM_SaveSqliteMain(benchmark::State &state)
{
    saveSales(state, MainEngine::SQLite, Line::Online);
}

void BM_SavePostgresMain(benchmark::State &state)
{
    saveSales(state, MainEngine::PostgreSQL, Line::Online);
}

void BM_SaveOffline(benchmark::State &state)
{
    saveSales(state, MainEngine::SQLite, Line::Offline);
}

} // namespace

BENCHMARK(BM_SaveSqliteMain)->Arg(50)->Arg(210)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SavePostgresMain)->Arg(50)->Arg(210)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveOffline)->Arg(50)->Arg(210)->UseManualTime()->Unit(benchmark::kMillisecond);

