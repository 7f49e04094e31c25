#include "foundation/answerwatch.h"
#include "foundation/connections.h"
#include "foundation/runstate.h"
#include "foundation/settings.h"
#include "foundation/sqlrow.h"
#include "support/dbfixture.h"

#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QTcpServer>

#include <chrono>
#include <memory>
#include <thread>

using zemtest::DbFixture;
using zemtest::FrozenServerProcess;

namespace {

QString scalarText(const QSqlDatabase &db, const QString &sql)
{
    QSqlQuery query(db);
    return query.exec(sql) && query.next() ? query.value(0).toString() : QString();
}

// Opens the connections again with the given answer and statement bounds.
bool reconnectWithWaits(qint32 answerMs, qint32 statementMs)
{
    zem::closeConnections();
    OnOffLineSel = 1;
    return SaveSetupValue(zem::SetupApplication, zem::SetupSection, "giSetDbAnswerWait",
               QString::number(answerMs))
        && SaveSetupValue(zem::SetupApplication, zem::SetupSection, "giSetDbStatementWait",
            QString::number(statementMs))
        && DbConnectAll() == 0 && zem::isPostgres(MainCn);
}

// A long answer: more than the socket buffers of both ends hold, so that a reader that
// stops holds the server up.
constexpr int LongRows = 40000;
const QString LongRead = QStringLiteral("Select g, repeat('x', 1000) From generate_series(1, %1) g")
                             .arg(LongRows);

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
    const FrozenServerProcess frozen(scalarText(MainCn, "SELECT pg_backend_pid()").toLongLong());
    if (!frozen.isFrozen())
        ZEM_SKIP_OR_FAIL_IN_CI(frozen.failure().toStdString());
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(CheckMainDb(), 1);
    EXPECT_GE(timer.elapsed(), answerMs); // it was the bound that ended the wait
    EXPECT_LT(timer.elapsed(), 3000);
    EXPECT_EQ(OnOffLineSel, 2);
    EXPECT_TRUE(zem::mainSharesLocal());
}

// The watch on a PostgreSQL main database, with a short answer bound, so that a loaded
// machine has seconds of room before the limits.
class AnswerWatch : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ZEM_REQUIRE_PG();
        db = std::make_unique<DbFixture>(zemtest::MainEngine::PostgreSQL);
        ASSERT_TRUE(db->isReady());
    }

    static constexpr qint32 answerMs = 300;
    std::unique_ptr<DbFixture> db;
};

// The checkout reads a long answer slowly (busy with each row, as the daily copy writes it
// away): the rest waits unread in the socket and the server, alive, waits for room, so no
// byte comes for far longer than the bound. That is no silence of the server: the read
// goes on to its end.
TEST_F(AnswerWatch, SlowReaderOfALongAnswerIsNotCut)
{
    ASSERT_TRUE(reconnectWithWaits(answerMs, 60000));
    QSqlQuery query = zem::newQuery(MainCn);
    ASSERT_TRUE(query.exec(LongRead)) << query.lastError().text().toStdString();
    ASSERT_TRUE(query.next());
    // The busy reader itself, not a wait for something to happen.
    std::this_thread::sleep_for(std::chrono::milliseconds(answerMs * 6));
    int rows = 1;
    while (query.next())
        ++rows;
    EXPECT_EQ(rows, LongRows) << query.lastError().text().toStdString();
    EXPECT_EQ(query.lastError().type(), QSqlError::NoError);
    EXPECT_TRUE(MainCn.isOpen());
    EXPECT_EQ(scalarText(MainCn, "Select 7"), "7");
}

// Inside a long operation (the copy, the send, the closing) a busy server may be silent
// past the answer bound: a statement that takes a while to say anything still ends well.
TEST_F(AnswerWatch, SilentButAliveServerInALongOperationIsNotCut)
{
    ASSERT_TRUE(reconnectWithWaits(answerMs, 60000));
    {
        const zem::LongAnswers longRead(MainCn);
        EXPECT_EQ(scalarText(MainCn, "Select 5 From pg_sleep(1.2)"), "5");
    }
    // Outside it the answer bound holds again.
    EXPECT_TRUE(scalarText(MainCn, "Select 5 From pg_sleep(1.2)").isEmpty());
}

// A server frozen half-way through a long read still lets the checkout go, within the long
// bound (the statement bound and the answer bound), even though bytes were coming before.
TEST_F(AnswerWatch, ServerFrozenHalfWayThroughALongReadIsLetGo)
{
    constexpr qint32 statementMs = 1500;
    ASSERT_TRUE(reconnectWithWaits(answerMs, statementMs));
    const qint64 backend = scalarText(MainCn, "Select pg_backend_pid()").toLongLong();
    const zem::LongAnswers longRead(MainCn);
    QSqlQuery query = zem::newQuery(MainCn);
    ASSERT_TRUE(query.exec(LongRead)) << query.lastError().text().toStdString();
    ASSERT_TRUE(query.next());
    const FrozenServerProcess frozen(backend);
    if (!frozen.isFrozen())
        ZEM_SKIP_OR_FAIL_IN_CI(frozen.failure().toStdString());
    QElapsedTimer timer;
    timer.start();
    int rows = 1;
    while (query.next())
        ++rows;
    EXPECT_LT(rows, LongRows);
    EXPECT_GE(timer.elapsed(), statementMs + answerMs); // it was the bound that ended the wait
    EXPECT_LT(timer.elapsed(), statementMs + answerMs + 3000);
    EXPECT_EQ(CheckMainDb(), 1);
    EXPECT_EQ(OnOffLineSel, 2);
}
