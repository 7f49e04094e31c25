/*
 * Opens the databases for the slip writer tests and reads single values back from them. Both
 * fixtures go through openDatabases, which opens the connections, creates the tables and clears
 * the slip records last; a null result stops the test in SetUp.
 */
#include "slipwritetest.h"

#include "foundation/connections.h"
#include "foundation/runstate.h"
#include "schema/createtables.h"

#include <QSqlError>
#include <QSqlQuery>

namespace slipwritetest {

namespace {

bool createTables(zemtest::Line line)
{
    QString error;
    const bool local = zem::createLocalTables(PosCn, nullptr, &error);
    EXPECT_TRUE(local) << error.toStdString();
    // Off-line, only the local tables are made and the main connection is left alone. The checks
    // are EXPECT because ASSERT cannot be used in a function that returns a value.
    if (!local || line == zemtest::Line::Offline)
        return local;
    const bool main = zem::provisionMainDatabase(MainCn, {"2401"}, nullptr, &error);
    EXPECT_TRUE(main) << error.toStdString();
    return main;
}

QSqlQuery select(const QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    QSqlQuery query = zemtest::runSql(db, sql, values);
    EXPECT_TRUE(query.next()) << sql.toStdString() << ": no row";
    return query;
}

} // namespace

std::unique_ptr<zemtest::DbFixture> openDatabases(zemtest::MainEngine engine, zemtest::Line line)
{
    auto db = std::make_unique<zemtest::DbFixture>(engine, line);
    EXPECT_TRUE(db->isReady());
    if (!db->isReady() || !createTables(line))
        return nullptr;
    clearSlipRecords();
    return db;
}

void LocalTest::SetUp()
{
    db = openDatabases(zemtest::MainEngine::SQLite);
    ASSERT_TRUE(db);
}

void MainTest::SetUp()
{
    if (GetParam() == zemtest::MainEngine::PostgreSQL)
        ZEM_REQUIRE_PG();
    db = openDatabases(GetParam(), line());
    ASSERT_TRUE(db);
}

qint32 number(const QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    QSqlQuery query = select(db, sql, values);
    // select() has already moved to the first row, so an invalid query here means no row or an
    // error: -1 for a number, an empty string for a text.
    return query.isValid() ? query.value(0).toInt() : -1;
}

QString text(const QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    QSqlQuery query = select(db, sql, values);
    return query.isValid() ? query.value(0).toString().trimmed() : QString();
}

void exec(const QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    zemtest::runSql(db, sql, values);
}

} // namespace slipwritetest
