// Checkouts sending their off-line sales at the same moment to one PostgreSQL main database
// (needs ZEMPOS_PG_DSN, the server with fsync on), as after the server comes back: 2, 4 and 8
// checkouts, each a process of this program with a local SQLite database of its own holding
// 500 sales of one day numbered from 1, so that they all meet on the same numbers.
//
// Reports the sales that arrived, those left behind in a local database (a send that gave
// up), those lost (in neither place) and those doubled on the main database, the time from
// the start to the last send's end, and the machine's load average beside them.
// ZEM_BENCH_SALES changes the 500 sales.

#include "checkoutrun.h"
#include "offlinesales.h"

#include "records/transfer.h"

#include <QDataStream>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QThread>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

using zemtest::Line;
using zemtest::MainEngine;

// Set in a checkout's environment: the main database's connection text, its POS number,
// and the folder where it says it is ready, waits for the start and leaves its figures.
const char *const CheckoutMain = "ZEM_BENCH_SEND_MAIN";
const char *const CheckoutPos = "ZEM_BENCH_SEND_POS";
const char *const CheckoutFolder = "ZEM_BENCH_SEND_FOLDER";

constexpr int WaitMs = 180000;

int sales()
{
    const int asked = qEnvironmentVariableIntValue("ZEM_BENCH_SALES");
    return asked > 0 ? asked : 500;
}

// Sale no of checkout pos totals pos * 1,000,000 + no: the total tells every sale apart.
qint64 firstGum(qint32 posNo)
{
    return qint64(posNo) * 1000000 + 1;
}

// Waits for a file to appear; false after WaitMs.
bool waitForFile(const QString &path)
{
    QElapsedTimer waited;
    waited.start();
    while (!QFile::exists(path)) {
        if (waited.elapsed() > WaitMs)
            return false;
        QThread::msleep(2);
    }
    return true;
}

// One checkout: writes its off-line sales, says it is ready, sends at the start signal,
// and leaves whether the send went through and the sales still waiting.
int runCheckout()
{
    zemtest::TempHome home;
    const qint32 posNo = qint32(qEnvironmentVariableIntValue(CheckoutPos));
    const QDir folder(qEnvironmentVariable(CheckoutFolder));
    if (!benchcheckout::connect(home, qEnvironmentVariable(CheckoutMain)))
        return 2;
    benchcheckout::setRunState(posNo);
    if (!benchsales::writeOfflineSales(sales(), posNo, firstGum(posNo)))
        return 3;
    QFile ready(folder.filePath(QStringLiteral("ready%1").arg(posNo)));
    if (!ready.open(QIODevice::WriteOnly) || !waitForFile(folder.filePath(QStringLiteral("go"))))
        return 4;
    QElapsedTimer clock;
    clock.start();
    const bool sent = DataSend();
    const double seconds = double(clock.nsecsElapsed()) / 1e9;
    QSqlQuery left(PosCn);
    if (!left.exec(QStringLiteral("Select Count(*) From PanChit")) || !left.next())
        return 5;
    const qint64 waiting = left.value(0).toLongLong();
    zem::closeConnections();
    QFile file(folder.filePath(QStringLiteral("figures%1").arg(posNo)));
    if (!file.open(QIODevice::WriteOnly))
        return 6;
    QDataStream out(&file);
    out << sent << waiting << seconds;
    return out.status() == QDataStream::Ok ? 0 : 6;
}

qint64 scalar(const QSqlDatabase &db, const QString &sql)
{
    QSqlQuery query(db);
    return query.exec(sql) && query.next() ? query.value(0).toLongLong() : -1;
}

void BM_CheckoutsSendAtOnce(benchmark::State &state)
{
    if (!zemtest::pgDsn()) {
        state.SkipWithError("ZEMPOS_PG_DSN is not set");
        return;
    }
    const int checkouts = int(state.range(0));
    for (auto _ : state) {
        zemtest::DbFixture db(MainEngine::PostgreSQL, Line::Online);
        if (!db.isReady() || !zem::provisionMainDatabase(MainCn, {})) {
            state.SkipWithError("the main database could not be prepared");
            return;
        }
        if (!benchcheckout::fsyncOn(MainCn)) {
            state.SkipWithError("the PostgreSQL server runs with fsync off");
            return;
        }
        const QDir folder(db.home().path());
        const auto running = benchcheckout::startCheckouts(checkouts, CheckoutMain,
            db.mainText(), CheckoutPos, [&folder](int, QProcessEnvironment &environment) {
                environment.insert(QLatin1String(CheckoutFolder), folder.path());
            });
        for (int checkout = 1; checkout <= checkouts; ++checkout) {
            if (!waitForFile(folder.filePath(QStringLiteral("ready%1").arg(checkout)))) {
                state.SkipWithError("a checkout did not get ready");
                return;
            }
        }
        QElapsedTimer wall;
        wall.start();
        QFile go(folder.filePath(QStringLiteral("go")));
        if (!go.open(QIODevice::WriteOnly)) {
            state.SkipWithError("the start signal could not be given");
            return;
        }
        int failed = 0;
        qint64 left = 0;
        double slowest = 0;
        for (int checkout = 1; checkout <= checkouts; ++checkout) {
            QProcess &process = *running[size_t(checkout - 1)];
            if (!process.waitForFinished(WaitMs) || process.exitCode() != 0) {
                process.kill();
                state.SkipWithError("a checkout did not finish its send");
                return;
            }
            QFile file(folder.filePath(QStringLiteral("figures%1").arg(checkout)));
            if (!file.open(QIODevice::ReadOnly)) {
                state.SkipWithError("a checkout left no figures");
                return;
            }
            QDataStream in(&file);
            bool sent = false;
            qint64 waiting = 0;
            double seconds = 0;
            in >> sent >> waiting >> seconds;
            failed += sent ? 0 : 1;
            left += waiting;
            slowest = std::max(slowest, seconds);
        }
        const double elapsed = double(wall.nsecsElapsed()) / 1e9;
        state.SetIterationTime(elapsed);
        const qint64 written = qint64(checkouts) * sales();
        const qint64 arrived = scalar(MainCn, QStringLiteral("Select Count(*) From PanChit"));
        const qint64 distinct = scalar(MainCn,
            QStringLiteral("Select Count(*) From (Select Distinct PctPosNo, PctGum "
                           "From PanChit) s"));
        const qint64 doubled = arrived - distinct;
        const qint64 lost = written - distinct - left;
        double load[3] = {-1, -1, -1};
        getloadavg(load, 3);
        state.counters["sent"] = double(distinct);
        state.counters["left"] = double(left);
        state.counters["lost"] = double(lost);
        state.counters["doubled"] = double(doubled);
        state.counters["failed_sends"] = failed;
        state.counters["load1"] = load[0];
        std::fprintf(stderr,
            "%d checkouts sending %d off-line sales each at once: %lld sent, %lld left, "
            "%lld lost, %lld doubled, %d sends given up; %.2f s to the last send's end "
            "(slowest send %.2f s); load average %.2f %.2f %.2f\n",
            checkouts, sales(), static_cast<long long>(distinct), static_cast<long long>(left),
            static_cast<long long>(lost), static_cast<long long>(doubled), failed, elapsed, slowest,
            load[0], load[1], load[2]);
    }
}

} // namespace

BENCHMARK(BM_CheckoutsSendAtOnce)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

int main(int argc, char **argv)
{
    return benchcheckout::run(argc, argv, CheckoutMain, runCheckout);
}
