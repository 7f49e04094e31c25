#include "records/poslogs.h"
#include "records/salestables.h"

#include "foundation/answerwatch.h"

#include "salesdb.h"

#include <libpq-fe.h>

using namespace zemtest;

namespace {

void fillLog(qint32 chtNo, const QString &time, qint32 plgNo, qint32 posNo, qint64 psnKey)
{
    gPosLogsW = {.PlgYear = 2024,
        .PlgMon = 3,
        .PlgDay = 5,
        .PlgDate = "20240305",
        .PlgChtNo = chtNo,
        .PlgTime = time,
        .PlgNo = plgNo,
        .PlgPosNo = posNo,
        .PlgPsnKey = Money::fromInt(psnKey),
        .PlgSel = zem::PlgSale,
        .PlgText2 = "판매",
        .PlgSss1 = 1};
}

class PosLogsTest : public SalesDbTest
{
};

// Another checkout on the same PostgreSQL database, through its own connection.
class OtherCheckout
{
public:
    OtherCheckout()
    {
        PGconn *main = zem::postgresConnection(MainCn);
        const char *keys[] = {"host", "port", "dbname", "user", "password", nullptr};
        const char *values[] = {
            PQhost(main), PQport(main), PQdb(main), PQuser(main), PQpass(main), nullptr};
        m_connection = PQconnectdbParams(keys, values, 0);
        m_mainBackend = PQbackendPID(main);
    }
    ~OtherCheckout() { PQfinish(m_connection); }
    OtherCheckout(const OtherCheckout &) = delete;
    OtherCheckout &operator=(const OtherCheckout &) = delete;

    bool isOpen() const { return PQstatus(m_connection) == CONNECTION_OK; }
    bool run(const QString &sql)
    {
        PGresult *result = PQexec(m_connection, sql.toUtf8().constData());
        const bool done = PQresultStatus(result) == PGRES_COMMAND_OK;
        PQclear(result);
        return done;
    }
    // Commits the open transaction as soon as the main connection waits for one of its
    // keys (at most after 20 s), without waiting here for it.
    bool commitOnceWaitedFor()
    {
        const QString sql = QStringLiteral(
            "DO $$ BEGIN FOR i IN 1..2000 LOOP "
            "EXIT WHEN pg_backend_pid() = Any(pg_blocking_pids(%1)); "
            "PERFORM pg_sleep(0.01); END LOOP; END $$; COMMIT")
                                .arg(m_mainBackend);
        return PQsendQuery(m_connection, sql.toUtf8().constData()) == 1;
    }
    // The answer of what was sent: true when every statement went through.
    bool finish()
    {
        bool done = true;
        while (PGresult *result = PQgetResult(m_connection)) {
            done = done && PQresultStatus(result) == PGRES_COMMAND_OK;
            PQclear(result);
        }
        return done;
    }

private:
    PGconn *m_connection = nullptr;
    int m_mainBackend = 0;
};
ZEM_DB_ENGINES(PosLogsTest);

class OfflinePosLogsTest : public OfflineSalesDbTest
{
};
ZEM_OFFLINE_ENGINE(OfflinePosLogsTest);

TEST_P(PosLogsTest, SequenceCountsWithinTheKeyGroup)
{
    const struct
    {
        qint32 chtNo;
        const char *time;
        qint32 plgNo;
        qint32 posNo;
        qint64 psnKey;
        qint32 seq;
    } steps[] {
        {0, "101500", 1, 1, 11, 1}, {0, "101500", 1, 1, 11, 2}, // same second, same group
        {0, "101500", 1, 2, 22, 3}, // another POS and cashier: still the group
        {0, "101500", 2, 1, 11, 1}, // another PlgNo
        {0, "101501", 1, 1, 11, 1}, // another time
        {7, "101500", 1, 1, 11, 1}, // another slip
    };
    for (const auto &step : steps) {
        fillLog(step.chtNo, step.time, step.plgNo, step.posNo, step.psnKey);
        gPosLogsW.PlgSeq = 50; // whatever the caller left
        ASSERT_TRUE(InsertPosLogs(0));
        EXPECT_EQ(gPosLogsW.PlgSeq, step.seq) << step.time << " " << step.plgNo;
    }
    EXPECT_EQ(rowCount(MainCn, "PosLogs2403"), 6);
    EXPECT_EQ(rowCount(MainCn, "PosLogs"), 0);
}

// Another checkout writes the number this one is about to take and commits while this
// one waits for it: the row takes the next number, alone as well as inside a transaction.
TEST_P(PosLogsTest, NumberAnotherCheckoutTakesMeanwhileIsNotDoubled)
{
    if (GetParam() != MainEngine::PostgreSQL)
        GTEST_SKIP() << "SQLite has one writer at a time";
    for (const bool inTransaction : {false, true}) {
        SCOPED_TRACE(inTransaction ? "inside a transaction" : "alone");
        const QString time = inTransaction ? QStringLiteral("101502") : QStringLiteral("101501");
        OtherCheckout other;
        ASSERT_TRUE(other.isOpen());
        ASSERT_TRUE(other.run(QStringLiteral("Begin")));
        ASSERT_TRUE(other.run(QStringLiteral(
            "Insert Into PosLogs2403 (PlgYear, PlgMon, PlgDay, PlgDate, PlgChtNo, PlgTime, "
            "PlgNo, PlgSeq, PlgPosNo, PlgPsnKey) Values (2024, 3, 5, '20240305', 0, '%1', 1, 1, "
            "2, 22)")
                                  .arg(time)));
        ASSERT_TRUE(other.commitOnceWaitedFor());
        if (inTransaction) {
            ASSERT_TRUE(MainCn.transaction());
        }
        fillLog(0, time, 1, 1, 11);
        const bool written = InsertPosLogs(0);
        if (inTransaction) {
            EXPECT_TRUE(MainCn.commit());
        }
        EXPECT_TRUE(other.finish());
        ASSERT_TRUE(written);
        EXPECT_EQ(gPosLogsW.PlgSeq, 2);
        // Order kept: the next row of this checkout comes after both.
        ASSERT_TRUE(InsertPosLogs(0));
        EXPECT_EQ(column(MainCn,
                      QStringLiteral("Select PlgSeq || ':' || PlgPosNo From PosLogs2403 "
                                     "Where PlgTime='%1' Order By PlgSeq")
                          .arg(time)),
            QStringList({"1:2", "2:1", "3:1"}));
    }
}

// A row of the till's actions commits without waiting for the server's disk; the
// connection's later transactions (a sale's save) still wait for it.
TEST_P(PosLogsTest, UnflushedRowLeavesLaterCommitsDurable)
{
    if (GetParam() != MainEngine::PostgreSQL)
        GTEST_SKIP() << "PostgreSQL's commit setting";
    fillLog(0, "101500", 1, 1, 11);
    ASSERT_TRUE(InsertPosLogs(0, zem::LogCommit::Unflushed));
    EXPECT_EQ(gPosLogsW.PlgSeq, 1);
    EXPECT_EQ(column(MainCn, "Show synchronous_commit"), QStringList({"on"}));
    EXPECT_EQ(rowCount(MainCn, "PosLogs2403"), 1);
}

// Inside a transaction of the caller the row asked to commit unflushed leaves that
// transaction's commit waiting for the server's disk: the commit is the caller's (a sale's).
TEST_P(PosLogsTest, UnflushedRowInsideATransactionLeavesItsCommitDurable)
{
    if (GetParam() != MainEngine::PostgreSQL)
        GTEST_SKIP() << "PostgreSQL's commit setting";
    const struct
    {
        const char *road;
        std::function<bool()> write;
    } roads[] {
        {"InsertPosLogs", [] { return InsertPosLogs(0, zem::LogCommit::Unflushed); }},
        {"insertPosLogsWithin",
            [] {
                return zem::insertPosLogsWithin(1000, zem::LogCommit::Unflushed)
                    == zem::LogInsert::Written;
            }},
    };
    qint32 plgNo = 0;
    for (const auto &road : roads) {
        SCOPED_TRACE(road.road);
        ASSERT_TRUE(MainCn.transaction());
        fillLog(0, "101500", ++plgNo, 1, 11);
        const bool written = road.write();
        const QStringList setting = column(MainCn, "Show synchronous_commit");
        EXPECT_TRUE(MainCn.commit());
        EXPECT_TRUE(written);
        EXPECT_EQ(setting, QStringList({"on"}));
    }
    EXPECT_EQ(rowCount(MainCn, "PosLogs2403"), 2);
}

// A row the database refuses is reported to the caller, and nothing is written.
TEST_P(PosLogsTest, RefusedRowIsReported)
{
    fillLog(0, "101500", 1, 1, 11);
    gPosLogsW.PlgMon = 4; // no table for April
    LastErrMark.clear();
    EXPECT_FALSE(InsertPosLogs(0));
    EXPECT_EQ(LastErrMark, QStringLiteral("?"));
    EXPECT_EQ(rowCount(MainCn, "PosLogs2403"), 0);
}

TEST_P(PosLogsTest, CheckoutRowIsFoundWithItsSnapshot)
{
    fillLog(110, "101500", 0, 1, 11);
    gPosLogsW.PlgSel = zem::PlgCheckout;
    gPosLogsW.PlgText2 = QStringLiteral("계산완결");
    gPosLogsW.PlgText1 = QStringLiteral("판매금액:15,500");
    gPosLogsW.PlgText3 = QString(5000, QChar(u'스')) + QStringLiteral("'end");
    gPosLogsW.PlgSetDate = QStringLiteral("20240305");
    ASSERT_TRUE(InsertPosLogs(0));

    QSqlQuery query = zem::newQuery(MainCn);
    ASSERT_TRUE(query.exec("Select * From PosLogs2403 Where PlgSel=9 And PlgNo=0"));
    ASSERT_TRUE(query.next());
    ClearPosLogs();
    ASSERT_TRUE(ReadPosLogs(query));
    EXPECT_EQ(zem::recordValues(gPosLogsR), zem::recordValues(gPosLogsW));
}

TEST_P(PosLogsTest, RowDatedZeroIsNotWritten)
{
    fillLog(0, "101500", 1, 1, 11);
    gPosLogsW.PlgDay = 0;
    ASSERT_TRUE(InsertPosLogs(0));
    EXPECT_EQ(rowCount(MainCn, "PosLogs2403"), 0);

    // Without any business date there is no monthly table to number in: still nothing
    // written and nothing reported.
    fillLog(0, "101500", 1, 1, 11);
    gPosLogsW.PlgYear = gPosLogsW.PlgMon = gPosLogsW.PlgDay = 0;
    LastErrMark.clear();
    EXPECT_TRUE(InsertPosLogs(0));
    EXPECT_EQ(LastErrMark, QString());
    EXPECT_EQ(rowCount(MainCn, "PosLogs2403"), 0);
}

TEST_P(OfflinePosLogsTest, OfflineRowsGoToTheLocalTable)
{
    fillLog(0, "101500", 1, 1, 11);
    gPosLogsW.PlgSss1 = 0;
    ASSERT_TRUE(InsertPosLogs(0));
    ASSERT_TRUE(InsertPosLogs(0));
    EXPECT_EQ(column(PosCn, "Select PlgSeq From PosLogs Order By PlgSeq"), QStringList({"1", "2"}));
}

} // namespace
