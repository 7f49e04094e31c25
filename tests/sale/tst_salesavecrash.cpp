#include "savefixture.h"

#include "foundation/connections.h"
#include "sale/salesave.h"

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

// A checkout killed at random moments of repeated saves, started again each time: no
// sale is ever stored in one database without the other, and a sale that is in neither
// still has its recovery slip.
TEST_P(SaleSaveCrash, KilledAnywhereLeavesNoHalfSavedSale)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("ZEM_CHILD_MAIN"), db->mainText());
    environment.insert(QStringLiteral("ZEM_CHILD_LOCAL"), db->localText());
    QString lastSaving;
    int round = 0;
    int finished = 0;
    for (int kill = 0; kill < 10; ++kill) {
        QProcess child;
        environment.insert(QStringLiteral("ZEM_CHILD_FIRST"), QString::number(round));
        child.setProcessEnvironment(environment);
        child.start(QStringLiteral(ZEM_SALESAVE_CRASHCHILD));
        ASSERT_TRUE(child.waitForStarted());
        QThread::msleep(QRandomGenerator::global()->bounded(150, 700));
        child.kill();
        ASSERT_TRUE(child.waitForFinished());
        ASSERT_EQ(child.exitStatus(), QProcess::CrashExit) << "the child stopped on its own";
        const QStringList lines
            = QString::fromUtf8(child.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        for (const QString &line : lines) {
            if (line.startsWith(QStringLiteral("saving "))) {
                lastSaving = line.mid(7);
                ++round;
            }
            if (line == QStringLiteral("recovery %1").arg(int(zem::SaveRecovery::Finished)))
                ++finished;
        }
    }
    ASSERT_FALSE(lastSaving.isEmpty());

    // Opened again as the program starts.
    const zem::SaveRecovery recovery = zem::finishInterruptedSave();
    EXPECT_NE(recovery, zem::SaveRecovery::Failed);
    const QList<qint64> local = totals(PosCn, QStringLiteral("PanChitCs"), QStringLiteral("Pct"));
    EXPECT_EQ(local, totals(MainCn, QStringLiteral("PanChit"), QStringLiteral("Pct")));
    EXPECT_EQ(number(PosCn, "Select count(*) From PanGodsCs Where PcgYear<>0"), 20 * local.size());
    EXPECT_EQ(number(MainCn, "Select count(*) From PanGods"), 20 * local.size());
    EXPECT_EQ(number(PosCn, "Select count(*) From PanMoneyCs"),
        number(MainCn, "Select count(*) From PanMoney"));
    EXPECT_EQ(QSet<qint64>(local.begin(), local.end()).size(), local.size());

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
    std::printf("%d rounds, %lld sales stored, %d finished at a restart, last recovery %d\n", round,
        static_cast<long long>(local.size()), finished, int(recovery));
}

} // namespace

INSTANTIATE_TEST_SUITE_P(TwoDatabases, SaleSaveCrash,
    ::testing::Values(savetest::Setup::SqliteMain, savetest::Setup::PostgresMain),
    savetest::setupName);
