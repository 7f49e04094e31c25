// The till closing of one cashier with 10,000 unsettled slips paid by 30,000 card payments
// (three cards a slip, companies spread over twelve): the totals the closing window shows
// (TerminateRecompute), then the settlement (TerminateSettle: totals again inside the
// transaction, the stored closing, the marks, the lists). One database serves as both
// connections, SQLite or PostgreSQL (needs ZEMPOS_PG_DSN), so each engine runs every
// statement. Between runs the marks are put back and the closing removed (not timed).
// Target: under 1 s for totals and settlement together.

#include "closing/logic/closingtotals.h"
#include "foundation/connections.h"
#include "foundation/runstate.h"
#include "foundation/settings.h"
#include "records/recordsql.h"
#include "schema/catalogue.h"
#include "schema/createtables.h"
#include "store/sliprecords.h"
#include "support/testsupport.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Measures the till closing on a database built for one benchmark call and thrown away after it.
// openShop makes and fills it through createShop and fill, and createShop also sets the global
// connections and run state, because the closing functions take no arguments. The timed loops call
// those functions and stop at the first failure. closeShop has to follow even then, since the
// connection is registered under a fixed name that the next call uses again.
constexpr qint32 Slips = 10000;
constexpr qint32 Cashier = 11;

struct Shop
{
    zemtest::TempHome home;
    std::unique_ptr<zemtest::PgScratchDatabase> scratch;
    QSqlDatabase db;
};

bool fill(const QSqlDatabase &db)
{
    // transaction() and commit() are not const, hence the copy. Copies of a QSqlDatabase share one
    // connection, so the inserts run inside this transaction; without it each of the 10,000 would
    // be a commit of its own.
    QSqlDatabase handle = db;
    if (!handle.transaction())
        return false;
    QSqlQuery insert(db);
    for (qint32 n = 1; n <= Slips; ++n) {
        ChitHead head;
        head.Year = 2024;
        head.Mon = 1;
        // A thousand slips a day: slip 1000 falls on day 1 (999 / 1000 is 0), slip 1001 on day 2
        // and slip 10,000 on day 10, the day createShop puts in giPanDay.
        head.Day = 1 + (n - 1) / 1000;
        head.Date = QString::asprintf("202401%02d", head.Day);
        head.ChtNo = n;
        head.PsnKey = Money::fromInt(Cashier);
        // Every fiftieth slip is negative. The three cards add up to the slip in both cases: 3 *
        // 10,000 = 30,000 and 3 * -1,000 = -3,000.
        head.Hab = Money::fromInt(n % 50 == 0 ? -3000 : 30000);
        const Money card = Money::fromInt(n % 50 == 0 ? -1000 : 10000);
        head.Card1 = head.Card2 = head.Card3 = card;
        head.CdComNo1 = 1 + n % 12;
        head.CdComNo2 = 1 + (n + 4) % 12;
        head.CdComNo3 = 26;
        head.CdComName1 = QStringLiteral("카드사%1").arg(head.CdComNo1);
        head.CdComName2 = QStringLiteral("카드사%1").arg(head.CdComNo2);
        head.CdComName3 = QStringLiteral("비씨카드");
        if (!zem::prepareInsert(insert, QStringLiteral("PanChitCs"), head) || !insert.exec())
            return false;
    }
    return handle.commit();
}

void closeShop(std::unique_ptr<Shop> &shop);

std::unique_ptr<Shop> createShop(bool postgres)
{
    auto shop = std::make_unique<Shop>();
    const QString name = QStringLiteral("bench_closing");
    if (postgres) {
        if (qEnvironmentVariableIsEmpty("ZEMPOS_PG_DSN"))
            return nullptr;
        shop->scratch = std::make_unique<zemtest::PgScratchDatabase>();
        if (!shop->scratch->isValid())
            return nullptr;
        shop->db = shop->scratch->open(name);
    } else {
        shop->db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        shop->db.setDatabaseName(shop->home.file("local.db"));
        shop->db.open();
    }
    // Both table sets are needed because this one database also plays the main database. fill
    // comes last, as it writes into the tables made before it.
    if (!shop->db.isOpen() || !zem::createLocalTables(shop->db)
        || !zem::createMissingTables(shop->db, zem::mainOnlyTables()) || !fill(shop->db))
        return nullptr;
    PosCn = MainCn = shop->db;
    OnOffLineSel = 1;
    LogPsnKey = Money::fromInt(Cashier);
    giSetVan = 1;
    giSetPosNo = 3;
    giPanYear = 2024;
    giPanMon = 1;
    giPanDay = 10;
    gsPanDay = QStringLiteral("20240110");
    gsPanTimeNo = QStringLiteral("180000");
    return shop;
}

void reopen(const QSqlDatabase &db)
{
    QSqlQuery query(db);
    query.exec(QStringLiteral("Update PanChitCs Set PctSss3=0"));
    query.exec(QStringLiteral("Delete From TemDataCs"));
    query.exec(QStringLiteral("Delete From TemData"));
    query.exec(QStringLiteral("Delete From PosLogs"));
}

void closeShop(std::unique_ptr<Shop> &shop)
{
    // The order matters: Qt warns that a connection is still in use when removeDatabase meets a
    // living handle, so the two global copies and the shop's own go first. A null shop is allowed
    // and still gets the name removed and the run state reset.
    PosCn = MainCn = QSqlDatabase();
    if (shop)
        shop->db.close();
    shop.reset();
    QSqlDatabase::removeDatabase(QStringLiteral("bench_closing"));
    ResetRunState();
}

// The shop of range(0): 0 SQLite, 1 PostgreSQL; skipped when it cannot be made.
std::unique_ptr<Shop> openShop(benchmark::State &state)
{
    const bool postgres = state.range(0) == 1;
    std::unique_ptr<Shop> shop = createShop(postgres);
    if (!shop) {
        // createShop can fail after it has registered its connection, so the name is cleared here
        // too, although there is no shop to close.
        closeShop(shop);
        state.SkipWithError(postgres ? "no PostgreSQL (ZEMPOS_PG_DSN)" : "shop not created");
        return nullptr;
    }
    state.SetLabel(postgres ? "PostgreSQL" : "SQLite");
    return shop;
}

void BM_ClosingTotalsAndSettlement(benchmark::State &state)
{
    std::unique_ptr<Shop> shop = openShop(state);
    if (!shop)
        return;
    for (auto _ : state) {
        // All 30,000 card payments must be counted, those of negative slips included; otherwise
        // the time would belong to a smaller closing. Leaving by break, not return, still reaches
        // closeShop.
        if (!TerminateRecompute() || gTemDataCsWork.TemCardCnt != 3 * Slips) {
            state.SkipWithError("totals failed");
            break;
        }
        if (TerminateSettle() != SettleResult::Done) {
            state.SkipWithError("settlement failed");
            break;
        }
        state.PauseTiming();
        reopen(shop->db);
        state.ResumeTiming();
    }
    closeShop(shop);
}

void BM_ClosingTotals(benchmark::State &state)
{
    std::unique_ptr<Shop> shop = openShop(state);
    if (!shop)
        return;
    // Nothing is settled here, so each pass finds the same open slips and needs no reopen.
    for (auto _ : state) {
        if (!TerminateRecompute()) {
            state.SkipWithError("totals failed");
            break;
        }
    }
    closeShop(shop);
}

} // namespace

BENCHMARK(BM_ClosingTotalsAndSettlement)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClosingTotals)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
