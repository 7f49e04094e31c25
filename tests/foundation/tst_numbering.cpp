#include "foundation/connections.h"
#include "foundation/numbering.h"
#include "foundation/runstate.h"
#include "support/dbfixture.h"

#include <QSqlError>
#include <QSqlQuery>

using zemtest::DbFixture;

namespace {

QStringList slipTables()
{
    return {QStringLiteral("CREATE TABLE Slip (SlipNo integer PRIMARY KEY)"),
        QStringLiteral("CREATE TABLE SlipLine (SlipNo integer, Val integer NOT NULL)")};
}

qint32 largestSlip()
{
    QSqlQuery query(MainCn);
    return query.exec(QStringLiteral("SELECT COALESCE(MAX(SlipNo), 0) FROM Slip")) && query.next()
        ? query.value(0).toInt()
        : -1;
}

// A slip of one header and one line; the line goes first, so a taken number leaves a line
// behind unless the savepoint takes it back.
QSqlError insertSlip(qint32 number, qint32 lineValue = 1, const QSqlDatabase &db = MainCn)
{
    QSqlQuery query(db);
    query.prepare(QStringLiteral("INSERT INTO SlipLine (SlipNo, Val) VALUES (?, ?)"));
    query.addBindValue(number);
    query.addBindValue(lineValue);
    if (!query.exec())
        return query.lastError();
    query.prepare(QStringLiteral("INSERT INTO Slip (SlipNo) VALUES (?)"));
    query.addBindValue(number);
    return query.exec() ? QSqlError() : query.lastError();
}

qint32 count(const QString &sql)
{
    QSqlQuery query(MainCn);
    return query.exec(sql) && query.next() ? query.value(0).toInt() : -1;
}

} // namespace

class Numbering : public zemtest::DbTest
{
protected:
    void SetUp() override
    {
        zemtest::DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        DbFixture::exec(MainCn, slipTables());
    }
};

TEST_P(Numbering, NumbersFollowTheLargestWithoutATransactionOfTheCaller)
{
    for (qint32 expected = 1; expected <= 3; ++expected)
        EXPECT_EQ(zem::insertNumbered(MainCn, largestSlip, [](qint32 n) { return insertSlip(n); }),
            expected);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM SlipLine")), 3);
}

TEST_P(Numbering, TakenNumberIsSkippedInsideTheCallersTransaction)
{
    DbFixture::exec(MainCn,
        {QStringLiteral("INSERT INTO Slip VALUES (1)"),
            QStringLiteral("INSERT INTO Slip VALUES (2)")});
    zem::BothTransaction both;
    ASSERT_TRUE(both.begin());
    // Another checkout took 1 and 2 after this one read the largest number.
    const auto stale = [] { return 0; };
    EXPECT_EQ(zem::insertNumbered(MainCn, stale, [](qint32 n) { return insertSlip(n); }), 3);
    EXPECT_EQ(zem::insertNumbered(MainCn, largestSlip, [](qint32 n) { return insertSlip(n); }), 4);
    ASSERT_TRUE(both.commit()) << LastErrMark.toStdString();
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Slip")), 4);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM SlipLine")), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT min(SlipNo) FROM SlipLine")), 3);
}

// Other checkouts committed 1 to 5 after this one read the largest number: the refusal of
// 1 sends it to the largest read again, not through 2, 3, 4 and 5 one refusal each.
TEST_P(Numbering, NumbersCommittedAfterTheReadAreReadAgainNotSteppedThrough)
{
    int reads = 0;
    const auto readBeforeTheOthers = [&reads] { return reads++ == 0 ? 0 : largestSlip(); };
    DbFixture::exec(MainCn,
        {QStringLiteral("INSERT INTO Slip VALUES (1)"),
            QStringLiteral("INSERT INTO Slip VALUES (2)"),
            QStringLiteral("INSERT INTO Slip VALUES (3)"),
            QStringLiteral("INSERT INTO Slip VALUES (4)"),
            QStringLiteral("INSERT INTO Slip VALUES (5)")});
    QList<qint32> tried;
    EXPECT_EQ(zem::insertNumbered(MainCn, readBeforeTheOthers,
                  [&tried](qint32 n) {
                      tried << n;
                      return insertSlip(n);
                  }),
        6);
    EXPECT_EQ(tried, QList<qint32>({1, 6}));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM SlipLine")), 1);
}

TEST_P(Numbering, OtherFailureGivesZeroAndLeavesTheTransactionUsable)
{
    zem::BothTransaction both;
    ASSERT_TRUE(both.begin());
    EXPECT_EQ(zem::insertNumbered(MainCn, largestSlip, [](qint32 n) { return insertSlip(n); }), 1);
    LastErrMark.clear();
    // A NOT NULL failure is no taken number: no retry, nothing of it stays.
    const auto failing = [](qint32 n) {
        QSqlQuery query(MainCn);
        query.prepare(QStringLiteral("INSERT INTO SlipLine (SlipNo, Val) VALUES (?, NULL)"));
        query.addBindValue(n);
        return query.exec() ? QSqlError() : query.lastError();
    };
    EXPECT_EQ(zem::insertNumbered(MainCn, largestSlip, failing), 0);
    EXPECT_EQ(LastErrMark, u"?");
    DbFixture::exec(MainCn, {QStringLiteral("INSERT INTO Slip VALUES (500)")});
    ASSERT_TRUE(both.commit());
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Slip")), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM SlipLine")), 1);
}

TEST_P(Numbering, AViolationThatNeverGoesAwayEndsTheRetries)
{
    DbFixture::exec(MainCn, {QStringLiteral("INSERT INTO Slip VALUES (7)")});
    int attempts = 0;
    const auto alwaysSeven = [&attempts](qint32) {
        ++attempts;
        return insertSlip(7);
    };
    EXPECT_EQ(zem::insertNumbered(MainCn, largestSlip, alwaysSeven), 0);
    EXPECT_GT(attempts, 1);
    EXPECT_LE(attempts, 100);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM SlipLine")), 0);
}

// Another checkout committed a run of numbers longer than the tries after this one read
// the largest: the first violation asks again and the insert lands past the run at once.
TEST_P(Numbering, ARunTakenMeanwhileIsPassedInOneStep)
{
    DbFixture::exec(MainCn, {QStringLiteral("INSERT INTO Slip (SlipNo) SELECT n FROM "
                                            "(WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL "
                                            "SELECT n+1 FROM r WHERE n<150) SELECT n FROM r) s")});
    int asked = 0;
    const auto staleFirst = [&asked] { return asked++ == 0 ? 0 : largestSlip(); };
    int attempts = 0;
    const auto insert = [&attempts](qint32 n) {
        ++attempts;
        return insertSlip(n);
    };
    EXPECT_EQ(zem::insertNumbered(MainCn, staleFirst, insert), 151);
    EXPECT_EQ(attempts, 2);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM SlipLine")), 1);
}

// More numbers held by another checkout's open transaction than a number is ever tried:
// all passed over, none of them a try.
TEST(NumberingPostgres, MoreHeldNumbersThanTriesArePassedOver)
{
    ZEM_REQUIRE_PG();
    DbFixture fixture(zemtest::MainEngine::PostgreSQL, zemtest::Line::Online);
    ASSERT_TRUE(fixture.isReady());
    DbFixture::exec(MainCn, slipTables());
    const QString scope = zem::dayScope(QStringLiteral("Slip"), 2024, 1, 15);
    {
        QSqlDatabase other = QSqlDatabase::cloneDatabase(MainCn, QStringLiteral("Other"));
        ASSERT_TRUE(other.open());
        ASSERT_TRUE(other.transaction());
        for (qint32 n = 1; n <= 150; ++n)
            ASSERT_EQ(zem::claimNumber(other, scope, n), zem::Claim::Claimed);
        const auto stale = [] { return 0; };
        EXPECT_EQ(zem::insertNumbered(
                      MainCn, stale, [](qint32 n) { return insertSlip(n); }, scope),
            151);
        other.rollback();
        other.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("Other"));
}

// Another checkout's numbered insert holds the next number in its open transaction: this
// one's passes over it at once. The wait for the key is made endless here, so that waiting
// would end only at the statement's time bound, as a failure.
TEST(NumberingPostgres, NumberHeldByAnotherCheckoutIsPassedOverAtOnce)
{
    ZEM_REQUIRE_PG();
    DbFixture fixture(zemtest::MainEngine::PostgreSQL, zemtest::Line::Online);
    ASSERT_TRUE(fixture.isReady());
    DbFixture::exec(MainCn,
        slipTables()
            + QStringList {QStringLiteral("SET lock_timeout = 0"),
                QStringLiteral("SET statement_timeout = '30s'")});
    const QString scope = zem::dayScope(QStringLiteral("Slip"), 2024, 1, 15);
    {
        QSqlDatabase other = QSqlDatabase::cloneDatabase(MainCn, QStringLiteral("Other"));
        ASSERT_TRUE(other.open());
        ASSERT_TRUE(other.transaction());
        EXPECT_EQ(zem::insertNumbered(
                      other, largestSlip, [&other](qint32 n) { return insertSlip(n, 1, other); },
                      scope),
            1);
        LastErrMark.clear();
        EXPECT_EQ(zem::insertNumbered(
                      MainCn, largestSlip, [](qint32 n) { return insertSlip(n); }, scope),
            2);
        EXPECT_TRUE(LastErrMark.isEmpty());
        // Given back, the number is free again for the next one.
        other.rollback();
        other.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("Other"));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Slip")), 1);
    EXPECT_EQ(zem::claimNumber(MainCn, scope, 1), zem::Claim::Claimed);
}

// A write that cannot be kept (here a deferred check that fails when the savepoint is
// released) is reported as failed and leaves neither its rows nor an open transaction.
TEST(NumberingSqlite, AWriteThatCannotBeKeptIsTakenBack)
{
    DbFixture fixture(zemtest::MainEngine::SQLite, zemtest::Line::Offline);
    ASSERT_TRUE(fixture.isReady());
    DbFixture::exec(MainCn,
        {QStringLiteral("PRAGMA foreign_keys = ON"),
            QStringLiteral("CREATE TABLE Slip (SlipNo integer PRIMARY KEY)"),
            QStringLiteral("CREATE TABLE SlipLine (SlipNo integer REFERENCES Slip (SlipNo)"
                           " DEFERRABLE INITIALLY DEFERRED, Val integer NOT NULL)")});
    const auto orphanLine = [](qint32 n) {
        QSqlQuery query(MainCn);
        query.prepare(QStringLiteral("INSERT INTO SlipLine (SlipNo, Val) VALUES (?, 1)"));
        query.addBindValue(n);
        return query.exec() ? QSqlError() : query.lastError();
    };
    LastErrMark.clear();
    EXPECT_EQ(zem::insertNumbered(MainCn, largestSlip, orphanLine), 0);
    EXPECT_EQ(LastErrMark, u"?");
    QSqlQuery begin(MainCn);
    EXPECT_TRUE(begin.exec(QStringLiteral("BEGIN"))) << begin.lastError().text().toStdString();
    begin.exec(QStringLiteral("ROLLBACK"));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM SlipLine")), 0);
}

ZEM_DB_ENGINES(Numbering);
