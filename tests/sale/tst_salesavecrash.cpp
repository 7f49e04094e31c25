#include "savefixture.h"

#include "foundation/connections.h"
#include "foundation/runstate.h"
#include "sale/outbox.h"
#include "sale/salesave.h"
#include "store/sliprecords.h"
#include "support/throwawaypg.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QSet>
#include <QThread>

using namespace savetest;

namespace {

// Totals of the slips stored in a table, one per slip.
QList<qint64> totals(const QSqlDatabase &db, const QString &table, const QString &prefix)
{
    QSqlQuery query(db);
    query.setNumericalPrecisionPolicy(QSql::HighPrecision);
    EXPECT_TRUE(query.exec(
        QStringLiteral("Select %1Hab From %2 Where %1Year<>0 Order By %1Hab").arg(prefix, table)));
    QList<qint64> values;
    while (query.next())
        values << query.value(0).toString().split(u'.').first().toLongLong();
    return values;
}

class SaleSaveCrash : public SaveTest
{
};

// Where each child of a cycle of six kills itself; "" is killed from outside at a random
// moment.
const char *const KillPlan[] = {"", "rows", "local", "between", "", "committed"};

// Kills per database setup: a few dozen in an ordinary run, ZEMPOS_CRASH_KILLS for a long one.
int killCount()
{
    const int asked = qEnvironmentVariableIntValue("ZEMPOS_CRASH_KILLS");
    return asked > 0 ? asked : 24;
}

// A checkout killed at random moments and at chosen points of repeated saves, started
// again each time: it always starts, every sale it reported saved is stored, once everything
// is sent each sale is once on each database with nothing left waiting, and a sale that is
// in neither still has its recovery slip.
TEST_P(SaleSaveCrash, KilledAnywhereLeavesNoHalfSavedSale)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("ZEM_CHILD_MAIN"), db->mainText());
    environment.insert(QStringLiteral("ZEM_CHILD_LOCAL"), db->localText());
    QString lastSaving;
    QSet<qint64> reportedSaved;
    int round = 0;
    int sentAll = 0;
    const int kills = killCount();
    for (int kill = 0; kill < kills; ++kill) {
        QProcess child;
        environment.insert(QStringLiteral("ZEM_CHILD_FIRST"), QString::number(round));
        const QString point = QString::fromLatin1(KillPlan[kill % 6]);
        const bool aimed = !point.isEmpty();
        environment.insert(QStringLiteral("ZEM_CHILD_DIE_AT"), point);
        environment.insert(QStringLiteral("ZEM_CHILD_DIE_SAVE"),
            QString::number(QRandomGenerator::global()->bounded(3)));
        child.setProcessEnvironment(environment);
        child.start(QStringLiteral(ZEM_SALESAVE_CRASHCHILD));
        ASSERT_TRUE(child.waitForStarted());
        // An aimed point that this run does not reach in time: killed anyway.
        if (!child.waitForFinished(aimed ? 3000 : QRandomGenerator::global()->bounded(100, 500))) {
            child.kill();
            ASSERT_TRUE(child.waitForFinished());
        }
        const QString output = QString::fromUtf8(child.readAllStandardOutput());
        ASSERT_EQ(child.exitStatus(), QProcess::CrashExit)
            << "kill " << kill << (aimed ? " aimed at " : "") << point.toStdString()
            << ": the child stopped on its own with exit code " << child.exitCode() << "\n"
            << output.toStdString() << child.readAllStandardError().toStdString();
        for (const QString &line : output.split(u'\n', Qt::SkipEmptyParts)) {
            if (line.startsWith(QStringLiteral("saving "))) {
                lastSaving = line.mid(7);
                ++round;
            }
            if (line.startsWith(QStringLiteral("saved ")))
                reportedSaved.insert(line.mid(6).toLongLong());
            if (line == QStringLiteral("sent 1"))
                ++sentAll;
        }
    }
    ASSERT_FALSE(lastSaving.isEmpty());

    // Opened again as the program starts: the start sends everything left waiting.
    EXPECT_TRUE(zem::sendWaiting());
    for (const char *unsent : {"Select count(*) From PanChit", "Select count(*) From PanGods",
             "Select count(*) From PanMoney"})
        EXPECT_EQ(number(PosCn, unsent), 0) << unsent << ": nothing left in the outbox";
    const QList<qint64> local = totals(PosCn, QStringLiteral("PanChitCs"), QStringLiteral("Pct"));
    EXPECT_EQ(local, totals(MainCn, QStringLiteral("PanChit"), QStringLiteral("Pct")));
    EXPECT_EQ(number(PosCn, "Select count(*) From PanGodsCs Where PcgYear<>0"), 20 * local.size());
    EXPECT_EQ(number(MainCn, "Select count(*) From PanGods"), 20 * local.size());
    EXPECT_EQ(number(PosCn, "Select count(*) From PanMoneyCs"),
        number(MainCn, "Select count(*) From PanMoney"));
    EXPECT_EQ(QSet<qint64>(local.begin(), local.end()).size(), local.size());
    for (qint64 saved : std::as_const(reportedSaved))
        EXPECT_TRUE(local.contains(saved)) << "reported saved but not stored: " << saved;

    const bool lastStored = local.contains(lastSaving.toLongLong());
    const qint32 recoverySlips = number(PosCn, "Select count(*) From PanChitCs Where PctYear=0");
    if (lastStored) {
        EXPECT_EQ(recoverySlips, 0);
    } else {
        EXPECT_EQ(recoverySlips, 1);
        EXPECT_EQ(text(PosCn, "Select PctHab From PanChitCs Where PctYear=0").split(u'.').first(),
            lastSaving);
        EXPECT_EQ(number(PosCn, "Select PctCommit From PanChitCs Where PctYear=0"), 10);
    }
    std::printf("%d kills, %d rounds, %lld sales stored, %lld reported saved, %d starts sent all\n",
        kills, round, static_cast<long long>(local.size()),
        static_cast<long long>(reportedSaved.size()), sentAll);
}

// A checkout killed between the local and the main commit of a sale, started again off-line,
// where a sale of the same minute begins at the interrupted sale's number, then on-line again
// for more sales: every save goes through, no number is handed out twice, and the interrupted
// sale, stored locally with its copy waiting, ends once on each database when it is sent.
TEST_P(SaleSaveCrash, KilledBetweenCommitsThenOffLineKeepsTheTillSaving)
{
    QByteArray output;
    ASSERT_NO_FATAL_FAILURE(zemtest::runChildUntilItKillsItself(ZEM_SALESAVE_CRASHCHILD,
        db->mainText(), db->localText(),
        {{QStringLiteral("ZEM_CHILD_FIRST"), QStringLiteral("0")},
            {QStringLiteral("ZEM_CHILD_DIE_AT"), QStringLiteral("between")},
            {QStringLiteral("ZEM_CHILD_DIE_SAVE"), QStringLiteral("0")}},
        &output));
    const QStringList said = QString::fromUtf8(output).split(u'\n');
    ASSERT_TRUE(said.contains(QStringLiteral("saving 119000")));
    const QString ofTotal = QStringLiteral("Select count(*) From %1 Where PctHab=119000 And PctYear<>0");
    ASSERT_EQ(number(MainCn, ofTotal.arg("PanChit")), 0);
    ASSERT_EQ(number(PosCn, ofTotal.arg("PanChitCs")), 1);
    ASSERT_EQ(number(PosCn, ofTotal.arg("PanChit") + " And PctJunsong=0"), 1) << "its copy waits";
    EXPECT_EQ(number(PosCn, "Select count(*) From PanChitCs Where PctYear=0"), 0)
        << "the recovery slip went with the local commit";
    const qint32 held = number(PosCn, "Select PctChtNo From PanChitCs Where PctHab=119000");

    QList<qint32> printed;
    const auto saveFrom = [&printed, held](qint64 price) {
        buildSale({1, 2}, price);
        gPanChitCs.ChtNo = held;
        const bool saved = PanSaleSave();
        printed << gPanChitCs.ChtNo;
        return saved;
    };
    // Started again off-line: the main connection is the local database.
    const QSqlDatabase main = MainCn;
    MainCn = PosCn;
    OnOffLineSel = 2;
    EXPECT_FALSE(zem::sendWaiting()) << "off-line nothing goes";
    ASSERT_TRUE(saveFrom(3000));

    MainCn = main;
    OnOffLineSel = 1;
    for (qint64 price : {4000, 5000, 6000})
        ASSERT_TRUE(saveFrom(price)) << "on-line sale of " << price;
    EXPECT_EQ(QSet<qint32>(printed.begin(), printed.end()).size(), printed.size());
    EXPECT_FALSE(printed.contains(held));
    EXPECT_EQ(number(PosCn, "Select PctChtNo From PanChitCs Where PctHab=119000 And PctYear<>0"), held);
    EXPECT_EQ(number(PosCn, ofTotal.arg("PanChitCs")), 1);
    EXPECT_EQ(number(PosCn, "Select count(*) From PanChitCs Where PctYear<>0"), 5);

    // The start's send, and a send again: the interrupted sale once, the off-line one too.
    for (int send = 0; send < 2; ++send) {
        ASSERT_TRUE(zem::sendWaiting());
        EXPECT_EQ(number(MainCn, ofTotal.arg("PanChit")), 1);
        EXPECT_EQ(number(MainCn, "Select count(*) From PanChit"), 5);
        EXPECT_EQ(number(MainCn, "Select count(*) From PanGods Where PcgChtNo=?", {held}), 20);
        EXPECT_EQ(number(PosCn, "Select count(*) From PanChit"), 0);
    }
}

// Server stops per run: a few in an ordinary run, ZEMPOS_SERVER_CRASHES for a long one.
int serverCrashCount()
{
    const int asked = qEnvironmentVariableIntValue("ZEMPOS_SERVER_CRASHES");
    return asked > 0 ? asked : 5;
}

// Where the sales a checkout reported saved are: once on the main database, more often, or
// not there with their copy waiting in the outbox, or nowhere.
struct SaleWhereabouts
{
    int onMain = 0;
    int waiting = 0;
    int doubled = 0;
    int lost = 0;
};

SaleWhereabouts whereabouts(const QSet<qint64> &saved)
{
    const QList<qint64> onMain = totals(MainCn, QStringLiteral("PanChit"), QStringLiteral("Pct"));
    const QList<qint64> waiting = totals(PosCn, QStringLiteral("PanChit"), QStringLiteral("Pct"));
    SaleWhereabouts where;
    for (qint64 total : saved) {
        const qsizetype times = onMain.count(total);
        if (times > 1)
            ++where.doubled;
        else if (times == 1)
            ++where.onMain;
        else if (waiting.contains(total))
            ++where.waiting;
        else
            ++where.lost;
        EXPECT_LE(times, 1) << "on the main database twice: " << total;
        EXPECT_TRUE(times > 0 || waiting.contains(total)) << "reported saved, then lost: " << total;
    }
    return where;
}

// Both connections open again on-line, the main one on the restarted server.
bool reconnectOnLine()
{
    zem::closeConnections();
    OnOffLineSel = 1;
    return DbConnectAll() == 0 && OnOffLineSel == 1;
}

// The main server, of the test's own, stopped "immediate" at random moments while a checkout
// saves sales, and started again: every sale the checkout reported saved is on the main
// database once or waits in its outbox, never twice; once sent, each is there once.
TEST(SaleSaveServerCrash, SaleReportedSavedIsOnMainOnceOrWaits)
{
    zemtest::ThrowAwayPgServer server;
    if (!server.missing().isEmpty())
        ZEM_SKIP_OR_FAIL_IN_CI(server.missing().toStdString());
    ASSERT_TRUE(server.isRunning()) << server.failure().toStdString();
    const auto db = openSetup(Setup::PostgresMain, server.server());
    ASSERT_TRUE(db);
    QRandomGenerator *random = QRandomGenerator::global();
    QSet<qint64> reportedSaved;
    int round = 0;
    const int crashes = serverCrashCount();
    for (int crash = 0; crash < crashes; ++crash) {
        QProcess child;
        child.setProcessEnvironment(zemtest::childEnvironment(db->mainText(), db->localText(),
            {{QStringLiteral("ZEM_CHILD_FIRST"), QString::number(round)}}));
        child.start(QStringLiteral(ZEM_SALESAVE_CRASHCHILD));
        ASSERT_TRUE(child.waitForStarted());
        // Saving once its start (and its send of what waits) is done.
        QByteArray said;
        QDeadlineTimer started(30000);
        while (!said.contains("sent ") && !started.hasExpired()
            && child.state() == QProcess::Running) {
            child.waitForReadyRead(100);
            said += child.readAllStandardOutput();
        }
        ASSERT_TRUE(said.contains("sent ")) << "crash " << crash << ": the child did not start\n"
                                            << child.readAllStandardError().toStdString();
        QThread::msleep(random->bounded(20, 400));
        ASSERT_TRUE(server.stopImmediately()) << server.failure().toStdString();
        // Its saves meet the stopped server a moment before it is stopped too.
        QThread::msleep(random->bounded(0, 150));
        child.kill();
        ASSERT_TRUE(child.waitForFinished());
        said += child.readAllStandardOutput();
        ASSERT_EQ(child.exitStatus(), QProcess::CrashExit)
            << "crash " << crash << ": the child stopped on its own with exit code "
            << child.exitCode() << "\n"
            << said.toStdString() << child.readAllStandardError().toStdString();
        for (const QByteArray &line : said.split('\n')) {
            if (line.startsWith("saving "))
                ++round;
            if (line.startsWith("saved "))
                reportedSaved.insert(line.mid(6).toLongLong());
        }
        ASSERT_TRUE(server.start()) << server.failure().toStdString();
    }
    ASSERT_TRUE(reconnectOnLine());
    const SaleWhereabouts before = whereabouts(reportedSaved);

    // The start's send: everything waiting reaches the main database, once.
    EXPECT_TRUE(zem::sendWaiting());
    EXPECT_EQ(number(PosCn, "Select count(*) From PanChit"), 0) << "nothing left in the outbox";
    const QList<qint64> local = totals(PosCn, QStringLiteral("PanChitCs"), QStringLiteral("Pct"));
    EXPECT_EQ(local, totals(MainCn, QStringLiteral("PanChit"), QStringLiteral("Pct")));
    const SaleWhereabouts after = whereabouts(reportedSaved);
    EXPECT_EQ(after.onMain, reportedSaved.size());
    std::printf("%d server stops, %lld sales reported saved: %d on main once, %d waiting, "
                "%d doubled, %d lost; after the send %d on main once\n",
        crashes, static_cast<long long>(reportedSaved.size()), before.onMain, before.waiting,
        before.doubled, before.lost, after.onMain);
}

} // namespace

INSTANTIATE_TEST_SUITE_P(TwoDatabases, SaleSaveCrash,
    ::testing::Values(savetest::Setup::SqliteMain, savetest::Setup::PostgresMain),
    savetest::setupName);
