// The transfer at an on-line start against a PostgreSQL main database (ZEMPOS_PG_DSN)
// holding a demo shop: the daily copy of 200,000 goods and 100,000 customers into the local
// SQLite database, measured beside a bare prepared insert of the same rows, and the send of
// 200, 2,000 and 20,000 sales written off-line to a fresh main database, checked for
// duplicates and losses and measured per slip beside a bare libpq insert of the same rows,
// with the machine's load average. The PostgreSQL server must run with fsync on.

#include "demoshop.h"
#include "foundation/connections.h"
#include "foundation/runstate.h"
#include "foundation/sqlrow.h"
#include "records/panchit.h"
#include "records/panchitwriter.h"
#include "records/recordsql.h"
#include "records/transfer.h"
#include "schema/catalogue.h"
#include "schema/createtables.h"
#include "support/dbfixture.h"

#include "bare.h"
#include "demomain.h"
#include "offlinesales.h"

#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

constexpr int Goods = 200000;
constexpr int Customers = 100000;

using Rows = QList<QVariantList>;

// Both databases, made once for the whole run.
struct Shop
{
    std::unique_ptr<zemtest::DbFixture> db;
    QList<std::pair<const zem::TableDef *, Rows>> copied; // the big tables as read from main
    QString error;
};

Rows readAll(const zem::TableDef &def)
{
    QSqlQuery query = zem::newQuery(MainCn);
    Rows rows;
    query.exec(QStringLiteral("Select %1 From %2").arg(def.columnNames().join(u','), def.name));
    while (query.next()) {
        QVariantList row;
        for (int index = 0; index < def.columns.size(); ++index)
            row << query.value(index);
        rows << row;
    }
    return rows;
}

Shop &shop()
{
    static Shop shop = [] {
        Shop made;
        made.db = benchshop::demoMain(Goods, Customers, &made.error);
        if (!made.db)
            return made;
        for (const char *name : {"GdsCode", "CstCode"}) {
            const zem::TableDef *def = zem::findTable(QLatin1String(name));
            made.copied.append({def, readAll(*def)});
        }
        return made;
    }();
    return shop;
}

bool ready(benchmark::State &state, const Shop &made)
{
    if (made.error.isEmpty())
        return true;
    state.SkipWithError(made.error.toStdString().c_str());
    return false;
}

// The reference: the rows already in memory, written by the sqlite3 C interface with one
// prepared insert per table, one transaction per table, as the copy writes them.
bool bareInsert(const Shop &shop)
{
    bare::Sqlite local(PosCn.databaseName());
    if (!local.ok())
        return false;
    for (const auto &[def, rows] : shop.copied) {
        bare::Table table {def->name, def->columnNames(), {}};
        table.rows.assign(rows.cbegin(), rows.cend());
        if (!local.exec(("Delete From " + def->name.toStdString()).c_str())
            || !local.insert({table}))
            return false;
    }
    return true;
}

void BM_ReceiveAgainstBareInsert(benchmark::State &state)
{
    const Shop &made = shop();
    if (!ready(state, made))
        return;
    double receiveSeconds = 0;
    double bareSeconds = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        if (!DataReceive()) {
            state.SkipWithError("DataReceive failed");
            return;
        }
        receiveSeconds += clock.nsecsElapsed() / 1e9;
        clock.restart();
        if (!bareInsert(made)) {
            state.SkipWithError("bare insert failed");
            return;
        }
        bareSeconds += clock.nsecsElapsed() / 1e9;
    }
    const double runs = double(state.iterations());
    state.counters["receive_s"] = receiveSeconds / runs;
    state.counters["bare_insert_s"] = bareSeconds / runs;
    state.counters["ratio"] = receiveSeconds / bareSeconds;
}
BENCHMARK(BM_ReceiveAgainstBareInsert)->Unit(benchmark::kSecond)->Iterations(3);

QString scalar(const QSqlDatabase &db, const QString &sql)
{
    QSqlQuery query(db);
    return query.exec(sql) && query.next() ? query.value(0).toString() : QString();
}

// Every sale on main once (no duplicate, no loss), with its lines, and none left here.
QString sendChecked(qint32 sales)
{
    const qint64 gums = qint64(sales) * (sales + 1) / 2;
    const struct
    {
        const char *sql;
        QString expected;
    } checks[] = {
        {"Select Count(*) From PanChit", QString::number(sales)},
        {"Select Count(Distinct PctGum) From PanChit", QString::number(sales)},
        {"Select Sum(PctGum) From PanChit", QString::number(gums)},
        {"Select Count(*) From PanGods", QString::number(sales * 3)},
        {"Select Count(*) From PanList", QString::number(sales)},
        {"Select Count(*) From PanCard", QString::number(sales)},
    };
    for (const auto &check : checks) {
        const QString found = scalar(MainCn, QLatin1String(check.sql));
        // Sums come back as numerics with decimals on PostgreSQL.
        if (found.section(u'.', 0, 0) != check.expected)
            return QStringLiteral("%1 gave %2, not %3").arg(QLatin1String(check.sql), found, check.expected);
    }
    if (scalar(PosCn, QStringLiteral("Select Count(*) From PanChit")) != QLatin1String("0"))
        return QStringLiteral("sales were left behind");
    return {};
}

// Emptied as a fresh main database is: no dead rows left behind, no statistics of them.
void clearMainSales()
{
    QSqlQuery clear(MainCn);
    clear.exec(QStringLiteral("Truncate Table PanChit, PanGods, PanList, PanCard"));
}

void BM_DataSend(benchmark::State &state)
{
    if (!ready(state, shop()))
        return;
    if (scalar(MainCn, QStringLiteral("Show fsync")) != QLatin1String("on")) {
        state.SkipWithError("the PostgreSQL server runs with fsync off");
        return;
    }
    bare::Postgres bareMain(MainCn);
    if (!bareMain.ok()) {
        state.SkipWithError("the bare connection could not be opened");
        return;
    }
    const qint32 sales = qint32(state.range(0));
    double sendSeconds = 0;
    double bareSeconds = 0;
    for (auto _ : state) {
        clearMainSales();
        if (!benchsales::writeOfflineSales(sales)) {
            state.SkipWithError("writing the off-line sales failed");
            return;
        }
        std::vector<bare::Table> written;
        for (const char *table : {"PanChit", "PanGods", "PanList", "PanCard"})
            written.push_back(bare::readRows(PosCn, QLatin1String(table), {}, {}));
        QElapsedTimer clock;
        clock.start();
        if (!DataSend()) {
            state.SkipWithError("DataSend failed");
            return;
        }
        const double elapsed = clock.nsecsElapsed() / 1e9;
        state.SetIterationTime(elapsed);
        sendSeconds += elapsed;
        const QString fault = sendChecked(sales);
        if (!fault.isEmpty()) {
            state.SkipWithError(fault.toStdString().c_str());
            return;
        }
        clearMainSales();
        clock.restart();
        if (!bareMain.insert(written)) {
            state.SkipWithError("bare insert failed");
            return;
        }
        bareSeconds += clock.nsecsElapsed() / 1e9;
    }
    clearMainSales();
    const double runs = double(state.iterations());
    state.counters["sales"] = sales;
    state.counters["ms_per_sale"] = sendSeconds / runs / sales * 1000;
    state.counters["bare_ms_per_sale"] = bareSeconds / runs / sales * 1000;
    state.counters["x_bare"] = sendSeconds / bareSeconds;
    double load[3] = {-1, -1, -1};
    getloadavg(load, 3);
    state.counters["load1"] = load[0];
    std::fprintf(stderr,
        "send of %d off-line slips: %.2f ms per slip, bare %.2f ms, %.1fx bare; "
        "load average %.2f %.2f %.2f\n",
        sales, sendSeconds / runs / sales * 1000, bareSeconds / runs / sales * 1000,
        sendSeconds / bareSeconds, load[0], load[1], load[2]);
}
BENCHMARK(BM_DataSend)
    ->Arg(200)
    ->Arg(2000)
    ->Arg(20000)
    ->UseManualTime()
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

} // namespace

