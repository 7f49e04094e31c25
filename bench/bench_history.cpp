// The sales history views over a 90-day history of 180,000 sale slips and 1.8 million goods
// lines (2,000 slips of 10 lines a day; the last day not yet settled): the list of one day
// read and turned into its grid texts, on SQLite and on PostgreSQL (needs ZEMPOS_PG_DSN), and
// on SQLite the window itself from the view button to the filled grid. Target: under 1 s each.
// The history is written once per engine before the first measurement (not timed).

#include "foundation/connections.h"
#include "foundation/dialect.h"
#include "foundation/runstate.h"
#include "history/logic/saleslists.h"
#if __has_include("history/views/panchitfrm.h")
// Times the sales history lists, and the windows over them where their headers exist; without the
// headers this macro stays unset and the list benchmarks remain. history() writes one database per
// engine through populate() at first use and hands the same one to later benchmarks, which only
// read it. registerLists() pairs each list with both engines and with the row count that
// populate()'s numbers lead to, and readList() checks that count on each pass. The window
// benchmarks get the SQLite history and the day through globals.
#define ZEM_HISTORY_WINDOWS 1
#include "history/views/panchitfrm.h"
#include "history/views/pangodsfrm.h"
#include "history/views/panlistfrm.h"
#include "history/views/pantimefrm.h"
#include "history/views/temwaitfrm.h"
#endif
#include "schema/createtables.h"
#include "support/testsupport.h"

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <memory>

namespace {

constexpr int Days = 90;
constexpr int SlipsPerDay = 2000;
constexpr int LinesPerSlip = 10;
const QDate FirstDay(2026, 1, 1);
// The day measured: in the middle of the history.
const QDate ShownDay = FirstDay.addDays(Days / 2);

// Values are bound by position, so their order must follow the question marks in sql. The
// database's error goes to stderr, since the callers pass on only the false.
bool run(QSqlDatabase &db, const QString &sql, const QVariantList &values = {})
{
    QSqlQuery query(db);
    if (!query.prepare(sql)) {
        std::fprintf(stderr, "%s\n", qPrintable(query.lastError().text()));
        return false;
    }
    for (const QVariant &value : values)
        query.addBindValue(value);
    if (!query.exec()) {
        std::fprintf(stderr, "%s\n", qPrintable(query.lastError().text()));
        return false;
    }
    return true;
}

// Two-digit hour text of a number column, the same on both engines.
QString hourText(const QString &hour)
{
    // Joining to an empty text turns the number into text. For 8+i%14, slip 1 gives 9 and so '09',
    // and slip 2 gives '10'. The column may be an expression, hence the brackets around it.
    return QStringLiteral("Case When %1<10 Then '0'||(%1) Else ''||(%1) End").arg(hour);
}

bool populate(QSqlDatabase &db)
{
    if (!zem::createLocalTables(db))
        return false;
    // The whole history is one transaction: it saves a commit for each statement, and after a
    // failure the rollback leaves no half-written history.
    db.transaction();
    bool ok = true;
    for (int key = 11; key <= 15; ++key) {
        ok = ok
            && run(db,
                QStringLiteral("Insert into PsnCode (PcdKey, PcdNo, PcdName) Values (?, ?, ?)"),
                {key, key - 10, QStringLiteral("계산원%1").arg(key)})
            && run(db, QStringLiteral("Insert into LogOn (LogID, LogPsnKey) Values (?, ?)"),
                {QStringLiteral("id%1").arg(key), key});
    }
    ok = ok && run(db, QStringLiteral("Insert into LogOn (LogID, LogPsnKey) Values ('admin', 11)"))
        && run(db,
            QStringLiteral("Insert into CstCode (CcdKey, CcdNo, CcdName) Values (31, 1, '단골')"))
        && run(db,
            QStringLiteral(
                "Insert into TrsCode (TcdKey, TcdNo, TcdName) Values (41, 1, '거래처')"));
    // Keys 100 to 299 are exactly those the goods lines refer to with 100+i%200.
    for (int key = 100; key < 300 && ok; ++key)
        ok = run(db,
            QStringLiteral(
                "Insert into GdsCode (GcdKey, GcdNo, GcdName, GcdKyg) Values (?, ?, ?, ?)"),
            {key, key, QStringLiteral("상품 %1").arg(key), QStringLiteral("1개")});
    // One statement writes a whole day, with i running from 1 to the slip count. arg() replaces
    // only the lowest numbered marker, here %1; i%10 or i%14 reads as marker 10 or 14 and survives
    // as a remainder. A remainder by a single digit 1 would be replaced as well. i%3 picks the
    // payment column: slip 1 fills PctCard, slip 2 PctOisang, slip 3 PctMoney. The hours run from
    // 8 to 21.
    const QString slips
        = QStringLiteral(
              "With Recursive n(i) As (Select 1 Union All Select i+1 From n Where i<%1) "
              "Insert into PanChitCs (PctYear, PctMon, PctDay, PctDate, PctChtNo, PctPsnKey, "
              "PctCstKey,"
              " PctTrsKey, PctHab, PctMoney, PctCard, PctOisang, PctCSobi, PctMoneyBillNo,"
              " PctBdlPrintCnt, PctWrtDate, PctWrtTime, PctSss3, PctSss6, PctSss7) "
              "Select ?, ?, ?, ?, i, 11+i%5, Case When i%10=0 Then 31 Else 0 End,"
              " Case When i%25=0 Then 41 Else 0 End,"
              " Case When i%50=0 Then -10500 Else 10500 End,"
              " Case When i%3=0 Then 10500 When i%50=0 Then -10500 Else 0 End,"
              " Case When i%3=1 And i%50<>0 Then 10500 Else 0 End,"
              " Case When i%3=2 And i%50<>0 Then 10500 Else 0 End, 0,"
              " Case When i%6=0 Then i Else 0 End, Case When i%40=0 Then 1 Else 0 End, ?, ")
        + hourText(QStringLiteral("8+i%14")) + QStringLiteral("||'1500', ?, 0, 0 From n");
    const QString lines = QStringLiteral(
        "With Recursive n(i) As (Select 0 Union All Select i+1 From n Where i<%1) "
        "Insert into PanGodsCs (PcgYear, PcgMon, PcgDay, PcgDate, PcgChtNo, PcgSeqNo, PcgGdsKey,"
        " PcgGdsBarcode, PcgSu, PcgDanga, PcgHab) "
        "Select ?, ?, ?, ?, i/%2+1, i%%2+1, 100+i%200,"
        " Case When i%9=0 Then '2000'||(100000000+i%200) Else '880'||(1000000000+i%200) End,"
        " Case When i%7=0 Then 1.5 Else 1 End, 1000, 1050 From n");
    for (int dayIndex = 0; dayIndex < Days && ok; ++dayIndex) {
        const QDate day = FirstDay.addDays(dayIndex);
        const QString text = day.toString(QStringLiteral("yyyyMMdd"));
        const QVariantList date {day.year(), day.month(), day.day(), text};
        // The slip statement takes the four date values, then the writing date, then PctSss3,
        // which is 0 on the last day only and so leaves that day unsettled. The line statement
        // takes just the four date values.
        ok = run(db, slips.arg(SlipsPerDay),
                 date + QVariantList {text, dayIndex == Days - 1 ? 0 : 1})
            && run(db, lines.arg(SlipsPerDay * LinesPerSlip - 1).arg(LinesPerSlip), date);
    }
    if (!ok || !db.commit()) {
        db.rollback();
        return false;
    }
    // Fresh statistics, as the server's autovacuum would have them by now.
    if (zem::isPostgres(db))
        QSqlQuery(db).exec(QStringLiteral("Analyze"));
    return true;
}

// One history per engine, written at first use and kept for the whole run.
struct History
{
    std::unique_ptr<QTemporaryDir> folder;
    std::unique_ptr<zemtest::PgScratchDatabase> scratch;
    QSqlDatabase db;
    bool ready = false;
};

History &history(bool postgres)
{
    static History histories[2];
    History &h = histories[postgres ? 1 : 0];
    // A valid but not ready database means that opening or filling failed before. It is returned
    // as it is, so the long fill is not repeated and the connection name is not registered twice;
    // callers must look at ready.
    if (h.ready || h.db.isValid())
        return h;
    if (postgres) {
        if (!zemtest::pgDsn())
            return h;
        h.scratch = std::make_unique<zemtest::PgScratchDatabase>();
        if (!h.scratch->isValid())
            return h;
        h.db = h.scratch->open(QStringLiteral("bench_history_pg"));
    } else {
        h.folder = std::make_unique<QTemporaryDir>();
        h.db
            = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench_history"));
        h.db.setDatabaseName(h.folder->filePath(QStringLiteral("local.db")));
        h.db.open();
    }
    QElapsedTimer timer;
    timer.start();
    h.ready = h.db.isOpen() && populate(h.db);
    std::fprintf(stderr, "history on %s written in %.1f s\n", postgres ? "PostgreSQL" : "SQLite",
        double(timer.elapsed()) / 1000);
    return h;
}

using ListOfDay = std::function<zem::history::ListResult(const QSqlDatabase &)>;

void readList(benchmark::State &state, bool postgres, const ListOfDay &list, qsizetype rows)
{
    History &h = history(postgres);
    if (!h.ready) {
        state.SkipWithError(postgres ? "no PostgreSQL history (ZEMPOS_PG_DSN)" : "no history");
        return;
    }
    // The result lives inside the loop, so freeing its rows is timed along with reading them. The
    // exact row count keeps an empty or partial list from passing as a fast one.
    for (auto _ : state) {
        const zem::history::ListResult result = list(h.db);
        if (!result.ok || result.rows.size() != rows) {
            state.SkipWithError("the list is not as written");
            break;
        }
        benchmark::DoNotOptimize(result.rows.size());
    }
}

// The day is 15 February 2026, 45 days after the first. These constants are initialised in the
// order they are written, so they must stay below ShownDay.
const int Y = ShownDay.year();
const int M = ShownDay.month();
const int D = ShownDay.day();

void registerLists()
{
    struct View
    {
        const char *name;
        ListOfDay list;
        qsizetype rows;
    };
    // The row counts follow from populate() and must change with it. Each list has one row beyond
    // its entries: 2,000 slips give 2,001, five cashiers give 6 and the 14 hours from 8 to 21 give
    // 15. PanGods has one more for each slip, 2,000 * 11 = 22,000.
    const View views[] = {
        {"PanChit", [](const QSqlDatabase &db) { return zem::history::dailySlips(db, Y, M, D); },
            SlipsPerDay + 1},
        {"PanGods", [](const QSqlDatabase &db) { return zem::history::slipLines(db, Y, M, D); },
            SlipsPerDay * (LinesPerSlip + 1)},
        {"TemWait", [](const QSqlDatabase &db) { return zem::history::unsettledByCashier(db); }, 6},
        {"PanList",
            [](const QSqlDatabase &db) { return zem::history::cashierSummary(db, Y, M, D); }, 6},
        {"PanTime", [](const QSqlDatabase &db) { return zem::history::hourSummary(db, Y, M, D); },
            15},
    };
    for (const View &view : views) {
        for (const bool postgres : {false, true}) {
            const std::string name
                = QStringLiteral("BM_List/%1/%2")
                      .arg(QLatin1String(view.name),
                          postgres ? QStringLiteral("PostgreSQL") : QStringLiteral("SQLite"))
                      .toStdString();
            // The view and the engine are captured by value: the benchmark runs after this
            // function has returned, when the local array is gone.
            benchmark::RegisterBenchmark(name.c_str(), [view, postgres](benchmark::State &state) {
                readList(state, postgres, view.list, view.rows);
            })->Unit(benchmark::kMillisecond);
        }
    }
}

#ifdef ZEM_HISTORY_WINDOWS
// The window from the view button to the filled grid, on the local (SQLite) database.
template<class Window> void showWindow(benchmark::State &state)
{
    History &h = history(false);
    if (!h.ready) {
        state.SkipWithError("no history");
        return;
    }
    // The window is built without arguments, so the database and the day have to be in the globals
    // before the loop starts.
    PosCn = h.db;
    giPanYear = Y;
    giPanMon = M;
    giPanDay = D;
    for (auto _ : state) {
        Window window;
        window.ZemViewBtn_Click();
        // Six is the smallest row count among the five lists, that of the cashier lists, so one
        // limit serves all the windows. It shows that a list was filled, not that it is complete.
        if (window.rowCount() < 6) {
            state.SkipWithError("the window shows no list");
            break;
        }
    }
    PosCn = QSqlDatabase();
}
#endif

} // namespace

#ifdef ZEM_HISTORY_WINDOWS
// These register themselves before main() runs, and so ahead of the lists that registerLists()
// adds.
BENCHMARK(showWindow<PanChitFrm>)->Unit(benchmark::kMillisecond);
BENCHMARK(showWindow<PanGodsFrm>)->Unit(benchmark::kMillisecond);
BENCHMARK(showWindow<TemWaitFrm>)->Unit(benchmark::kMillisecond);
BENCHMARK(showWindow<PanListFrm>)->Unit(benchmark::kMillisecond);
BENCHMARK(showWindow<PanTimeFrm>)->Unit(benchmark::kMillisecond);
#endif

int main(int argc, char **argv)
{
    // Qt picks its platform plugin while QApplication is constructed, so this must come first;
    // with offscreen the windows need no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    registerLists();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
