// One scan at the checkout: the barcode lookup and the goods load that follows it, and
// the whole step from scanner text to a drawn grid row with totals and its log row,
// on a demo shop of 200,000 goods. Off-line the main connection is the local SQLite
// database and the goods table's barcode columns are searched; on-line it is the
// PostgreSQL main database (loopback) and its BarCode table is searched. The lookup is
// measured beside the bare floor (bare.h): the same two reads through the engine's C
// interface, each statement prepared once, every column of the goods row fetched.
#include "demoshop.h"

#include "entry/saleentry.h"
#include "foundation/connections.h"
#include "foundation/runstate.h"
#include "foundation/settings.h"
#include "records/goods.h"
#include "records/keylookups.h"
#include "schema/createtables.h"
#include "support/testsupport.h"

#include "bare.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>

namespace {

constexpr int ShopGoods = 200000;

struct Shop
{
    QSqlDatabase db;
    QStringList barcodes; // in a fixed random order
    QString error;
};

QStringList shuffledBarcodes(QSqlDatabase db, const QString &sql)
{
    QStringList codes;
    QSqlQuery query(db);
    if (query.exec(sql)) {
        while (query.next())
            codes << query.value(0).toString().trimmed();
    }
    QRandomGenerator random(20240315);
    for (qsizetype i = codes.size() - 1; i > 0; --i)
        codes.swapItemsAt(i, random.bounded(i + 1));
    return codes;
}

// Fills a provisioned database once; the shop lives until the program ends.
void fillShop(Shop &shop, const QString &barcodeSql)
{
    QString error;
    zem::demo::ShopSize size;
    size.goods = ShopGoods;
    if (!shop.db.isOpen())
        error = shop.db.lastError().text();
    else if (!zem::provisionMainDatabase(shop.db, {}, nullptr, &error)
        || !zem::demo::fillMasterData(shop.db, size, &error))
        error = QStringLiteral("demo shop: ") + error;
    shop.error = error;
    if (!error.isEmpty())
        return;
    // A shop's server has statistics on its tables; gather them now rather than let
    // the background analyser do it in the middle of the measurement.
    if (shop.db.driverName() == QLatin1String("QPSQL"))
        QSqlQuery(shop.db).exec(QStringLiteral("ANALYZE"));
    shop.barcodes = shuffledBarcodes(shop.db, barcodeSql);
}

// The two shops, made on first use and dropped before the program ends.
class Shops
{
public:
    ~Shops()
    {
        MainCn = QSqlDatabase();
        PosCn = QSqlDatabase();
        m_sqlite.reset();
        m_postgres.reset();
        QSqlDatabase::removeDatabase(QStringLiteral("bench_local"));
        QSqlDatabase::removeDatabase(QStringLiteral("bench_main"));
        m_scratch.reset();
    }

    Shop &sqlite()
    {
        if (!m_sqlite) {
            m_sqlite = std::make_unique<Shop>();
            m_sqlite->db = QSqlDatabase::addDatabase(
                QStringLiteral("QSQLITE"), QStringLiteral("bench_local"));
            m_sqlite->db.setDatabaseName(m_home.file(QStringLiteral("local.db")));
            m_sqlite->db.open();
            fillShop(*m_sqlite, QStringLiteral("Select GcdBarcode From GdsCode"));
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
            m_postgres->db = m_scratch->open(QStringLiteral("bench_main"));
            fillShop(*m_postgres, QStringLiteral("Select BarBarcode From BarCode"));
        }
        return *m_postgres;
    }

private:
    zemtest::TempHome m_home;
    std::unique_ptr<zemtest::PgScratchDatabase> m_scratch;
    std::unique_ptr<Shop> m_sqlite;
    std::unique_ptr<Shop> m_postgres;
};

Shops *shops = nullptr;

bool shopUsable(benchmark::State &state, const Shop &shop)
{
    if (shop.error.isEmpty() && !shop.barcodes.isEmpty())
        return true;
    state.SkipWithError(
        qPrintable(shop.error.isEmpty() ? QStringLiteral("no barcodes") : shop.error));
    return false;
}

// The median and the 99th percentile of the samples, in milliseconds.
void reportSamples(benchmark::State &state, std::vector<double> &samples)
{
    std::sort(samples.begin(), samples.end());
    const auto at = [&](double share) {
        return samples[std::min(samples.size() - 1, size_t(share * double(samples.size())))];
    };
    state.counters["median_ms"] = at(0.5);
    state.counters["p99_ms"] = at(0.99);
}

// The lookup's two reads: the key of the barcode, then the goods row with its joins.
const char *const LoadSql = "Select A.*, B.*, C.* From GdsCode A"
                            " Left Outer Join GdsAbcd B On A.GcdKey=B.GabKey"
                            " Left Outer Join BssCode C On A.GcdKey=C.BssNo2"
                            " Where A.GcdKey=%1 Order By A.GcdNo, C.BssNo";

// One bare lookup; true when the goods row was read.
using BareScan = std::function<bool(const QString &code)>;

BareScan bareSqlite(bare::Sqlite &db)
{
    sqlite3_stmt *find = db.prepared("Select GcdKey From GdsCode Where GcdBarcode=?1"
                                     " Or GcdBoxBarcode=?1 Or GcdMBoxBarcode=?1"
                                     " Or GcdBBoxBarcode=?1 Order By GcdNo");
    sqlite3_stmt *load = db.prepared(QString::fromLatin1(LoadSql).arg("?").toStdString());
    if (!find || !load)
        return {};
    return [find, load](const QString &code) {
        const QByteArray text = code.toUtf8();
        sqlite3_bind_text(find, 1, text.constData(), int(text.size()), SQLITE_STATIC);
        sqlite3_int64 key = 0;
        bool found = false;
        while (sqlite3_step(find) == SQLITE_ROW) {
            key = sqlite3_column_int64(find, 0);
            found = true;
        }
        sqlite3_reset(find);
        if (!found)
            return false;
        sqlite3_bind_int64(load, 1, key);
        qint64 bytes = 0;
        bool loaded = false;
        while (sqlite3_step(load) == SQLITE_ROW) {
            for (int column = 0, count = sqlite3_column_count(load); column < count; ++column) {
                if (sqlite3_column_type(load, column) == SQLITE_TEXT)
                    bytes += sqlite3_column_bytes(load, column);
                else
                    bytes += sqlite3_column_int64(load, column);
            }
            loaded = true;
        }
        sqlite3_reset(load);
        benchmark::DoNotOptimize(bytes);
        return loaded;
    };
}

BareScan barePostgres(bare::Postgres &db)
{
    const std::string find = db.prepared("Select BarGdsKey From BarCode Where BarBarcode=$1"
                                         " Order By BarGubun Nulls First, BarGdsKey",
        1);
    const std::string load = db.prepared(QString::fromLatin1(LoadSql).arg("$1").toStdString(), 1);
    if (find.empty() || load.empty())
        return {};
    PGconn *connection = db.handle();
    return [connection, find, load](const QString &code) {
        const auto run = [connection](const std::string &name, const QByteArray &value) {
            const char *values[] = {value.constData()};
            return PQexecPrepared(connection, name.c_str(), 1, values, nullptr, nullptr, 0);
        };
        PGresult *keys = run(find, code.toUtf8());
        const int found = PQresultStatus(keys) == PGRES_TUPLES_OK ? PQntuples(keys) : 0;
        const QByteArray key = found > 0 ? QByteArray(PQgetvalue(keys, found - 1, 0)) : QByteArray();
        PQclear(keys);
        if (key.isEmpty())
            return false;
        PGresult *row = run(load, key);
        const bool loaded = PQresultStatus(row) == PGRES_TUPLES_OK && PQntuples(row) > 0;
        qint64 bytes = 0;
        for (int at = 0; loaded && at < PQnfields(row); ++at)
            bytes += PQgetlength(row, PQntuples(row) - 1, at);
        PQclear(row);
        benchmark::DoNotOptimize(bytes);
        return loaded;
    };
}

// The median in milliseconds of the bare lookups of the same codes, after a warm-up.
double bareMedianMs(const Shop &shop, const BareScan &scan, qint64 scans)
{
    std::vector<double> samples;
    for (qint64 next = 0; next < scans + 500; ++next) {
        const QString &code = shop.barcodes.at(next % shop.barcodes.size());
        const auto start = std::chrono::steady_clock::now();
        const bool loaded = scan(code);
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        if (!loaded)
            return -1;
        if (next >= 500)
            samples.push_back(elapsed.count() * 1000.0);
    }
    std::sort(samples.begin(), samples.end());
    return samples[samples.size() / 2];
}

// Times each scan; reports the median and the 99th percentile in milliseconds, and the
// bare floor's median beside them.
void runScans(benchmark::State &state, Shop &shop, const BareScan &bareScan)
{
    if (!shopUsable(state, shop))
        return;
    std::vector<double> samples;
    samples.reserve(size_t(state.max_iterations));
    qsizetype next = 0;
    qint64 misses = 0;
    for (auto _ : state) {
        const QString &code = shop.barcodes.at(next++ % shop.barcodes.size());
        const auto start = std::chrono::steady_clock::now();
        FindGdsKeyByBarcode(code, 0);
        bool loaded = false;
        if (giFindCnt > 0) {
            ClearGdsCode();
            ClearGdsAbcd();
            ClearBssCode();
            loaded = LoadGdsCode(gcFindKey, Money());
        }
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(elapsed.count());
        samples.push_back(elapsed.count() * 1000.0);
        if (!loaded)
            ++misses;
        benchmark::DoNotOptimize(gGdsCode.GcdMech);
    }
    reportSamples(state, samples);
    state.counters["misses"] = double(misses);
    const double floor = bareScan ? bareMedianMs(shop, bareScan, qint64(samples.size())) : -1;
    if (floor <= 0) {
        state.SkipWithError("the bare lookup failed");
        return;
    }
    state.counters["bare_median_ms"] = floor;
    state.counters["x_bare"] = state.counters["median_ms"] / floor;
}

// A window that only keeps the focus where it is.
class QuietHost : public zem::EntryHost
{
public:
    void focusRefresh() override {}
    void focusBox(qint32) override {}
    void showGdsNew(const QString &, const QString &, qint32, const QString &) override
    {
        ++notices;
    }
    void showKeyList() override {}
    void showGdsSelect() override {}
    void showGdsRepeate() override {}
    void cstSelect(Money) override {}
    void panCalcCheck() override {}
    qint64 notices = 0;
};

// Scanner text in, grid row and totals drawn, the line's log row written. A full sale
// is cleared between scans, outside the timing.
void runScansToLines(benchmark::State &state, Shop &shop)
{
    if (!shopUsable(state, shop))
        return;
    gsPanDay = QStringLiteral("20240315");
    gsPanTimeNo = QStringLiteral("093000");
    giPanYear = 2024;
    giPanMon = 3;
    giPanDay = 15;
    giSetGdsAddNot = 1;
    QuietHost host;
    zem::SaleEntry entry(host);
    PanLineClear(0);
    giCurLine = 1;
    std::vector<double> samples;
    samples.reserve(size_t(state.max_iterations));
    qsizetype next = 0;
    for (auto _ : state) {
        if (PanLineCount() >= 200) {
            PanLineClear(0);
            entry.grid().clear();
            giCurLine = 1;
        }
        const QString &code = shop.barcodes.at(next++ % shop.barcodes.size());
        const auto start = std::chrono::steady_clock::now();
        entry.BarcodeEnter(code);
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(elapsed.count());
        samples.push_back(elapsed.count() * 1000.0);
    }
    reportSamples(state, samples);
    state.counters["notices"] = double(host.notices);
    PanLineClear(0);
}

// The shop as the main connection, off-line on SQLite or on-line on PostgreSQL.
Shop &useSqliteShop()
{
    Shop &shop = shops->sqlite();
    MainCn = shop.db;
    PosCn = shop.db;
    OnOffLineSel = 2;
    giSetZemRbar = 0;
    return shop;
}

Shop &usePostgresShop()
{
    Shop &shop = shops->postgres();
    MainCn = shop.db;
    OnOffLineSel = 1;
    giSetZemRbar = 0;
    return shop;
}

void BM_ScanToLineSqlite(benchmark::State &state)
{
    runScansToLines(state, useSqliteShop());
}

void BM_ScanToLinePostgres(benchmark::State &state)
{
    runScansToLines(state, usePostgresShop());
}

void BM_ScanOfflineSqlite(benchmark::State &state)
{
    Shop &shop = useSqliteShop();
    bare::Sqlite floor(shop.db.databaseName());
    runScans(state, shop, floor.ok() ? bareSqlite(floor) : BareScan());
}

void BM_ScanOnlinePostgres(benchmark::State &state)
{
    Shop &shop = usePostgresShop();
    if (!shop.error.isEmpty()) {
        runScans(state, shop, {});
        return;
    }
    bare::Postgres floor(shop.db);
    runScans(state, shop, floor.ok() ? barePostgres(floor) : BareScan());
}

} // namespace

BENCHMARK(BM_ScanOfflineSqlite)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(5000);
BENCHMARK(BM_ScanOnlinePostgres)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(5000);
BENCHMARK(BM_ScanToLineSqlite)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(2000);
BENCHMARK(BM_ScanToLinePostgres)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(2000);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    Shops owned;
    shops = &owned;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
