// The goods lookup window on a demo shop of 200,000 goods in SQLite: from the search command
// to the list painted, for a two-word name filter (target under 150 ms) and for one broad
// word that fills the list with tens of thousands of rows.
#include "demoshop.h"

#include "app/codelookup/codehelpfrm.h"
#include "app/codelookup/logic/lookuplist.h"
#include "foundation/connections.h"
#include "entry/seeksearch.h"
#include "foundation/runstate.h"
#include "schema/createtables.h"
#include "support/testsupport.h"

#include <QApplication>
#include <QLineEdit>
#include <QSqlDatabase>
#include <QTableView>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

// Set by main when opening, provisioning or filling the shop fails, and empty otherwise. The
// benchmarks test it before any timing and skip with its text, so a failed setup shows up as a
// skipped run and not as a fast one.
QString shopError;

// Sorts the caller's vector in place and needs at least one sample, since the index below is never
// less than 0.
void reportSamples(benchmark::State &state, std::vector<double> &samples)
{
    std::sort(samples.begin(), samples.end());
    // The index is cut down to a whole number and held to the last element. With 20 samples, 0.5
    // gives index 10 (the eleventh smallest) and 0.99 gives 19.8, so index 19, the slowest.
    const auto at = [&](double share) {
        return samples[std::min(samples.size() - 1, size_t(share * double(samples.size())))];
    };
    state.counters["median_ms"] = at(0.5);
    state.counters["p99_ms"] = at(0.99);
}

void searchToPaint(benchmark::State &state, const QString &nameText)
{
    if (!shopError.isEmpty()) {
        state.SkipWithError(qPrintable(shopError));
        return;
    }
    // Emptied before the window is built, so that each run starts from the same value whatever an
    // earlier benchmark left in this global.
    gsGdsHelpWhere = {};
    GdsHelpFrm window;
    window.show();
    // Lets the events of the first show run now, so they do not fall into the first sample.
    QCoreApplication::processEvents();
    // Both children are found by object name, so these strings must follow the names the window
    // gives them.
    auto *box = window.findChild<QLineEdit *>(QStringLiteral("ZemSeek0Txt"));
    auto *list = window.findChild<QTableView *>(QStringLiteral("vaSpread1"));
    box->setText(nameText);
    std::vector<double> samples;
    qint64 rows = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        window.ZemViewBtn_Click();
        // repaint() paints at once, where update() would only queue the painting and leave it out
        // of the sample.
        list->viewport()->repaint();
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        // The library takes seconds here, while the samples are kept in milliseconds for the
        // counters.
        state.SetIterationTime(elapsed.count());
        samples.push_back(elapsed.count() * 1000.0);
        rows = list->model()->rowCount();
    }
    reportSamples(state, samples);
    state.counters["rows"] = double(rows);
    window.Unload();
}

void BM_GoodsLookupTwoWords(benchmark::State &state)
{
    searchToPaint(state, QStringLiteral("농심 매운맛"));
}
BENCHMARK(BM_GoodsLookupTwoWords)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// The reader alone, without the window: what the database and the row texts cost.
void BM_GoodsLookupReadTwoWords(benchmark::State &state)
{
    if (!shopError.isEmpty()) {
        state.SkipWithError(qPrintable(shopError));
        return;
    }
    // Built once, outside the loop, so the samples hold only the read itself.
    const zem::lookup::LookupSearch search = zem::lookup::buildLookupSearch(
        zem::lookup::LookupKind::Goods, {QStringLiteral("농심 매운맛"), {}, {}});
    std::vector<double> samples;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const zem::lookup::LookupList list
            = zem::lookup::readLookup(zem::lookup::LookupKind::Goods, search.condition);
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(elapsed.count());
        samples.push_back(elapsed.count() * 1000.0);
        // Comes after the clock is read, as does the freeing of the list at the end of the
        // iteration.
        benchmark::DoNotOptimize(list.rows.size());
    }
    reportSamples(state, samples);
}
BENCHMARK(BM_GoodsLookupReadTwoWords)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

void BM_GoodsLookupBroadWord(benchmark::State &state)
{
    searchToPaint(state, QStringLiteral("라면"));
}
// With five iterations the median is the third fastest sample and the p99 figure is simply the
// slowest.
BENCHMARK(BM_GoodsLookupBroadWord)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char **argv)
{
    // Must come before QApplication, which picks its platform plugin when constructed. A value
    // already set is kept, so the bench can also run on a real screen.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    {
        // This block ends the life of the local handles before removeDatabase below. The home is
        // declared first, so it outlives db, whose file lies in it.
        zemtest::TempHome home;
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"),
            QStringLiteral("bench_main"));
        db.setDatabaseName(home.file(QStringLiteral("main.db")));
        zem::demo::ShopSize size;
        size.goods = 200000;
        if (!db.open())
            shopError = QStringLiteral("cannot open the shop database");
        else if (!zem::provisionMainDatabase(db, {}, nullptr, &shopError)
            || !zem::demo::fillMasterData(db, size, &shopError))
            shopError = QStringLiteral("demo shop: ") + shopError;
        // Copies of a QSqlDatabase share one connection, so MainCn uses the database opened here.
        MainCn = db;
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        // Both handles must let go of the connection, or removeDatabase would find it still in
        // use.
        MainCn = QSqlDatabase();
        db = QSqlDatabase();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench_main"));
    return 0;
}
