// The till's start and its fall-back: from the log-on command to the main window ready for
// the first scan on a demo shop of 200,000 goods (target under 2 s), the first log-on of
// the day on that shop, which also copies the master data down (target under 5 s), and
// from the main database going away to the off-line indicator (target under 3 s), for a
// server that is gone and for one that hangs. The first log-on prints beside it the bare
// copy of the same tables through sqlite3.
#include "demoshop.h"

#include "app/logonfrm.h"
#include "foundation/connections.h"
#include "foundation/runstate.h"
#include "foundation/settings.h"
#include "mainwin/sdimainfrm.h"
#include "schema/catalogue.h"
#include "schema/createtables.h"
#include "support/tcpproxy.h"
#include "support/testsupport.h"

#include <QApplication>
#include <QFile>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include <sqlite3.h>

namespace {

zemtest::TempHome *shopHome = nullptr;
QString shopError;

bool waitFor(const std::function<bool()> &ready, int timeoutMs = 120000)
{
    QElapsedTimer clock;
    clock.start();
    while (!ready()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// One start: log-on window, log-on command, main window with its progress window, until
// the barcode box has the focus. Ends the run as the exit command does.
double startOnce(bool *ok)
{
    ResetRunState();
    zem::resetSetupPos();
    const auto start = std::chrono::steady_clock::now();
    LogOnFrm logOn;
    std::unique_ptr<SdiMainFrm> mainWindow;
    QObject::connect(&logOn, &LogOnFrm::loggedOn, [&] {
        mainWindow = std::make_unique<SdiMainFrm>();
        mainWindow->show();
    });
    logOn.findChild<QLineEdit *>(QStringLiteral("ZemIdTxt"))->setText(zem::demo::DemoUser);
    logOn.findChild<QLineEdit *>(QStringLiteral("ZemPassTxt"))->setText(zem::demo::DemoPassword);
    logOn.show();
    logOn.ZemEnterBtn_Click();
    *ok = mainWindow && waitFor([&] {
        return mainWindow->activateState() >= 1 && !QApplication::activeModalWidget()
            && mainWindow->focusWidget()
            && mainWindow->focusWidget()->objectName() == u"ZemBarcodeTxt";
    });
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    if (mainWindow)
        mainWindow->FileMenuExit_Click();
    zem::closeConnections();
    return elapsed.count();
}

void BM_LogOnToMainWindow(benchmark::State &state)
{
    if (!shopError.isEmpty()) {
        state.SkipWithError(qPrintable(shopError));
        return;
    }
    // The first start of the day also copies the master data down; the others do not.
    bool ok = false;
    const double first = startOnce(&ok);
    if (!ok) {
        state.SkipWithError("the main window did not become ready");
        return;
    }
    for (auto _ : state) {
        const double seconds = startOnce(&ok);
        if (!ok) {
            state.SkipWithError("the main window did not become ready");
            return;
        }
        state.SetIterationTime(seconds);
    }
    state.counters["first_of_day_s"] = first;
}

// The floor of the daily copy: the tables the first log-on copies, read from main.db and
// written into an empty file of the same tables through sqlite3, one prepared insert per
// table reused for every row (indexes kept up as rows arrive), one transaction, WAL and
// synchronous=FULL as our connections run. Seconds, or a negative number on a failure.
double bareDailyCopy(const QString &mainFile, const QString &scratchFile)
{
    {
        QSqlDatabase scratch = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "barecopy");
        scratch.setDatabaseName(scratchFile);
        const bool made = scratch.open() && zem::createLocalTables(scratch);
        scratch.close();
        scratch = QSqlDatabase();
        QSqlDatabase::removeDatabase("barecopy");
        if (!made)
            return -1;
    }
    static const char *const tables[] = {"ComCode", "ZemKorea", "ZemRegistry", "LogOn", "Manage",
        "GdsCode", "GdsAbcd", "PsnCode", "TrsCode", "ExtCode", "SleDate", "KeyCode", "KeyCode2",
        "BsnCode", "BssCode", "TrsPris", "TrsMast", "CstCode"};
    sqlite3 *main = nullptr;
    sqlite3 *local = nullptr;
    const auto run = [](sqlite3 *db, const char *sql) {
        return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    };
    const auto start = std::chrono::steady_clock::now();
    bool ok = sqlite3_open_v2(mainFile.toUtf8().constData(), &main, SQLITE_OPEN_READONLY, nullptr)
            == SQLITE_OK
        && sqlite3_open_v2(scratchFile.toUtf8().constData(), &local, SQLITE_OPEN_READWRITE, nullptr)
            == SQLITE_OK
        && run(local, "PRAGMA journal_mode=WAL") && run(local, "PRAGMA synchronous=FULL")
        && run(local, "BEGIN");
    for (const char *table : tables) {
        const zem::TableDef *def = zem::findTable(QLatin1String(table));
        if (!ok || !def)
            break;
        const QStringList columns = def->columnNames();
        QStringList marks;
        marks.fill(QStringLiteral("?"), columns.size());
        const QByteArray select
            = (QLatin1String("Select ") + columns.join(u',') + QLatin1String(" From ") + table).toUtf8();
        const QByteArray insert = (QLatin1String("Insert Into ") + table + QLatin1String(" (")
            + columns.join(u',') + QLatin1String(") Values (") + marks.join(u',') + u')')
                                      .toUtf8();
        sqlite3_stmt *rows = nullptr;
        sqlite3_stmt *write = nullptr;
        ok = sqlite3_prepare_v2(main, select.constData(), -1, &rows, nullptr) == SQLITE_OK
            && sqlite3_prepare_v2(local, insert.constData(), -1, &write, nullptr) == SQLITE_OK;
        while (ok && sqlite3_step(rows) == SQLITE_ROW) {
            for (int column = 0; column < int(columns.size()); ++column)
                sqlite3_bind_value(write, column + 1, sqlite3_column_value(rows, column));
            ok = sqlite3_step(write) == SQLITE_DONE;
            sqlite3_reset(write);
        }
        sqlite3_finalize(rows);
        sqlite3_finalize(write);
    }
    ok = ok && run(local, "COMMIT");
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    sqlite3_close_v2(main);
    sqlite3_close_v2(local);
    QFile::remove(scratchFile);
    QFile::remove(scratchFile + QStringLiteral("-wal"));
    QFile::remove(scratchFile + QStringLiteral("-shm"));
    return ok ? elapsed.count() : -1;
}

// Every run is the day's first: the day of the last copy is forgotten before it. Beside
// it, from the same run, the bare copy of the same tables (bare_copy_s).
void BM_FirstLogOnOfDay(benchmark::State &state)
{
    if (!shopError.isEmpty()) {
        state.SkipWithError(qPrintable(shopError));
        return;
    }
    std::vector<double> bareSeconds;
    for (auto _ : state) {
        if (!SaveSetupValue(zem::SetupApplication, zem::SetupSection, QStringLiteral("gsCodeDate"),
                QString())) {
            state.SkipWithError("the day of the last copy could not be forgotten");
            return;
        }
        bool ok = false;
        const double seconds = startOnce(&ok);
        if (!ok) {
            state.SkipWithError("the main window did not become ready");
            return;
        }
        state.SetIterationTime(seconds);
        const double bare = bareDailyCopy(shopHome->file("main.db"), shopHome->file("bare.db"));
        if (bare < 0) {
            state.SkipWithError("the bare copy failed");
            return;
        }
        bareSeconds.push_back(bare);
    }
    if (!bareSeconds.empty()) {
        std::sort(bareSeconds.begin(), bareSeconds.end());
        state.counters["bare_copy_s"] = bareSeconds[bareSeconds.size() / 2];
    }
}

// Main database on PostgreSQL behind a relay that is cut or silenced after the start.
void offlineSwitch(benchmark::State &state, bool silent)
{
    const auto server = zemtest::pgServer();
    if (!server) {
        state.SkipWithError("ZEMPOS_PG_DSN is not set");
        return;
    }
    for (auto _ : state) {
        zemtest::TempHome home;
        zemtest::PgScratchDatabase scratch;
        zemtest::TcpProxy proxy(server->host, quint16(server->port));
        ResetRunState();
        zem::resetSetupPos();
        giSetHandScaner = 1;
        giSetCcNot = 1;
        gsSetMainDB = zem::joinConnectionText(QStringLiteral("127.0.0.1:%1").arg(proxy.port()),
            zem::PostgresDriver, server->user, server->password, scratch.name());
        gsSetPosDB = zem::joinConnectionText({}, zem::SqliteDriver, {}, {}, home.file("pos.db"));
        OnOffLineSel = 1;
        if (DbConnectAll() != 0 || !zem::createLocalTables(PosCn)
            || !zem::provisionMainDatabase(MainCn, {})) {
            state.SkipWithError("cannot set up the till");
            return;
        }
        {
            SdiMainFrm window;
            window.show();
            waitFor([&] { return window.activateState() >= 1 && !QApplication::activeModalWidget(); });
            silent ? proxy.silence() : proxy.cut();
            auto *indicator = window.findChild<QLabel *>(QStringLiteral("ZemOnOffLbl"));
            const auto start = std::chrono::steady_clock::now();
            while (indicator->text() != u"오프라인")
                window.Timer1_Timer();
            const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
            state.SetIterationTime(elapsed.count());
            window.FileMenuExit_Click();
        }
        zem::closeConnections();
    }
}

void BM_OfflineSwitchServerGone(benchmark::State &state)
{
    offlineSwitch(state, false);
}

void BM_OfflineSwitchServerSilent(benchmark::State &state)
{
    offlineSwitch(state, true);
}

} // namespace

BENCHMARK(BM_LogOnToMainWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_FirstLogOnOfDay)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_OfflineSwitchServerGone)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_OfflineSwitchServerSilent)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    zemtest::TempHome home;
    shopHome = &home;
    zem::demo::ShopSize size;
    size.goods = 200000;
    size.customers = 1000;
    if (!zem::demo::createDemoShop(size, &shopError))
        shopError = QStringLiteral("demo shop: ") + shopError;
    // No serial scanner on the bench machine.
    else if (!SaveSetupValue(zem::SetupApplication, zem::SetupSection,
                 QStringLiteral("giSetHandScaner"), QStringLiteral("1")))
        shopError = QStringLiteral("the settings file could not be written");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
