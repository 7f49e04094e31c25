// PanSaleSave of a 50- and a 210-line cash sale: local SQLite with a SQLite main database,
// with a PostgreSQL main database on loopback (needs ZEMPOS_PG_DSN), and off-line (both
// in the one local database). SQLite runs in WAL mode with synchronous=FULL, as the
// connections open it; the PostgreSQL server must run with fsync on. Reports the mean and,
// as counters, the median time of one save and the median of the bare floor: after each
// save its rows are read back and deleted (not timed), then written again through the
// engine's C interface with one prepared statement per table (bare.h). Between two saves
// the clock tick's upkeep runs, not timed, as it runs between two sales at the till.

#include "foundation/connections.h"
#include "foundation/runstate.h"
#include "foundation/settings.h"
#include "sale/chitbuild.h"
#include "sale/outbox.h"
#include "sale/salesave.h"
#include "sale/saleslots.h"
#include "schema/createtables.h"
#include "store/sliprecords.h"
#include "support/dbfixture.h"
#include "records/panchit.h"
#include "records/salestables.h"

#include "bare.h"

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

struct Written
{
    bool local; // on the local database (else on the main one)
    bare::Table rows;
};

// The rows the save just wrote, each read back and then deleted.
std::vector<Written> takeBackSale()
{
    const ChitHead &head = gPanChitCs;
    const PanChitRec &copy = gPanChitW;
    const struct
    {
        bool local;
        QString table;
        const char *prefix;
    } tables[] = {{true, QStringLiteral("PanChitCs"), "Pct"}, {true, QStringLiteral("PanGodsCs"), "Pcg"},
        {false, zem::salesTable(QStringLiteral("PanChit"), 0, copy.PctYear, copy.PctMon), "Pct"},
        {false, zem::salesTable(QStringLiteral("PanGods"), 0, copy.PctYear, copy.PctMon), "Pcg"},
        {false, zem::salesTable(QStringLiteral("PanList"), 0, copy.PctYear, copy.PctMon), "Pcl"},
        {false, zem::salesTable(QStringLiteral("PanCard"), 0, copy.PctYear, copy.PctMon), "Pcd"}};
    std::vector<Written> written;
    for (const auto &table : tables) {
        const QSqlDatabase db = table.local ? PosCn : MainCn;
        const QString where = QStringLiteral(" Where %1Year=? And %1Mon=? And %1Day=? And %1ChtNo=?")
                                  .arg(QLatin1String(table.prefix));
        const QVariantList key = table.local
            ? QVariantList {head.Year, head.Mon, head.Day, head.ChtNo}
            : QVariantList {copy.PctYear, copy.PctMon, copy.PctDay, copy.PctChtNo};
        bare::Table rows = bare::readRows(db, table.table, where, key);
        if (rows.rows.empty())
            continue;
        QSqlQuery remove(db);
        remove.prepare(QStringLiteral("Delete From ") + table.table + where);
        for (const QVariant &value : key)
            remove.addBindValue(value);
        remove.exec();
        written.push_back({table.local || zem::mainSharesLocal(), std::move(rows)});
    }
    return written;
}

// The same rows written again by the bare floor: one transaction per database.
template<class Local, class Main>
bool writeBare(Local &local, Main *main, const std::vector<Written> &written)
{
    std::vector<bare::Table> onLocal, onMain;
    for (const Written &rows : written)
        (rows.local ? onLocal : onMain).push_back(rows.rows);
    return local.insert(onLocal) && (onMain.empty() || (main && main->insert(onMain)));
}

double median(std::vector<double> values)
{
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

bool fsyncOn(const QSqlDatabase &db)
{
    QSqlQuery query(db);
    return query.exec(QStringLiteral("Show fsync")) && query.next()
        && query.value(0).toString() == QLatin1String("on");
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
    if (engine == MainEngine::PostgreSQL && !fsyncOn(MainCn)) {
        state.SkipWithError("the PostgreSQL server runs with fsync off");
        return;
    }
    bare::Sqlite bareLocal(PosCn.databaseName());
    std::unique_ptr<bare::Sqlite> bareSqliteMain;
    std::unique_ptr<bare::Postgres> barePostgresMain;
    if (line == Line::Online && engine == MainEngine::SQLite)
        bareSqliteMain = std::make_unique<bare::Sqlite>(MainCn.databaseName());
    if (line == Line::Online && engine == MainEngine::PostgreSQL)
        barePostgresMain = std::make_unique<bare::Postgres>(MainCn);
    if (!bareLocal.ok() || (bareSqliteMain && !bareSqliteMain->ok())
        || (barePostgresMain && !barePostgresMain->ok())) {
        state.SkipWithError("the bare connections could not be opened");
        return;
    }
    std::vector<double> seconds;
    std::vector<double> bareSeconds;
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

        // The clock tick between two sales: the copies the main database took go here.
        (void)zem::sendWaiting(zem::RowsSentInPassing);
        (void)zem::forgetDroppedCopies(1);
        const std::vector<Written> written = takeBackSale();
        timer.restart();
        const bool bareDone = barePostgresMain ? writeBare(bareLocal, barePostgresMain.get(), written)
                                               : writeBare(bareLocal, bareSqliteMain.get(), written);
        bareSeconds.push_back(double(timer.nsecsElapsed()) / 1e9);
        if (!bareDone) {
            state.SkipWithError("the bare insert failed");
            break;
        }
    }
    if (seconds.empty() || bareSeconds.empty())
        return;
    const double ours = median(seconds), floor = median(bareSeconds);
    state.counters["median_ms"] = ours * 1000;
    state.counters["bare_ms"] = floor * 1000;
    state.counters["x_bare"] = ours / floor;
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

