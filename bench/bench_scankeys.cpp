// The key path of a scan alone: one till logged on offscreen to a small demo shop on a SQLite
// or PostgreSQL main database, its sales window on the till's 1024x768 screen, and codes
// typed into the sales window at 1 ms a key, as a hand scanner sends them, through the
// window's own key handling (the display's path into Qt, the application's filters, the key
// stream). Every fifth line the sale is paid in cash, untimed.
//
// Times each key from its press until the event loop has nothing left to do for it:
// key_us is a digit's median, enter_us the Enter's (the goods read, the line and its totals,
// the grid painted), scan_us the whole scan's, its keys summed; the waits between the keys
// are not counted. On a busy machine count the key path's instructions instead (deliverKey).
// ZEM_BENCH_SCANS changes the 400 scans.
#include "windowbench.h"

#include "day/daydatabases.h"
#include "foundation/runstate.h"
#include "mainwin/sdimainfrm.h"
#include "sale/saleslots.h"
#include "support/tilldriver.h"
#include "support/windowdriver.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <memory>
#include <numeric>
#include <vector>

namespace scankeys {

constexpr int DefaultScans = 400;
constexpr int LinesPerSale = 5;
constexpr int KeyGapMs = 1;

// One key as the display hands it to the window, and all that it set going, until the event
// loop has nothing left to do. Kept out of line: a profiler counts the key path by its name
// (callgrind --toggle-collect=*deliverKey*).
[[gnu::noinline]] void deliverKey(QWindow *window, Qt::Key key, const QString &text)
{
    QTest::sendKeyEvent(QTest::Press, window, key, text, Qt::NoModifier);
    QTest::sendKeyEvent(QTest::Release, window, key, text, Qt::NoModifier);
    QCoreApplication::processEvents();
}

using windowbench::percentile;

void BM_ScanKeysIntoSalesWindow(benchmark::State &state, zemtest::MainEngine engine)
{
    if (engine == zemtest::MainEngine::PostgreSQL && !zemtest::pgDsn()) {
        state.SkipWithError("ZEMPOS_PG_DSN is not set");
        return;
    }
    const int scans = qEnvironmentVariableIntValue("ZEM_BENCH_SCANS") > 0
        ? qEnvironmentVariableIntValue("ZEM_BENCH_SCANS")
        : DefaultScans;
    ResetRunState();
    zemtest::TempHome home;
    std::unique_ptr<zemtest::PgScratchDatabase> scratch;
    QString mainText;
    QStringList codes;
    daytest::makeMainDatabase(
        engine, home, scratch, mainText,
        [](const zemtest::PgServer &server) {
            return QStringLiteral("%1:%2").arg(server.host).arg(server.port);
        },
        [&codes](const QSqlDatabase &db) {
            QSqlQuery query(db);
            query.exec(QStringLiteral(
                "Select BarBarcode From BarCode Where BarBarcode Like '8801%' Order By BarBarcode"));
            while (query.next())
                codes << query.value(0).toString().trimmed();
        });
    if (codes.isEmpty()) {
        state.SkipWithError("no demo shop");
        return;
    }
    zemtest::TillDriver::saveSettings(daytest::tillSetup(home, mainText, 0));
    // A window a scan should not open (a notice) would hold the key path for good: closed,
    // and the run fails. Seldom enough to cost the timed keys nothing; it outlives the till,
    // whose exit is refused while a sale is open.
    QString error;
    bool scanning = false;
    QTimer guard;
    QObject::connect(&guard, &QTimer::timeout, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || (!scanning && error.isEmpty()))
            return;
        if (error.isEmpty())
            error = QStringLiteral("a window opened: ") + modal->objectName();
        modal->close();
    });
    guard.start(5000);
    zemtest::TillDriver till;
    if (!till.logOn(zem::demo::DemoUser, zem::demo::DemoPassword)) {
        state.SkipWithError("log-on failed");
        return;
    }
    QWidget &sales = till.window();
    auto *box = sales.findChild<QLineEdit *>(QStringLiteral("ZemBarcodeTxt"));
    if (!box || !sales.windowHandle()) {
        state.SkipWithError("no barcode box");
        return;
    }
    std::vector<double> keyUs;
    std::vector<double> enterUs;
    std::vector<double> scanUs;
    int next = 0;
    // The barcode box has the focus, as the cashier sees it before a scan or the payment.
    const auto atBarcodeBox = [&] {
        QApplication::setActiveWindow(&sales);
        return zemtest::TillDriver::waitFor([&] { return sales.focusWidget() == box; }, 5000);
    };
    const auto pay = [&] {
        if (!atBarcodeBox())
            return false;
        const qint64 total = till.totalText().remove(u',').trimmed().toLongLong();
        till.payCash(QString::number((total / 10000 + 1) * 10000));
        return PanLineCount() == 0;
    };
    // One key as the display hands it to the sales window, and what it set going.
    const auto typeKey = [&](Qt::Key key, char character, std::vector<double> &us) {
        QTest::qWait(KeyGapMs);
        const QString text {QLatin1Char(character)};
        QElapsedTimer timer;
        timer.start();
        deliverKey(sales.windowHandle(), key, text);
        const double took = double(timer.nsecsElapsed()) / 1e3;
        us.push_back(took);
        return took;
    };
    for (auto _ : state) {
        for (int scan = 0; scan < scans && error.isEmpty(); ++scan) {
            if (PanLineCount() == LinesPerSale && !pay()) {
                error = QStringLiteral("sale not completed");
                break;
            }
            if (!atBarcodeBox()) {
                error = QStringLiteral("the barcode box has no focus");
                break;
            }
            const int lines = PanLineCount();
            scanning = true;
            const QByteArray code = codes[next++ % codes.size()].toLatin1();
            double took = 0;
            for (char digit : code)
                took += typeKey(Qt::Key(Qt::Key_0 + (digit - '0')), digit, keyUs);
            took += typeKey(Qt::Key_Return, '\r', enterUs);
            scanUs.push_back(took);
            if (error.isEmpty()
                && !zemtest::TillDriver::waitFor(
                    [&] { return PanLineCount() == lines + 1; }, 5000))
                error = QStringLiteral("no line for ") + QString::fromLatin1(code);
            scanning = false;
        }
        state.SetIterationTime(std::accumulate(scanUs.begin(), scanUs.end(), 0.0) / 1e6);
    }
    if (error.isEmpty() && PanLineCount() > 0 && !pay())
        error = QStringLiteral("sale not completed");
    if (!error.isEmpty()) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    state.counters["scans"] = double(scanUs.size());
    state.counters["key_us"] = percentile(keyUs, 0.5);
    state.counters["enter_us"] = percentile(enterUs, 0.5);
    state.counters["scan_us_p50"] = percentile(scanUs, 0.5);
    state.counters["scan_us_p99"] = percentile(scanUs, 0.99);
    till.exit();
}
BENCHMARK_CAPTURE(BM_ScanKeysIntoSalesWindow, sqlite, zemtest::MainEngine::SQLite)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
// Needs ZEMPOS_PG_DSN: each goods read a round trip to the server, as at a shop's till.
BENCHMARK_CAPTURE(BM_ScanKeysIntoSalesWindow, postgres, zemtest::MainEngine::PostgreSQL)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace scankeys

int main(int argc, char **argv)
{
    return windowbench::main(argc, argv);
}
