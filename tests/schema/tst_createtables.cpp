#include "schema/createtables.h"

#include "support/testsupport.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <memory>

using namespace zem;

namespace {

enum class Engine { Sqlite, Postgres };

// One scratch database per test on the engine of the parameter; open() gives a new
// connection to it, as a new start of the program would.
class CreateTablesTest : public ::testing::TestWithParam<Engine>
{
protected:
    void SetUp() override
    {
        InitGlobals();
        if (GetParam() == Engine::Postgres) {
            ZEM_REQUIRE_PG();
            m_pg = std::make_unique<zemtest::PgScratchDatabase>();
            ASSERT_TRUE(m_pg->isValid());
        } else {
            m_home = std::make_unique<zemtest::TempHome>();
        }
        db = open();
        ASSERT_TRUE(db.isOpen()) << db.lastError().text().toStdString();
    }

    void TearDown() override
    {
        db = QSqlDatabase();
        for (const QString &name : std::as_const(m_connections))
            QSqlDatabase::removeDatabase(name);
    }

    QSqlDatabase open()
    {
        const QString name = QStringLiteral("schema%1").arg(m_connections.size());
        m_connections << name;
        if (m_pg)
            return m_pg->open(name);
        QSqlDatabase sqlite = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        sqlite.setDatabaseName(m_home->file(QStringLiteral("local.db")));
        sqlite.open();
        return sqlite;
    }

    bool exec(const QString &sql, QSqlDatabase on = {})
    {
        QSqlQuery query(on.isValid() ? on : db);
        const bool ok = query.exec(sql);
        EXPECT_TRUE(ok || !sql.isEmpty()) << query.lastError().text().toStdString();
        return ok;
    }

    bool hasTable(const QString &name) { return db.tables().contains(name, Qt::CaseInsensitive); }

    QSqlDatabase db;

private:
    std::unique_ptr<zemtest::PgScratchDatabase> m_pg;
    std::unique_ptr<zemtest::TempHome> m_home;
    QStringList m_connections;
};

QStringList permanentNames()
{
    QStringList names;
    for (const TableDef &def : localTables()) {
        if (!def.temporary)
            names << def.name;
    }
    return names;
}

} // namespace

TEST_P(CreateTablesTest, FreshDatabaseGetsEveryTableWithItsColumnsInOrder)
{
    QStringList created;
    QString error;
    ASSERT_TRUE(createLocalTables(db, &created, &error)) << error.toStdString();
    QStringList expected = permanentNames();
    expected.insert(52, QStringLiteral("TemCardCs"));
    EXPECT_EQ(created, expected);

    for (const TableDef &def : localTables()) {
        // Unquoted names fold to lower case on PostgreSQL.
        const QSqlRecord record = db.record(def.name.toLower());
        ASSERT_EQ(record.count(), def.columns.size()) << def.name.toStdString();
        for (int i = 0; i < record.count(); ++i) {
            EXPECT_EQ(record.fieldName(i).toLower(), def.columns[i].name.toLower())
                << def.name.toStdString();
        }
    }
}

TEST_P(CreateTablesTest, NextStartCreatesOnlyTheWorkTableAndKeepsRows)
{
    ASSERT_TRUE(createLocalTables(db));
    ASSERT_TRUE(exec("INSERT INTO ComCode (ComName) VALUES ('우리마트')"));
    ASSERT_TRUE(exec("CREATE TABLE Extra (x integer)"));
    ASSERT_TRUE(exec("DROP TABLE PanGodsCs"));

    QSqlDatabase next = open();
    QStringList created;
    ASSERT_TRUE(createLocalTables(next, &created));
    EXPECT_EQ(created, QStringList({"PanGodsCs", "TemCardCs"}));
    QSqlQuery query(next);
    ASSERT_TRUE(query.exec("SELECT ComName FROM ComCode"));
    ASSERT_TRUE(query.next());
    EXPECT_EQ(query.value(0).toString(), QStringLiteral("우리마트"));

    // The work table belongs to its connection and is there for the closing to use.
    EXPECT_TRUE(exec("INSERT INTO TemCardCs (TmcComSel, TmcComNo, TmcComName, TmcGum) "
                     "VALUES (0, 12, '비씨', 5000)",
        next));
    created.clear();
    ASSERT_TRUE(createLocalTables(next, &created));
    EXPECT_EQ(created, QStringList({"TemCardCs"})); // a second pass on one connection is harmless
    ASSERT_TRUE(query.exec("SELECT COUNT(*) FROM TemCardCs"));
    ASSERT_TRUE(query.next());
    EXPECT_EQ(query.value(0).toInt(), 1);
}

TEST_P(CreateTablesTest, ExistingTableIsLeftAsItIs)
{
    ASSERT_TRUE(exec("CREATE TABLE LogOn (LogID varchar(10))"));
    ASSERT_TRUE(createLocalTables(db));
    EXPECT_EQ(db.record("logon").count(), 1);
}

TEST_P(CreateTablesTest, KeysRefuseDuplicatesAndKeysAboveTwoToTheThirtyOneRoundTrip)
{
    ASSERT_TRUE(createLocalTables(db));
    ASSERT_TRUE(exec("INSERT INTO GdsCode (GcdKey, GcdNo, GcdMech) "
                     "VALUES (2403051430, 9900000001, 12345678901.2345)"));
    EXPECT_FALSE(exec("INSERT INTO GdsCode (GcdKey, GcdNo) VALUES (2403051430, 1)"));
    EXPECT_FALSE(exec("INSERT INTO GdsCode (GcdKey, GcdNo) VALUES (1, 9900000001)"));
    EXPECT_FALSE(exec("INSERT INTO GdsCode (GcdKey) VALUES (2)")); // GcdNo is not null

    QSqlQuery query(db);
    query.setNumericalPrecisionPolicy(QSql::HighPrecision);
    ASSERT_TRUE(query.exec("SELECT GcdKey, GcdNo, GcdMech FROM GdsCode"));
    ASSERT_TRUE(query.next());
    EXPECT_EQ(query.value(0).toLongLong(), 2403051430LL);
    EXPECT_EQ(query.value(1).toLongLong(), 9900000001LL);
    EXPECT_DOUBLE_EQ(query.value(2).toDouble(), 12345678901.2345);

    // ComCode has no key at all; KeyCode's unique key lets a null KeyValue through.
    EXPECT_TRUE(exec("INSERT INTO ComCode (ComName) VALUES ('A')"));
    EXPECT_TRUE(exec("INSERT INTO ComCode (ComName) VALUES ('A')"));
    EXPECT_TRUE(exec("INSERT INTO KeyCode (KeySel, KeyNo, KeyGcdKey) VALUES (0, 1, 5)"));
    EXPECT_TRUE(
        exec("INSERT INTO KeyCode (KeySel, KeyNo, KeyValue, KeyGcdKey) VALUES (0, 1, 2, 5)"));
    EXPECT_FALSE(
        exec("INSERT INTO KeyCode (KeySel, KeyNo, KeyValue, KeyGcdKey) VALUES (0, 1, 2, 5)"));
    EXPECT_TRUE(exec("INSERT INTO ExtCode (EcdIO, EcdKey, EcdNo) VALUES (401, 1, 7)"));
    EXPECT_TRUE(exec("INSERT INTO ExtCode (EcdIO, EcdKey, EcdNo) VALUES (402, 1, 7)"));
    EXPECT_FALSE(exec("INSERT INTO ExtCode (EcdIO, EcdKey, EcdNo) VALUES (401, 2, 7)"));
}

// A table whose statements fail is not left half made, the pass stops there and says
// which table failed; once the cause is gone the next start completes the database.
TEST_P(CreateTablesTest, FailingTableIsRolledBackAndReported)
{
    struct Case
    {
        const char *blocker;
        const char *removal;
        const char *failing;
        const char *next;
    };
    const Case cases[] = {
        // An index name already taken: GdsCode's barcode index fails after its CREATE TABLE.
        {"CREATE INDEX IX_GdsCodeBarcode ON Blocker (x)", "DROP TABLE Blocker", "GdsCode",
            "GdsAbcd"},
        // A view under a table's name is no table to the probe, so the creation fails.
        {"CREATE VIEW SleDate AS SELECT x FROM Blocker", "DROP VIEW SleDate", "SleDate", "PanChit"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.failing);
        ASSERT_TRUE(exec("CREATE TABLE Blocker (x integer)"));
        ASSERT_TRUE(exec(QString::fromLatin1(c.blocker)));
        QString error;
        EXPECT_FALSE(createLocalTables(db, nullptr, &error));
        EXPECT_TRUE(error.startsWith(QString::fromLatin1(c.failing) + u':')) << error.toStdString();
        EXPECT_FALSE(db.tables().contains(c.failing, Qt::CaseInsensitive));
        EXPECT_FALSE(hasTable(c.next));
        EXPECT_TRUE(hasTable("ComCode"));

        ASSERT_TRUE(exec(QString::fromLatin1(c.removal)));
        if (hasTable("Blocker")) {
            ASSERT_TRUE(exec("DROP TABLE Blocker"));
        }
        ASSERT_TRUE(createLocalTables(db, nullptr, &error)) << error.toStdString();
        for (const QString &name : permanentNames())
            EXPECT_TRUE(hasTable(name)) << name.toStdString();
        for (const QString &name : permanentNames())
            ASSERT_TRUE(exec("DROP TABLE " + name));
    }
}

TEST_P(CreateTablesTest, MainDatabaseGetsSharedAndMonthlyTables)
{
    QStringList created;
    QString error;
    ASSERT_TRUE(provisionMainDatabase(db, {"2402", "2403"}, &created, &error))
        << error.toStdString();
    EXPECT_EQ(created.size(), 53 + 3 + 2 * 9);
    for (const char *name : {"BarCode", "TemChit", "TemGods", "PanChit2402", "TrsMast2403",
             "PosLogs2403", "ZemRegistry", "SleDate", "LogOn"}) {
        EXPECT_TRUE(hasTable(name)) << name;
    }
    EXPECT_FALSE(hasTable("TemData2403"));
    EXPECT_FALSE(hasTable("TemCardCs"));

    // The held-slip copy keeps one number per POS and day.
    const char *held = "INSERT INTO TemChit (WctYear, WctMon, WctDay, WctDate, WctChtNo, WctPosNo) "
                       "VALUES (2024, 3, 5, '20240305', 1, %1)";
    EXPECT_TRUE(exec(QString::fromLatin1(held).arg(1)));
    EXPECT_TRUE(exec(QString::fromLatin1(held).arg(2)));
    EXPECT_FALSE(exec(QString::fromLatin1(held).arg(2)));

    created.clear();
    ASSERT_TRUE(provisionMainDatabase(db, {"2403", "2404"}, &created));
    EXPECT_EQ(created.size(), 9);
    EXPECT_FALSE(provisionMainDatabase(db, {"24-4"}, nullptr, &error));
    EXPECT_FALSE(error.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Engines, CreateTablesTest,
    ::testing::Values(Engine::Sqlite, Engine::Postgres),
    [](const auto &info) { return info.param == Engine::Sqlite ? "Sqlite" : "Postgres"; });
