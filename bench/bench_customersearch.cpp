// The sales window's lookup-panel search over a shop of 100,000 customers: the condition
// the panel builds for a phone ending ("-1234": normal customers whose phone or mobile
// number ends in 1234), and the two-word name filter of the customer lookup, each read to
// the end of its rows, on the SQLite and the PostgreSQL main database.
#include "demoshop.h"

#include "entry/seeksearch.h"
#include "foundation/connections.h"
#include "foundation/runstate.h"
#include "foundation/utilities.h"
#include "schema/createtables.h"
#include "support/testsupport.h"

#include <QSqlError>
#include <QSqlQuery>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Times customer searches on two shops that are filled once and then shared by the benchmarks.
// shops() holds one Shop per engine, and each is built when a benchmark first asks for it, before
// its timed loop. A failure while building is kept as text in the Shop, and runSearch turns it
// into a skipped benchmark. Otherwise runSearch makes the shop's connection the global MainCn and
// repeats seekKeys with a condition that was built beforehand.
constexpr int ShopCustomers = 100000;
constexpr qint32 ListCap = 1000; // rows a lookup list takes at most

struct Shop
{
    QSqlDatabase db;
    QString error;
};

void fillShop(Shop &shop)
{
    QString error;
    zem::demo::ShopSize size;
    size.goods = 50;
    size.customers = ShopCustomers;
    if (!shop.db.isOpen())
        error = shop.db.lastError().text();
    else if (!zem::provisionMainDatabase(shop.db, {}, nullptr, &error)
        || !zem::demo::fillMasterData(shop.db, size, &error))
        error = QStringLiteral("demo shop: ") + error;
    shop.error = error;
    // Newly loaded tables have no planner statistics until autovacuum gets to them; ANALYZE
    // gathers them now, so that the plans do not depend on when that happens.
    if (error.isEmpty() && shop.db.driverName() == QLatin1String("QPSQL"))
        QSqlQuery(shop.db).exec(QStringLiteral("ANALYZE"));
}

class Shops
{
public:
    ~Shops()
    {
        // Handles go before their connection names, or Qt warns that the connection is still in
        // use. The scratch database goes last, because PostgreSQL refuses to drop a database that
        // still has sessions. Removing a name that was never registered, as when only one engine
        // ran, does nothing.
        MainCn = QSqlDatabase();
        m_sqlite.reset();
        m_postgres.reset();
        QSqlDatabase::removeDatabase(QStringLiteral("bench_cst_sqlite"));
        QSqlDatabase::removeDatabase(QStringLiteral("bench_cst_pg"));
        m_scratch.reset();
    }

    Shop &sqlite()
    {
        if (!m_sqlite) {
            // The Shop is stored before it is filled, so a failed build is remembered with its
            // error and not tried again by the next benchmark.
            m_sqlite = std::make_unique<Shop>();
            m_sqlite->db = QSqlDatabase::addDatabase(
                QStringLiteral("QSQLITE"), QStringLiteral("bench_cst_sqlite"));
            m_sqlite->db.setDatabaseName(m_home.file(QStringLiteral("main.db")));
            m_sqlite->db.open();
            fillShop(*m_sqlite);
        }
        return *m_sqlite;
    }

    Shop &postgres()
    {
        if (!m_postgres) {
            m_postgres = std::make_unique<Shop>();
            if (!zemtest::pgDsn()) {
                m_postgres->error = QStringLiteral("ZEMPOS_PG_DSN is not set");
                return *m_postgres;
            }
            m_scratch = std::make_unique<zemtest::PgScratchDatabase>();
            m_postgres->db = m_scratch->open(QStringLiteral("bench_cst_pg"));
            fillShop(*m_postgres);
        }
        return *m_postgres;
    }

private:
    zemtest::TempHome m_home;
    std::unique_ptr<zemtest::PgScratchDatabase> m_scratch;
    std::unique_ptr<Shop> m_sqlite;
    std::unique_ptr<Shop> m_postgres;
};

Shops &shops()
{
    static Shops all;
    return all;
}

void runSearch(benchmark::State &state, Shop &shop, const zem::SqlCondition &condition)
{
    if (!shop.error.isEmpty()) {
        state.SkipWithError(qPrintable(shop.error));
        return;
    }
    // seekKeys is given no connection; the engine under test is chosen through this global.
    MainCn = shop.db;
    qsizetype found = 0;
    for (auto _ : state) {
        const QList<Money> keys = zem::seekKeys(zem::SeekTable::Customer, condition, ListCap);
        found = keys.size();
        benchmark::DoNotOptimize(found);
    }
    state.counters["rows"] = double(found);
    // An empty result would give a fine time for a search that matched nothing, so it counts as an
    // error.
    if (found == 0)
        state.SkipWithError("the search found nothing");
}

zem::SqlCondition phoneEnding()
{
    return zem::customerSeekCondition(
        zem::parseSeekText(QStringLiteral("-1234"), QStringLiteral("20240315")),
        zem::DefaultZeroPhone);
}

zem::SqlCondition nameWords()
{
    // The condition names its column through the alias A, so it fits only a statement that gives
    // the customer table that alias.
    return MakeLikeFilter(QStringLiteral("A.CcdName"), QStringLiteral("김 민"), 0);
}

void BM_PhoneEnding_SQLite(benchmark::State &state)
{
    runSearch(state, shops().sqlite(), phoneEnding());
}

void BM_PhoneEnding_PostgreSQL(benchmark::State &state)
{
    runSearch(state, shops().postgres(), phoneEnding());
}

void BM_NameWords_SQLite(benchmark::State &state)
{
    runSearch(state, shops().sqlite(), nameWords());
}

void BM_NameWords_PostgreSQL(benchmark::State &state)
{
    runSearch(state, shops().postgres(), nameWords());
}

} // namespace

BENCHMARK(BM_PhoneEnding_SQLite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PhoneEnding_PostgreSQL)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NameWords_SQLite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NameWords_PostgreSQL)->Unit(benchmark::kMillisecond);
