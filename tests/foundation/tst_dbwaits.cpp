#include "foundation/connections.h"
#include "foundation/runstate.h"
#include "foundation/settings.h"
#include "support/dbfixture.h"

#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTcpServer>

#include <csignal>

using zemtest::DbFixture;

namespace {

QString scalarText(const QSqlDatabase &db, const QString &sql)
{
    QSqlQuery query(db);
    return query.exec(sql) && query.next() ? query.value(0).toString() : QString();
}

// Freezes one server process as SIGSTOP does to a whole server, and thaws it again at the
// end whatever happens in between.
class FrozenProcess
{
public:
    explicit FrozenProcess(qint64 pid)
        : m_pid(pid)
        , m_frozen(pid > 0 && ::kill(pid_t(pid), SIGSTOP) == 0)
    {
    }
    ~FrozenProcess()
    {
        if (m_frozen)
            ::kill(pid_t(m_pid), SIGCONT);
    }
    bool isFrozen() const { return m_frozen; }

private:
    qint64 m_pid;
    bool m_frozen;
};

} // namespace

// The bounds the connection asks the server for come from the settings, with defaults.
TEST(DatabaseWaits, ServerSideBoundsFollowTheSettings)
{
    ZEM_REQUIRE_PG();
    zemtest::TempHome home;
    const zem::DatabaseWaits defaults = zem::databaseWaits();
    EXPECT_EQ(defaults.lockMs, 1500);
    EXPECT_EQ(defaults.idleInTransactionMs, 30000);
    EXPECT_LT(defaults.lockMs, defaults.answerMs);

    DbFixture db(zemtest::MainEngine::PostgreSQL);
    ASSERT_TRUE(db.isReady());
    EXPECT_EQ(scalarText(MainCn, "SHOW lock_timeout"), "1500ms");
    EXPECT_EQ(scalarText(MainCn, "SHOW idle_in_transaction_session_timeout"), "30s");
    EXPECT_EQ(scalarText(MainCn, "SHOW statement_timeout"), "1min");

    zem::closeConnections();
    ASSERT_TRUE(SaveSetupValue(zem::SetupApplication, zem::SetupSection, "giSetDbLockWait", "700"));
    ASSERT_TRUE(
        SaveSetupValue(zem::SetupApplication, zem::SetupSection, "giSetDbIdleWait", "9000"));
    OnOffLineSel = 1;
    ASSERT_EQ(DbConnectAll(), 0);
    EXPECT_EQ(scalarText(MainCn, "SHOW lock_timeout"), "700ms");
    EXPECT_EQ(scalarText(MainCn, "SHOW idle_in_transaction_session_timeout"), "9s");
}

// A main database address where something accepts the connection and never says a word:
// the log-on goes off-line within the connect bound instead of waiting for ever.
TEST(DatabaseWaits, SilentListenerEndsTheConnectWithinTheBound)
{
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    DbFixture db(zemtest::MainEngine::SQLite);
    ASSERT_TRUE(db.isReady());
    zem::closeConnections();
    ASSERT_TRUE(
        SaveSetupValue(zem::SetupApplication, zem::SetupSection, "giSetDbConnectWait", "2"));
    gsSetMainDB = zem::joinConnectionText(QStringLiteral("127.0.0.1:%1").arg(silent.serverPort()),
        zem::PostgresDriver, QStringLiteral("zempos"), {}, QStringLiteral("main"));
    OnOffLineSel = 1;
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(DbConnectAll(), 0);
    EXPECT_LT(timer.elapsed(), 3500);
    EXPECT_EQ(OnOffLineSel, 2);
    EXPECT_TRUE(zem::mainSharesLocal());
}

// The server process of this checkout's session freezes without closing anything (TCP
// still acknowledges): the heartbeat gives up after the answer bound and switches to
// off-line. The bound is set short, so that a loaded machine has seconds of room before the
// limit while a wait that never ends still fails.
TEST(DatabaseWaits, FrozenServerSwitchesToOfflineWithinThreeSeconds)
{
    ZEM_REQUIRE_PG();
    DbFixture db(zemtest::MainEngine::PostgreSQL);
    ASSERT_TRUE(db.isReady());
    EXPECT_LT(zem::databaseWaits().answerMs, 3000); // as the till runs by default
    constexpr qint32 answerMs = 400;
    zem::closeConnections();
    ASSERT_TRUE(SaveSetupValue(
        zem::SetupApplication, zem::SetupSection, "giSetDbAnswerWait", QString::number(answerMs)));
    OnOffLineSel = 1;
    ASSERT_EQ(DbConnectAll(), 0);
    DbFixture::exec(
        MainCn, {QStringLiteral("CREATE TABLE SleDate (SldNo integer, SldSaleSel integer)")});
    ASSERT_EQ(CheckMainDb(), 0);
    const FrozenProcess frozen(scalarText(MainCn, "SELECT pg_backend_pid()").toLongLong());
    if (!frozen.isFrozen())
        GTEST_SKIP() << "the server process cannot be stopped from here";
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(CheckMainDb(), 1);
    EXPECT_GE(timer.elapsed(), answerMs); // it was the bound that ended the wait
    EXPECT_LT(timer.elapsed(), 3000);
    EXPECT_EQ(OnOffLineSel, 2);
    EXPECT_TRUE(zem::mainSharesLocal());
}
