#include "foundation/dialect.h"
#include "foundation/sqlrun.h"
#include "foundation/statements.h"
#include "support/testsupport.h"

#include <QDate>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class CachedWrites : public ::testing::Test
{
protected:
    void SetUp() override
    {
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("cachedwrites"));
        db.setDatabaseName(dir.filePath("w.db"));
        ASSERT_TRUE(db.open());
        QSqlQuery query(db);
        ASSERT_TRUE(query.exec("Create Table W (Id Integer Primary Key, V)"));
    }
    void TearDown() override
    {
        zem::forgetStatements(db);
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("cachedwrites"));
    }

    // The stored value of row id as SQLite holds it: its type and its text.
    QString stored(int id)
    {
        QSqlQuery query(db);
        query.prepare("Select typeof(V) || ':' || Coalesce(Cast(V As Text), '') From W Where Id=?");
        query.addBindValue(id);
        return query.exec() && query.next() ? query.value(0).toString() : QStringLiteral("none");
    }

    QTemporaryDir dir;
    QSqlDatabase db;
};

// A value written past Qt is stored as Qt itself stores it, of every kind we bind.
TEST_F(CachedWrites, StoreEveryValueAsQtDoes)
{
    const QVariant values[] = {QVariant(), QVariant(QMetaType::fromType<int>()), QVariant(QString()), QVariant(QStringLiteral("")),
        QVariant(QStringLiteral("상품 이름 ")), QVariant(qint32(-7)), QVariant(true),
        QVariant(qlonglong(99999999999)), QVariant(uint(4000000000u)), QVariant(12.25),
        QVariant(QStringLiteral("-0.5000")), QVariant(QDate(2024, 3, 5)),
        QVariant(QByteArray("\x01\x02", 2))};
    const QString insert = QStringLiteral("Insert Into W (Id, V) Values (?, ?)");
    int id = 0;
    for (const QVariant &value : values) {
        const int viaQt = ++id;
        QSqlQuery plain(db);
        plain.prepare(insert);
        plain.addBindValue(viaQt);
        plain.addBindValue(value);
        ASSERT_TRUE(plain.exec()) << value.typeName();
        const int cached = ++id;
        zem::CachedStatement statement(db, insert);
        ASSERT_TRUE(statement.execWrite({cached, value})) << value.typeName();
        EXPECT_EQ(statement.rowsAffected(), 1);
        EXPECT_EQ(stored(cached), stored(viaQt)) << value.typeName();
    }
}

TEST_F(CachedWrites, CountChangedRowsAndReportRefusalsAsQtDoes)
{
    zem::CachedStatement insert(db, QStringLiteral("Insert Into W (Id, V) Values (?, ?)"));
    ASSERT_TRUE(insert.execWrite({1, QStringLiteral("a")}));
    ASSERT_TRUE(insert.execWrite({2, QStringLiteral("a")}));
    zem::CachedStatement update(db, QStringLiteral("Update W Set V=? Where V=?"));
    ASSERT_TRUE(update.execWrite({QStringLiteral("b"), QStringLiteral("a")}));
    EXPECT_EQ(update.rowsAffected(), 2);
    ASSERT_TRUE(update.execWrite({QStringLiteral("c"), QStringLiteral("none")}));
    EXPECT_EQ(update.rowsAffected(), 0);

    // A taken key: refused with the code and message Qt gives.
    QSqlQuery plain(db);
    plain.prepare("Insert Into W (Id, V) Values (?, ?)");
    plain.addBindValue(1);
    plain.addBindValue(QStringLiteral("x"));
    ASSERT_FALSE(plain.exec());
    EXPECT_FALSE(insert.execWrite({1, QStringLiteral("x")}));
    EXPECT_TRUE(zem::isUniqueViolation(insert.lastError()));
    EXPECT_EQ(insert.lastError().nativeErrorCode(), plain.lastError().nativeErrorCode());
    EXPECT_EQ(insert.lastError().databaseText(), plain.lastError().databaseText());
    // The statement runs again afterwards, and a run with too few values is refused.
    EXPECT_TRUE(insert.execWrite({3, QStringLiteral("x")}));
    EXPECT_FALSE(insert.lastError().isValid());
    EXPECT_FALSE(insert.execWrite({4}));
}

// The engine's handle of the connection (sqlite3 *, PGconn *).
const void *handleOf(const QSqlDatabase &db)
{
    const QVariant handle = db.driver()->handle();
    return *static_cast<const void *const *>(handle.constData());
}

// A connection closed and opened again, as after a cut line, prepares its statements again
// on the new session, also when the new session's handle lies where the old one lay (the
// old statements are gone with the old session). Rounds repeat until that has happened.
void runAfterReopening(QSqlDatabase &db)
{
    const QString select = QStringLiteral("Select Cast(? As integer) + 1");
    int sameHandle = 0;
    for (int round = 1; round <= 20 && sameHandle < 3; ++round) {
        {
            zem::CachedStatement first(db, select);
            ASSERT_TRUE(first.exec({round}));
        }
        const void *before = handleOf(db);
        db.close();
        ASSERT_TRUE(db.open());
        sameHandle += handleOf(db) == before ? 1 : 0;
        zem::CachedStatement again(db, select);
        ASSERT_TRUE(again.exec({round})) << again.lastError().text().toStdString();
        ASSERT_TRUE(again.query().next());
        EXPECT_EQ(again.query().value(0).toInt(), round + 1);
    }
    EXPECT_GT(sameHandle, 0) << "no new session took the old one's place: the case was not met";
    zem::forgetStatements(db);
}

TEST(ReopenedConnection, PreparesItsStatementsAgainOnSqlite)
{
    const QString name = QStringLiteral("reopenedsqlite");
    QTemporaryDir dir;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(dir.filePath("r.db"));
        ASSERT_TRUE(db.open());
        runAfterReopening(db);
    }
    QSqlDatabase::removeDatabase(name);
}

TEST(ReopenedConnection, PreparesItsStatementsAgainOnPostgres)
{
    ZEM_REQUIRE_PG();
    zemtest::PgScratchDatabase scratch;
    ASSERT_TRUE(scratch.isValid());
    const QString name = QStringLiteral("reopenedpostgres");
    {
        QSqlDatabase db = scratch.open(name);
        ASSERT_TRUE(db.isOpen());
        runAfterReopening(db);
    }
    QSqlDatabase::removeDatabase(name);
}

} // namespace
