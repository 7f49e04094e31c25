// Eight checkouts saving at once for a minute on one PostgreSQL main database (needs
// ZEMPOS_PG_DSN, the server with fsync on), each a process of this program with a local
// SQLite database of its own. Their sales are made in the same minutes, so they keep
// meeting on the main database's sale and money-slip numbers of the day, as the checkouts
// of a busy shop do; every other sale carries a cash receipt. A refused save is repeated
// until it goes through, as the payment window repeats it.
//
// Reports the median and the 99th percentile of one save (its repeats included) for each
// checkout, over every save, and the worst checkout's 99th percentile; the saves refused at
// any attempt; and, beside them, the machine's load average at the end, without which the
// figures cannot be judged. Every save a checkout reported must then stand on the main
// database exactly once, its head and its money slip, and nothing else: a save refused
// after all or stored twice ends the run in an error. The summary goes to the error stream,
// so that --benchmark_format=json stays JSON.
// ZEM_BENCH_CHECKOUTS and ZEM_BENCH_SECONDS change the 8 checkouts and the 60 seconds.

#include "checkoutrun.h"

#include "sale/salesave.h"

#include <QDataStream>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace {

using zemtest::Line;
using zemtest::MainEngine;

// Set in a checkout's environment: the main database's connection text, its POS number,
// and the file its figures go to.
const char *const CheckoutMain = "ZEM_BENCH_CHECKOUT_MAIN";
const char *const CheckoutPos = "ZEM_BENCH_CHECKOUT_POS";
const char *const CheckoutFigures = "ZEM_BENCH_CHECKOUT_FIGURES";

int setting(const char *name, int fallback)
{
    const int value = qEnvironmentVariableIntValue(name);
    return value > 0 ? value : fallback;
}

// One save as its checkout reported it: its time (ms, repeats included), the slip number
// its receipt shows and whether it carried a money slip.
struct Save
{
    double ms = 0;
    qint32 chtNo = 0;
    bool withReceipt = false;
};

QDataStream &operator<<(QDataStream &out, const Save &save)
{
    return out << save.ms << save.chtNo << save.withReceipt;
}

QDataStream &operator>>(QDataStream &in, Save &save)
{
    return in >> save.ms >> save.chtNo >> save.withReceipt;
}

// One checkout: saves for the given seconds, then writes the refused count and every save
// to its figures file.
int runCheckout()
{
    zemtest::TempHome home;
    const qint32 posNo = qint32(qEnvironmentVariableIntValue(CheckoutPos));
    if (!benchcheckout::connect(home, qEnvironmentVariable(CheckoutMain)))
        return 2;
    benchcheckout::setRunState(posNo);
    const qint64 duration = qint64(setting("ZEM_BENCH_SECONDS", 60)) * 1000;
    qint64 refused = 0;
    std::vector<Save> saves;
    QElapsedTimer wall;
    wall.start();
    for (qint64 n = 0; wall.elapsed() < duration; ++n) {
        const bool withReceipt = n % 2 == 0;
        benchcheckout::buildSale(n, 1000 + posNo, withReceipt);
        QElapsedTimer timer;
        timer.start();
        while (!PanSaleSave()) {
            ++refused;
            if (wall.elapsed() > duration + 60000)
                return 3;
        }
        saves.push_back({double(timer.nsecsElapsed()) / 1e6, gPanChitCs.ChtNo, withReceipt});
    }
    zem::closeConnections();
    QFile file(qEnvironmentVariable(CheckoutFigures));
    if (!file.open(QIODevice::WriteOnly))
        return 4;
    QDataStream out(&file);
    out << refused << qint64(saves.size());
    for (const Save &save : saves)
        out << save;
    return out.status() == QDataStream::Ok ? 0 : 4;
}

// A slip of a checkout: its POS number and slip number (the day is the same for all).
using SlipOf = std::pair<qint32, qint32>;

// The slips the checkouts reported against the rows (POS, slip) that sql reads from the
// main database: those reported and not stored once each, and those stored and not
// reported (a twin, or a save that was refused and went through after all). -1 and -1
// when the rows cannot be read.
std::pair<qint64, qint64> unmatched(
    const QSqlDatabase &db, const QString &sql, const std::map<SlipOf, qint64> &reported)
{
    QSqlQuery query(db);
    if (!query.exec(sql))
        return {-1, -1};
    std::map<SlipOf, qint64> stored;
    while (query.next())
        ++stored[{query.value(0).toInt(), query.value(1).toInt()}];
    qint64 missing = 0;
    qint64 unreported = 0;
    for (const auto &[slip, count] : reported) {
        const auto found = stored.find(slip);
        const qint64 there = found == stored.end() ? 0 : found->second;
        missing += std::max<qint64>(0, count - there);
    }
    for (const auto &[slip, count] : stored) {
        const auto found = reported.find(slip);
        unreported += std::max<qint64>(0, count - (found == reported.end() ? 0 : found->second));
    }
    return {missing, unreported};
}

// The p-th percentile of sorted times (not empty).
double percentile(const std::vector<double> &sorted, size_t p)
{
    return sorted[std::min(sorted.size() - 1, sorted.size() * p / 100)];
}

void BM_CheckoutsSavePostgres(benchmark::State &state)
{
    if (!zemtest::pgDsn()) {
        state.SkipWithError("ZEMPOS_PG_DSN is not set");
        return;
    }
    zemtest::DbFixture db(MainEngine::PostgreSQL, Line::Online);
    if (!db.isReady() || !zem::provisionMainDatabase(MainCn, {})) {
        state.SkipWithError("the main database could not be prepared");
        return;
    }
    if (!benchcheckout::fsyncOn(MainCn)) {
        state.SkipWithError("the PostgreSQL server runs with fsync off");
        return;
    }
    const int checkouts = setting("ZEM_BENCH_CHECKOUTS", 8);
    for (auto _ : state) {
        QElapsedTimer wall;
        wall.start();
        const auto running = benchcheckout::startCheckouts(checkouts, CheckoutMain,
            db.mainText(), CheckoutPos, [&db](int checkout, QProcessEnvironment &environment) {
                environment.insert(QLatin1String(CheckoutFigures),
                    db.home().file(QStringLiteral("figures%1").arg(checkout)));
            });
        qint64 refused = 0;
        std::vector<std::vector<double>> perCheckout;
        std::map<SlipOf, qint64> heads;
        std::map<SlipOf, qint64> moneySlips;
        const int bound = (setting("ZEM_BENCH_SECONDS", 60) + 180) * 1000;
        for (int checkout = 1; checkout <= checkouts; ++checkout) {
            QProcess &process = *running[size_t(checkout - 1)];
            if (!process.waitForFinished(bound) || process.exitCode() != 0) {
                process.kill();
                state.SkipWithError("a checkout did not finish its minute");
                return;
            }
            QFile file(db.home().file(QStringLiteral("figures%1").arg(checkout)));
            if (!file.open(QIODevice::ReadOnly)) {
                state.SkipWithError("a checkout left no figures");
                return;
            }
            QDataStream in(&file);
            qint64 count = 0;
            qint64 own = 0;
            in >> own >> count;
            refused += own;
            std::vector<double> milliseconds;
            for (qint64 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
                Save save;
                in >> save;
                milliseconds.push_back(save.ms);
                ++heads[{checkout, save.chtNo}];
                if (save.withReceipt)
                    ++moneySlips[{checkout, save.chtNo}];
            }
            if (in.status() != QDataStream::Ok) {
                state.SkipWithError("a checkout's figures are cut short");
                return;
            }
            if (milliseconds.empty()) {
                state.SkipWithError("a checkout made no save");
                return;
            }
            std::sort(milliseconds.begin(), milliseconds.end());
            perCheckout.push_back(std::move(milliseconds));
        }
        state.SetIterationTime(double(wall.nsecsElapsed()) / 1e9);
        double load[3] = {0, 0, 0};
        if (getloadavg(load, 3) != 3)
            load[0] = load[1] = load[2] = -1;
        // Each checkout's own figures: a shop feels its slowest till, not the average.
        std::vector<double> all;
        double worstP99 = 0;
        for (size_t checkout = 0; checkout < perCheckout.size(); ++checkout) {
            const std::vector<double> &own = perCheckout[checkout];
            worstP99 = std::max(worstP99, percentile(own, 99));
            all.insert(all.end(), own.begin(), own.end());
            std::fprintf(stderr, "checkout %zu: %zu saves, p50 %.1f ms, p99 %.1f ms\n",
                checkout + 1, own.size(), percentile(own, 50), percentile(own, 99));
        }
        std::sort(all.begin(), all.end());
        state.counters["saves"] = double(all.size());
        state.counters["refused"] = double(refused);
        state.counters["p50_ms"] = percentile(all, 50);
        state.counters["p99_ms"] = percentile(all, 99);
        state.counters["worst_p99_ms"] = worstP99;
        state.counters["load1"] = load[0];
        std::fprintf(stderr,
            "%d checkouts: %zu saves, %lld refused at any attempt, one save p50 %.1f ms, "
            "p99 %.1f ms, worst checkout's p99 %.1f ms; load average %.2f %.2f %.2f\n",
            checkouts, all.size(), static_cast<long long>(refused), percentile(all, 50),
            percentile(all, 99), worstP99, load[0], load[1], load[2]);

        // What was reported saved stands on the main database once, and nothing else.
        const auto [headsMissing, headsUnreported]
            = unmatched(MainCn, QStringLiteral("Select PctPosNo, PctChtNo From PanChit"), heads);
        const auto [moneyMissing, moneyUnreported] = unmatched(
            MainCn, QStringLiteral("Select PmoPosNo, PmoChtNo From PanMoney"), moneySlips);
        std::fprintf(stderr,
            "on the main database: heads %lld reported saved and not stored once, %lld stored "
            "and not reported; money slips %lld and %lld\n",
            static_cast<long long>(headsMissing), static_cast<long long>(headsUnreported),
            static_cast<long long>(moneyMissing), static_cast<long long>(moneyUnreported));
        if (headsMissing != 0 || headsUnreported != 0 || moneyMissing != 0
            || moneyUnreported != 0) {
            state.SkipWithError("the main database does not hold every reported save once");
            return;
        }
    }
}

} // namespace

BENCHMARK(BM_CheckoutsSavePostgres)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

int main(int argc, char **argv)
{
    return benchcheckout::run(argc, argv, CheckoutMain, runCheckout);
}
