#include "support/testsupport.h"

#include <QSqlError>
#include <QSqlQuery>

// The throw-away server is reachable through Qt's PostgreSQL driver and a
// scratch database of its own can be made and used.
TEST(PostgresServer, ScratchDatabaseAnswersThroughQpsql)
{
    ZEM_REQUIRE_PG();
    ASSERT_TRUE(QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL")));
    zemtest::PgScratchDatabase scratch;
    ASSERT_TRUE(scratch.isValid());
    {
        QSqlDatabase db = scratch.open(QStringLiteral("smoke"));
        ASSERT_TRUE(db.isOpen()) << db.lastError().text().toStdString();
        QSqlQuery query(db);
        ASSERT_TRUE(query.exec(QStringLiteral("SELECT CAST(12345678901.2345 AS numeric(19,4))")));
        ASSERT_TRUE(query.next());
        EXPECT_EQ(query.value(0).toString(), QStringLiteral("12345678901.2345"));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("smoke"));
}
