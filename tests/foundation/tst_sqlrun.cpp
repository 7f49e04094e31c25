/*
 * Checks the helpers that run SQL with bound values on MainCn: what a write reports, how rows are
 * walked, what reaches the log on a refusal and when a statement stays in the cache. Each test
 * works on the small table RunT that SetUp creates, and the log tests collect warnings through a
 * Warnings object made just before the calls they judge. Caught warnings are shared and add up
 * until cleared, so the expected counts depend on the order of the calls.
 */
#include "foundation/connections.h"
#include "foundation/dialect.h"
#include "foundation/numbers.h"
#include "foundation/sqlrun.h"
#include "support/dbfixture.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

using zem::Caching;
using zemtest::DbFixture;

namespace {

using zemtest::Warnings;

// A long, distinctive value, so finding it in a log line can only mean that a bound value leaked
// into it.
const QString CardNumber = QStringLiteral("9410123456789012");

} // namespace

class SqlRun : public zemtest::DbTest
{
protected:
    void SetUp() override
    {
        zemtest::DbTest::SetUp();
        // A skip or fatal failure in the base SetUp does not stop this function by itself, and
        // there may be no usable connection then.
        if (IsSkipped() || HasFatalFailure())
            return;
        DbFixture::exec(MainCn,
            {zem::createTableKeyword(false)
                + QStringLiteral("RunT (K integer PRIMARY KEY, V varchar(20), M numeric(19,4))")});
    }
};

TEST_P(SqlRun, WriteCountsItsRowsAndReadWalksThemExactly)
{
    const QString insert = QStringLiteral("Insert Into RunT (K, V, M) Values (?, ?, ?)");
    for (int k = 1; k <= 3; ++k) {
        // The amount is passed as text because a detour through floating point could change its
        // last digits.
        const zem::SqlWritten written = zem::runWrite(
            MainCn, insert, {k, QStringLiteral("a"), QStringLiteral("12345678901.2345")});
        ASSERT_TRUE(written.ok);
        EXPECT_EQ(written.affected, 1);
    }
    // Set to 0 first, so that the 2 checked below must come from the update and not from an
    // earlier write.
    giRecordsAffected = 0;
    const zem::SqlWritten updated = zem::runWrite(
        MainCn, QStringLiteral("Update RunT Set V=? Where K>=?"), {QStringLiteral("b"), 2});
    ASSERT_TRUE(updated);
    // Of keys 1, 2 and 3, two satisfy K>=2.
    EXPECT_EQ(updated.affected, 2);
    EXPECT_EQ(giRecordsAffected, 2);

    qint32 count = 0;
    QStringList seen;
    ASSERT_TRUE(zem::forEachRow(MainCn, QStringLiteral("Select K, V, M From RunT Order By K"), {},
        count, [&seen](const QSqlQuery &row) {
            // Each row is folded into one string: key 1, text "a" and 12345678901.2345 in
            // ten-thousandths give "1a123456789012345". Losing a single digit would show.
            seen << row.value(0).toString() + row.value(1).toString()
                    + QString::number(VarToCur(row.value(2)).raw());
            return true;
        }));
    EXPECT_EQ(count, 3);
    EXPECT_EQ(seen,
        (QStringList {QStringLiteral("1a123456789012345"), QStringLiteral("2b123456789012345"),
            QStringLiteral("3b123456789012345")}));
}

TEST_P(SqlRun, RefusalIsLoggedOnceWithTheConnectionAndNeverTheValues)
{
    // The card number as the key: PostgreSQL names a taken key's value in its detail.
    DbFixture::exec(MainCn,
        {zem::createTableKeyword(false)
            + QStringLiteral("RunCard (CardNo varchar(20) PRIMARY KEY)")});
    const QString insert = QStringLiteral("Insert Into RunCard (CardNo) Values (?)");
    ASSERT_TRUE(zem::runWrite(MainCn, insert, {CardNumber}));
    // Collecting starts after the first insert, so only the refused one is counted.
    const Warnings warnings;
    const zem::SqlWritten taken = zem::runWrite(MainCn, insert, {CardNumber});
    EXPECT_FALSE(taken.ok);
    EXPECT_TRUE(zem::isUniqueViolation(taken.error));
    ASSERT_EQ(Warnings::caught().size(), 1);
    EXPECT_TRUE(Warnings::caught().first().contains(MainCn.connectionName()))
        << Warnings::caught().first().toStdString();
    // The log names the statement by its SQL text, where the value appears just as a question
    // mark.
    EXPECT_TRUE(Warnings::caught().first().contains(QStringLiteral("(Insert Into RunCard")))
        << Warnings::caught().first().toStdString();
    EXPECT_FALSE(Warnings::caught().first().contains(CardNumber));

    // Emptied so that the size checked below belongs to the failing read alone.
    Warnings::caught().clear();
    zem::SqlRead read;
    EXPECT_FALSE(
        read.run(MainCn, QStringLiteral("Select V From NoSuchTable Where V=?"), {CardNumber}));
    EXPECT_FALSE(read.ok());
    EXPECT_TRUE(read.error().isValid());
    ASSERT_EQ(Warnings::caught().size(), 1);
    EXPECT_TRUE(Warnings::caught().first().contains(MainCn.connectionName()));
    EXPECT_FALSE(Warnings::caught().first().contains(CardNumber));
}

TEST_P(SqlRun, NumberRaceRefusalsAreLeftToTheRetryingCaller)
{
    const QString insert = QStringLiteral("Insert Into RunT (K, V) Values (?, ?)");
    ASSERT_TRUE(zem::runWrite(MainCn, insert, {1, QStringLiteral("a")}));
    const Warnings warnings;
    {
        // The scope lasts until the closing brace; within it a taken key is reported in the result
        // but not logged.
        const zem::NumberRaceScope race;
        const zem::SqlWritten taken = zem::runWrite(MainCn, insert, {1, QStringLiteral("b")});
        EXPECT_TRUE(zem::isUniqueViolation(taken.error));
        EXPECT_TRUE(Warnings::caught().isEmpty()) << Warnings::caught().join(u'\n').toStdString();
        // Any other refusal is still a fault worth the log.
        EXPECT_FALSE(zem::runWrite(MainCn, QStringLiteral("Insert Into NoSuchTable (K) Values (?)"),
            {1}));
        EXPECT_EQ(Warnings::caught().size(), 1);
    }
    // The same kind of refusal outside the scope is logged again, which brings the total from 1 to
    // 2.
    EXPECT_FALSE(zem::runWrite(MainCn, insert, {1, QStringLiteral("c")}));
    EXPECT_EQ(Warnings::caught().size(), 2);
}

TEST_P(SqlRun, UncachedTextLeavesTheCacheAsItWas)
{
    const QString select = QStringLiteral("Select K From RunT Where K In (?, ?, ?)");
    // Taken as a starting point because the connection may already hold cached statements; only
    // the difference counts.
    const qsizetype before = zem::cachedStatementCount(MainCn);
    zem::SqlRead once;
    ASSERT_TRUE(once.run(MainCn, select, {1, 2, 3}, Caching::Uncached));
    EXPECT_FALSE(once.query().next());
    EXPECT_EQ(zem::cachedStatementCount(MainCn), before);
    zem::SqlRead kept;
    ASSERT_TRUE(kept.run(MainCn, select, {1, 2, 3}));
    // The same text run with the default caching adds exactly one entry, which shows that the
    // uncached run had not stored it.
    EXPECT_EQ(zem::cachedStatementCount(MainCn), before + 1);
}

// The same text read again while its first read still stands. PostgreSQL streams a
// forward-only read, so each read is walked to its end before the next one runs.
TEST_P(SqlRun, ReadOfATextInUseRunsOnItsOwnStatement)
{
    for (int k = 1; k <= 3; ++k)
        ASSERT_TRUE(
            zem::runWrite(MainCn, QStringLiteral("Insert Into RunT (K, V) Values (?, 'x')"), {k}));
    const QString select = QStringLiteral("Select K From RunT Where K>=? Order By K");
    // Reads up to the last row, which ends the streaming and frees the connection for the next
    // statement.
    const auto walk = [](zem::SqlRead &read) {
        QStringList keys;
        while (read.query().next())
            keys << read.query().value(0).toString();
        return keys.join(u',');
    };
    zem::SqlRead outer;
    ASSERT_TRUE(outer.run(MainCn, select, {1}));
    EXPECT_EQ(walk(outer), QStringLiteral("1,2,3"));
    {
        zem::SqlRead inner;
        ASSERT_TRUE(inner.run(MainCn, select, {2}));
        EXPECT_EQ(walk(inner), QStringLiteral("2,3"));
        // Runs while both reads still exist, though both have been walked to their end.
        ASSERT_TRUE(zem::runWrite(MainCn, QStringLiteral("Delete From RunT Where K=?"), {2}));
    }
    // Run again, the read starts over on its new values.
    ASSERT_TRUE(outer.run(MainCn, select, {2}));
    // Key 2 was deleted in between, so K>=2 now finds just 3; a leftover of the first run would
    // give other keys.
    EXPECT_EQ(walk(outer), QStringLiteral("3"));
}

ZEM_DB_ENGINES(SqlRun);
