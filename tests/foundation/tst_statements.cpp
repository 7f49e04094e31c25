#include "foundation/dialect.h"
#include "foundation/sqlrun.h"
#include "foundation/statements.h"

#include <QDate>
#include <QSqlDatabase>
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

} // namespace
