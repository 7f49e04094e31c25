// A shop's day at scale on a PostgreSQL main database (needs ZEMPOS_PG_DSN, with fsync on):
// two checkouts, each a process of its own with its own local SQLite database and stand-in
// KICC agent, log on to a shop of 200,000 goods and ring up 500 sales each at the same
// time through the real windows offscreen, on the till's 1024x768 screen: five goods scanned per sale, two sales in three
// paid in cash, the third by card. Reports per checkout the sales per second, and over both
// the 99th percentile of scan-to-line (the scanner's characters and Enter until the line
// stands in the grid with its totals), of scan-to-screen (until the event loop has run
// once after it, the grid painted) and of payment completion (the cashier's last key in
// the payment window, Write or Enter in the card window, until the main window is clear for
// the next sale: the save on both databases, the receipt and the drawer included), with the
// machine's load average beside them.
#include "demoshop.h"
#include "windowbench.h"

#include "foundation/runstate.h"
#include "schema/createtables.h"
#include "sale/saleslots.h"
#include "support/filebarrier.h"
#include "support/testsupport.h"
#include "support/tilldriver.h"
#include "support/windowdriver.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <benchmark/benchmark.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace shopday {

constexpr int ShopGoods = 200000;
constexpr int SalesPerCheckout = 500;
constexpr int LinesPerSale = 5;
constexpr int WaitMs = 600000;

// Environment of the second checkout: the shared folder and the main database's name.
const char *const SecondFolderVar = "ZEM_SHOPDAY_SECOND";
const char *const MainNameVar = "ZEM_SHOPDAY_MAIN";

// What one checkout measured; error empty when its day went through.
struct Figures
{
    double salesPerSecond = 0;
    std::vector<double> scanMs;
    std::vector<double> shownMs;
    std::vector<double> payMs;
    QString error;
};

using windowbench::percentile;

QString samplesText(const std::vector<double> &samples)
{
    QStringList texts;
    for (double ms : samples)
        texts << QString::number(ms, 'f', 3);
    return texts.join(u' ');
}

std::vector<double> samplesFrom(const QByteArray &line)
{
    std::vector<double> samples;
    for (const QByteArray &text : line.trimmed().split(' ')) {
        if (!text.isEmpty())
            samples.push_back(text.toDouble());
    }
    return samples;
}

void writeFigures(const QString &file, const Figures &figures)
{
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    out.write(QString::number(figures.salesPerSecond).toUtf8() + '\n');
    out.write(samplesText(figures.scanMs).toUtf8() + '\n');
    out.write(samplesText(figures.payMs).toUtf8() + '\n');
    out.write(figures.error.toUtf8() + '\n');
    out.write(samplesText(figures.shownMs).toUtf8() + '\n');
}

Figures readFigures(const QString &file)
{
    Figures figures;
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) {
        figures.error = QStringLiteral("the second checkout left no figures");
        return figures;
    }
    const QList<QByteArray> lines = in.readAll().split('\n');
    if (lines.size() < 5) {
        figures.error = QStringLiteral("the second checkout's figures are cut short");
        return figures;
    }
    figures.salesPerSecond = lines[0].toDouble();
    figures.scanMs = samplesFrom(lines[1]);
    figures.payMs = samplesFrom(lines[2]);
    figures.error = QString::fromUtf8(lines[3]);
    figures.shownMs = samplesFrom(lines[4]);
    return figures;
}

qint64 amountOf(QString text)
{
    return text.remove(u',').trimmed().toLongLong();
}

double msSince(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

// One checkout's day: log-on, the sales, the exit. Codes are taken in turn from offset on.
Figures workTheDay(int posNo, const QString &folder, const QString &mainName,
    const QStringList &codes, int offset)
{
    Figures figures;
    const QString home = QDir(folder).filePath(QStringLiteral("till%1").arg(posNo));
    QDir().mkpath(home);
    qputenv("ZEMPOS_HOME", home.toLocal8Bit());
    const auto server = zemtest::pgServer();
    zemtest::AgentProcess agent(QDir(QCoreApplication::applicationDirPath())
                                    .filePath(QStringLiteral("../tools/kiccagent/zem-kiccagent")),
        {});
    if (!server || agent.port() == 0) {
        figures.error = QStringLiteral("no server or no agent");
        return figures;
    }
    zemtest::TillSetup setup;
    setup.mainText = QStringLiteral("server=%1:%2;driver={PostgreSQL};uid=%3;pwd=%4;database=%5")
                         .arg(server->host)
                         .arg(server->port)
                         .arg(server->user,
                             // The log-on wants a password; a server that asks none ignores it.
                             server->password.isEmpty() ? QStringLiteral("unused")
                                                        : server->password,
                             mainName);
    setup.localText = QStringLiteral("server=;driver={SQLite};uid=;pwd=;database=")
        + QDir(home).filePath(QStringLiteral("pos.db"));
    setup.posNo = posNo;
    setup.printerFile = QDir(home).filePath(QStringLiteral("printer.bin"));
    setup.kiccPort = agent.port();
    setup.coinDispenser = false;
    zemtest::TillDriver::saveSettings(setup);
    zemtest::TillDriver till;
    if (!till.logOn(zem::demo::DemoUser, zem::demo::DemoPassword, true)) {
        figures.error = QStringLiteral("log-on failed");
        return figures;
    }
    const zemtest::FileBarrier barrier(folder, posNo, 3 - posNo);
    if (!barrier.meet(QStringLiteral("open"), WaitMs)) {
        figures.error = QStringLiteral("the other checkout did not come");
        return figures;
    }
    QElapsedTimer day;
    day.start();
    qint64 next = offset;
    for (int sale = 0; sale < SalesPerCheckout && figures.error.isEmpty(); ++sale) {
        for (int line = 0; line < LinesPerSale; ++line) {
            const QString code = codes[int(next++ % codes.size())];
            QElapsedTimer scan;
            scan.start();
            till.scan(code);
            figures.scanMs.push_back(msSince(scan));
            QCoreApplication::processEvents();
            figures.shownMs.push_back(msSince(scan));
        }
        if (PanLineCount() != LinesPerSale) {
            figures.error = QStringLiteral("sale %1 has %2 lines").arg(sale).arg(PanLineCount());
            break;
        }
        QElapsedTimer pay;
        if (sale % 3 == 2) {
            till.expect(QStringLiteral("CardFrm"), [&pay](QWidget *w) {
                pay.start();
                zemtest::TillDriver::cardWindow()(w);
            });
            till.checkout([](QWidget *w) {
                zemtest::pressKey(w, Qt::Key_F2);
                QTimer::singleShot(0, w, [w] { zemtest::pressKey(w, Qt::Key_Return); });
            });
        } else {
            const qint64 total = amountOf(till.totalText());
            till.checkout([&pay, total](QWidget *w) {
                zemtest::TillDriver::typeCash(w, QString::number((total / 10000 + 1) * 10000));
                pay.start();
                zemtest::TillDriver::writeSale(w);
            });
        }
        if (!pay.isValid() || PanLineCount() != 0) {
            figures.error = QStringLiteral("sale %1 was not completed").arg(sale);
            break;
        }
        figures.payMs.push_back(msSince(pay));
    }
    figures.salesPerSecond = double(figures.payMs.size()) / (double(day.nsecsElapsed()) / 1e9);
    barrier.meet(QStringLiteral("closed"), WaitMs);
    till.exit();
    if (figures.error.isEmpty()
        && ::testing::UnitTest::GetInstance()->ad_hoc_test_result().Failed())
        figures.error = QStringLiteral("a window step failed");
    return figures;
}

int runSecondCheckout()
{
    const QString folder = qEnvironmentVariable(SecondFolderVar);
    QStringList codes;
    QFile list(QDir(folder).filePath(QStringLiteral("codes")));
    if (list.open(QIODevice::ReadOnly))
        codes = QString::fromUtf8(list.readAll()).split(u'\n', Qt::SkipEmptyParts);
    Figures figures;
    if (codes.isEmpty())
        figures.error = QStringLiteral("no barcodes");
    else
        figures = workTheDay(2, folder, qEnvironmentVariable(MainNameVar), codes,
            SalesPerCheckout * LinesPerSale);
    writeFigures(QDir(folder).filePath(QStringLiteral("figures.2")), figures);
    return figures.error.isEmpty() ? 0 : 1;
}

bool fsyncOn(const QSqlDatabase &db)
{
    QSqlQuery query(db);
    return query.exec(QStringLiteral("Show fsync")) && query.next()
        && query.value(0).toString() == QLatin1String("on");
}

// Sales another checkout rang up before the day measured (its number is none of the two).
constexpr int EarlierSales = 2000;
constexpr int EarlierCheckout = 9;

// The morning's sales of another checkout, dated today and numbered from 1: a shop's
// server at mid-day has its sales tables filled and analysed. A new database has them
// empty, and until the server's first analysis (about a minute) every read of them is
// planned as of empty tables, so the per-item stock read walks the month's lines.
QString addEarlierSales(const QSqlDatabase &db)
{
    const QDate today = QDate::currentDate();
    const QString day = QStringLiteral("%1, %2, %3, '%4'")
                            .arg(today.year())
                            .arg(today.month())
                            .arg(today.day())
                            .arg(today.toString(QStringLiteral("yyyyMMdd")));
    QSqlQuery query(db);
    const bool added
        = query.exec(QStringLiteral("Insert Into PanChit (PctYear, PctMon, PctDay, PctDate, "
                                    "PctChtNo, PctPosNo, PctPsnKey, PctJunsong) "
                                    "Select %1, n, %2, 1, 1 From generate_series(1, %3) n")
                         .arg(day)
                         .arg(EarlierCheckout)
                         .arg(EarlierSales))
        && query.exec(QStringLiteral("Insert Into PanGods (PcgYear, PcgMon, PcgDay, PcgDate, "
                                     "PcgChtNo, PcgSeqNo, PcgGdsKey, PcgSu) "
                                     "Select %1, 1 + (g.n - 1) / %2, 1 + Mod(g.n - 1, %2), "
                                     "g.GcdKey, 1 From (Select GcdKey, row_number() "
                                     "Over (Order By GcdKey) As n From GdsCode) g "
                                     "Where g.n <= %3")
                          .arg(day)
                          .arg(LinesPerSale)
                          .arg(EarlierSales * LinesPerSale));
    return added ? QString() : query.lastError().text();
}

// The shop: the main database provisioned and filled with the master data and the
// morning's sales, statistics gathered; the barcodes of single goods in a fixed random
// order.
QString makeShop(const zemtest::PgScratchDatabase &scratch, QStringList &codes)
{
    const QString connection = QStringLiteral("shopday_main");
    QString error;
    {
        QSqlDatabase db = scratch.open(connection);
        zem::demo::ShopSize size;
        size.goods = ShopGoods;
        if (!db.isOpen())
            error = db.lastError().text();
        else if (!fsyncOn(db))
            error = QStringLiteral("the PostgreSQL server runs with fsync off");
        else if (!zem::provisionMainDatabase(db, {}, nullptr, &error)
            || !zem::demo::fillMasterData(db, size, &error))
            error = QStringLiteral("demo shop: ") + error;
        else if (const QString refused = addEarlierSales(db); !refused.isEmpty())
            error = QStringLiteral("earlier sales: ") + refused;
        if (error.isEmpty()) {
            QSqlQuery query(db);
            query.exec(QStringLiteral("ANALYZE"));
            query.exec(QStringLiteral("Select BarBarcode From BarCode Where BarBarcode Like '880%'"));
            while (query.next())
                codes << query.value(0).toString().trimmed();
            QRandomGenerator random(20241213);
            for (qsizetype i = codes.size() - 1; i > 0; --i)
                codes.swapItemsAt(i, random.bounded(i + 1));
            if (codes.size() < 2 * SalesPerCheckout * LinesPerSale)
                error = QStringLiteral("too few barcodes");
        }
    }
    QSqlDatabase::removeDatabase(connection);
    return error;
}

void BM_ShopDayTwoCheckoutsPostgres(benchmark::State &state)
{
    if (!zemtest::pgDsn()) {
        state.SkipWithError("ZEMPOS_PG_DSN is not set");
        return;
    }
    for (auto _ : state) {
        zemtest::PgScratchDatabase scratch;
        QTemporaryDir folder;
        QStringList codes;
        const QString error = scratch.isValid() && folder.isValid()
            ? makeShop(scratch, codes)
            : QStringLiteral("no scratch database");
        if (!error.isEmpty()) {
            state.SkipWithError(qPrintable(error));
            return;
        }
        QFile list(folder.filePath(QStringLiteral("codes")));
        if (!list.open(QIODevice::WriteOnly) || list.write(codes.join(u'\n').toUtf8()) < 0) {
            state.SkipWithError("the barcodes could not be written");
            return;
        }
        list.close();
        const QByteArray home = qgetenv("ZEMPOS_HOME");
        QProcess second;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QLatin1String(SecondFolderVar), folder.path());
        environment.insert(QLatin1String(MainNameVar), scratch.name());
        second.setProcessEnvironment(environment);
        second.setProcessChannelMode(QProcess::MergedChannels);
        second.setStandardOutputFile(folder.filePath(QStringLiteral("second.out")));
        second.start(QCoreApplication::applicationFilePath(), {});
        if (!second.waitForStarted(WaitMs)) {
            state.SkipWithError("the second checkout did not start");
            return;
        }
        double startLoad = -1;
        if (getloadavg(&startLoad, 1) != 1)
            startLoad = -1;
        QElapsedTimer wall;
        wall.start();
        const Figures first = workTheDay(1, folder.path(), scratch.name(), codes, 0);
        zemtest::waitUntil([&] { return second.state() == QProcess::NotRunning; }, WaitMs);
        if (second.state() != QProcess::NotRunning)
            second.kill();
        second.waitForFinished(WaitMs);
        state.SetIterationTime(double(wall.nsecsElapsed()) / 1e9);
        qputenv("ZEMPOS_HOME", home);
        const Figures other = readFigures(folder.filePath(QStringLiteral("figures.2")));
        if (!first.error.isEmpty() || !other.error.isEmpty()) {
            state.SkipWithError(qPrintable(QStringLiteral("checkout 1: %1; checkout 2: %2")
                                               .arg(first.error, other.error)));
            return;
        }
        std::vector<double> scans = first.scanMs;
        scans.insert(scans.end(), other.scanMs.begin(), other.scanMs.end());
        std::vector<double> shown = first.shownMs;
        shown.insert(shown.end(), other.shownMs.begin(), other.shownMs.end());
        std::vector<double> payments = first.payMs;
        payments.insert(payments.end(), other.payMs.begin(), other.payMs.end());
        state.counters["sales_per_s_pos1"] = first.salesPerSecond;
        state.counters["sales_per_s_pos2"] = other.salesPerSecond;
        state.counters["scan_p50_ms"] = percentile(scans, 0.5);
        state.counters["scan_p99_ms"] = percentile(scans, 0.99);
        state.counters["shown_p99_ms"] = percentile(shown, 0.99);
        state.counters["pay_p50_ms"] = percentile(payments, 0.5);
        state.counters["pay_p99_ms"] = percentile(payments, 0.99);
        double load[3] = {0, 0, 0};
        if (getloadavg(load, 3) != 3)
            load[0] = load[1] = load[2] = -1;
        state.counters["load1"] = load[0];
        std::fprintf(stderr,
            "2 checkouts: scan-to-line p50 %.1f ms, p99 %.1f ms; scan-to-screen p50 "
            "%.1f ms, p99 %.1f ms; payment completion p50 %.1f ms, p99 %.1f ms; load "
            "average %.2f at the start, %.2f %.2f %.2f at the end (%d cores)\n",
            percentile(scans, 0.5), percentile(scans, 0.99), percentile(shown, 0.5),
            percentile(shown, 0.99), percentile(payments, 0.5), percentile(payments, 0.99),
            startLoad, load[0], load[1], load[2], QThread::idealThreadCount());
        // Both days stored whole on the main database, no slip number taken twice (the
        // morning's included).
        QSqlDatabase db = scratch.open(QStringLiteral("shopday_check"));
        QSqlQuery query(db);
        const bool counted = query.exec(QStringLiteral(
                                 "Select Count(*), Count(Distinct PctDate || '-' || PctChtNo) "
                                 "From PanChit"))
            && query.next();
        const int stored = counted ? query.value(0).toInt() : -1;
        const int distinct = counted ? query.value(1).toInt() : -1;
        query = QSqlQuery();
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("shopday_check"));
        if (stored != 2 * SalesPerCheckout + EarlierSales || distinct != stored) {
            state.SkipWithError(qPrintable(
                QStringLiteral("stored %1 sales under %2 numbers").arg(stored).arg(distinct)));
            return;
        }
    }
}
BENCHMARK(BM_ShopDayTwoCheckoutsPostgres)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

} // namespace shopday

int main(int argc, char **argv)
{
    return windowbench::main(argc, argv, shopday::SecondFolderVar, shopday::runSecondCheckout);
}
