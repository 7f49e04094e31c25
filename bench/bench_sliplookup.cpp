// A business day of 2,000 sales slips (a quarter with a customer, every slip with its
// cashier, 500 customers and 50 trading partners on file) loaded into the sales-slip
// lookup: the list's query and rows alone, and the whole load of the window's grid
// (offscreen), on a SQLite database and on PostgreSQL on loopback (needs ZEMPOS_PG_DSN).
// The goal is a load under one second.

#include "foundation/connections.h"
#include "foundation/runstate.h"
#include "history/sliplookups/logic/slipqueries.h"
#include "history/sliplookups/panhelpfrm.h"
#include "records/recordsql.h"
#include "schema/createtables.h"
#include "store/sliprecords.h"
#include "support/testsupport.h"

#include "slipshop.h"

#include <QApplication>
#include <QSqlQuery>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int daySlips = 2000;
const QString connectionName = QStringLiteral("bench_sliplookup");

using benchshop::closeShop;
using benchshop::Shop;

bool fill(QSqlDatabase &db)
{
    if (!benchshop::fillLookupMasters(db, 50))
        return false;
    // The slips of the day before and after stay out of the list.
    for (int day : {4, 5, 6}) {
        for (int n = 1; n <= daySlips; ++n) {
            ChitHead head;
            head.Year = 2024;
            head.Mon = 3;
            head.Day = day;
            head.Date = QStringLiteral("202403%1").arg(day, 2, 10, QLatin1Char('0'));
            head.ChtNo = n;
            head.PosNo = 1 + n % 3;
            head.PsnKey = Money::fromInt(1 + n % 20);
            head.CstKey = Money::fromInt(n % 4 == 0 ? 1 + n % 500 : 0);
            head.TrsKey = Money::fromInt(n % 40 == 0 ? 1 + n % 50 : 0);
            head.Hab = Money::fromInt(1000 + 37 * n);
            head.Money = head.Hab;
            head.WrtDate = head.Date;
            head.WrtTime = QStringLiteral("%1%2%3")
                               .arg(8 + n / 200, 2, 10, QLatin1Char('0'))
                               .arg(n % 60, 2, 10, QLatin1Char('0'))
                               .arg(n % 59, 2, 10, QLatin1Char('0'));
            QSqlQuery insert(db);
            if (!zem::prepareInsert(insert, "PanChitCs", head) || !insert.exec())
                return false;
        }
    }
    return true;
}

std::unique_ptr<Shop> openShop(bool postgres)
{
    std::unique_ptr<Shop> shop = benchshop::openShop(postgres, connectionName, fill);
    giPanYear = 2024;
    giPanMon = 3;
    giPanDay = 5;
    gsPanDay = "20240305";
    return shop;
}

void listQuery(benchmark::State &state)
{
    std::unique_ptr<Shop> shop = openShop(state.range(0) != 0);
    if (!shop) {
        state.SkipWithError("no database (PostgreSQL needs ZEMPOS_PG_DSN)");
        return;
    }
    const zem::LookupQuery query {zem::LookupFamily::Sale, zem::lookupDay(false), true, {}};
    for (auto _ : state) {
        QList<zem::LookupRow> rows;
        if (!zem::queryLookup(query, rows) || rows.size() != daySlips) {
            state.SkipWithError("the list came out wrong");
            break;
        }
        benchmark::DoNotOptimize(rows);
    }
    closeShop(shop);
}

void windowLoad(benchmark::State &state)
{
    std::unique_ptr<Shop> shop = openShop(state.range(0) != 0);
    if (!shop) {
        state.SkipWithError("no database (PostgreSQL needs ZEMPOS_PG_DSN)");
        return;
    }
    giLookupMode = 0;
    giPanHelpKind = 0;
    {
        PanHelpFrm window;
        for (auto _ : state) {
            window.Refresh();
            if (window.rowCount() != daySlips) {
                state.SkipWithError("the list came out wrong");
                break;
            }
        }
    }
    closeShop(shop);
}

} // namespace

BENCHMARK(listQuery)->ArgName("postgres")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(windowLoad)->ArgName("postgres")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
