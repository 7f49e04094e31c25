#include "schema/createtables.h"

#include "foundation/connections.h"
#include "foundation/dialect.h"
#include "foundation/runstate.h"
#include "foundation/shopsettings.h"
#include "foundation/sqlrow.h"
#include "support/dbfixture.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

using namespace zem;

namespace {

// The tables are made on MainCn, which stands on the engine of the parameter; next()
// opens a second connection to the same database, as the next start of the program.
class CreateTablesTest : public zemtest::DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        InitGlobals();
    }

    void TearDown() override
    {
        if (m_next) {
            QSqlDatabase::database(NextName, false).close();
            QSqlDatabase::removeDatabase(NextName);
        }
        DbTest::TearDown();
    }

    QSqlDatabase next()
    {
        m_next = true;
        QSqlDatabase again = QSqlDatabase::cloneDatabase(MainCn, NextName);
        again.open();
        return again;
    }

    static bool exec(const QString &sql, const QSqlDatabase &on = MainCn)
    {
        QSqlQuery query(on);
        return query.exec(sql);
    }

    static bool hasTable(const QString &name) { return tableExists(MainCn, name); }

private:
    static inline const QString NextName = QStringLiteral("nextStart");
    bool m_next = false;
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
    ASSERT_TRUE(createLocalTables(MainCn, &created, &error)) << error.toStdString();
    QStringList expected = permanentNames();
    expected.insert(52, QStringLiteral("TemCardCs"));
    EXPECT_EQ(created, expected);

    for (const TableDef &def : localTables()) {
        // Unquoted names fold to lower case on PostgreSQL.
        QSqlRecord record = MainCn.record(def.name.toLower());
        // PostgreSQL has no row id: a table whose waiting rows' identities go by it has one
        // as its last column.
        if (record.indexOf(QStringLiteral("rowid")) == record.count() - 1 && isPostgres(MainCn))
            record.remove(record.count() - 1);
        ASSERT_EQ(record.count(), def.columns.size()) << def.name.toStdString();
        for (int i = 0; i < record.count(); ++i) {
            EXPECT_EQ(record.fieldName(i).toLower(), def.columns[i].name.toLower())
                << def.name.toStdString();
        }
    }
}

TEST_P(CreateTablesTest, NextStartCreatesOnlyTheWorkTableAndKeepsRows)
{
    ASSERT_TRUE(createLocalTables(MainCn));
    ASSERT_TRUE(exec("INSERT INTO ComCode (ComName) VALUES ('우리마트')"));
    ASSERT_TRUE(exec("CREATE TABLE Extra (x integer)"));
    ASSERT_TRUE(exec("DROP TABLE PanGodsCs"));

    QSqlDatabase again = next();
    QStringList created;
    ASSERT_TRUE(createLocalTables(again, &created));
    EXPECT_EQ(created, QStringList({"PanGodsCs", "TemCardCs"}));
    QSqlQuery query(again);
    ASSERT_TRUE(query.exec("SELECT ComName FROM ComCode"));
    ASSERT_TRUE(query.next());
    EXPECT_EQ(query.value(0).toString(), QStringLiteral("우리마트"));

    // The work table belongs to its connection and is there for the closing to use.
    EXPECT_TRUE(exec("INSERT INTO TemCardCs (TmcComSel, TmcComNo, TmcComName, TmcGum) "
                     "VALUES (0, 12, '비씨', 5000)",
        again));
    created.clear();
    ASSERT_TRUE(createLocalTables(again, &created));
    EXPECT_TRUE(created.isEmpty()); // a second pass on one connection keeps the work table
    ASSERT_TRUE(query.exec("SELECT COUNT(*) FROM TemCardCs"));
    ASSERT_TRUE(query.next());
    EXPECT_EQ(query.value(0).toInt(), 1);
}

TEST_P(CreateTablesTest, ExistingTableIsLeftAsItIs)
{
    ASSERT_TRUE(exec("CREATE TABLE LogOn (LogID varchar(10))"));
    ASSERT_TRUE(createLocalTables(MainCn));
    EXPECT_EQ(MainCn.record("logon").count(), 1);
}

// A database made before the catalogue gained its indexes gets them at the next start;
// an older table that lacks an indexed column keeps working without that index.
TEST_P(CreateTablesTest, NextStartAddsMissingIndexes)
{
    const auto hasIndex = [](const QSqlDatabase &db, const QString &name) {
        QSqlQuery query(db);
        query.prepare(db.driverName() == QLatin1String("QPSQL")
                ? QStringLiteral("SELECT COUNT(*) FROM pg_indexes WHERE indexname = lower(?)")
                : QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' "
                                 "AND name = ?"));
        query.addBindValue(name);
        return query.exec() && query.next() && query.value(0).toInt() == 1;
    };
    const QStringList added {"IX_PanChitChtNo", "IX_PanGodsChtNo", "IX_PanGodsGdsKey",
        "IX_PanListChtNo", "IX_PanCardChtNo"};
    ASSERT_TRUE(exec("CREATE TABLE GdsCode (GcdKey integer, GcdBarcode varchar(20))"));
    ASSERT_TRUE(createLocalTables(MainCn));
    for (const QString &name : added)
        ASSERT_TRUE(exec("DROP INDEX " + name)) << name.toStdString();
    ASSERT_TRUE(exec("INSERT INTO PanChit (PctYear, PctMon, PctDay, PctDate, PctChtNo, "
                     "PctPosNo, PctPsnKey) VALUES (2024, 3, 5, '20240305', 1, 2, 77)"));

    QSqlDatabase again = next();
    QStringList created;
    ASSERT_TRUE(createLocalTables(again, &created));
    EXPECT_EQ(created, QStringList {"TemCardCs"});
    for (const QString &name : added)
        EXPECT_TRUE(hasIndex(again, name)) << name.toStdString();
    // The older goods table: the index on its barcode column, none on the column it lacks.
    EXPECT_TRUE(hasIndex(again, "IX_GdsCodeBarcode"));
    EXPECT_FALSE(hasIndex(again, "IX_GdsCodeBoxBarcode"));
    EXPECT_EQ(again.record("gdscode").count(), 2);
    QSqlQuery query(again);
    ASSERT_TRUE(query.exec("SELECT COUNT(*) FROM PanChit WHERE PctChtNo = 1"));
    ASSERT_TRUE(query.next());
    EXPECT_EQ(query.value(0).toInt(), 1);
}

// The checkout's own table of card requests, made before it named the approval a cancel
// cancels: the next start adds the columns and keeps the request that stands.
TEST_P(CreateTablesTest, NextStartAddsTheColumnsTheCheckoutsOwnTableGained)
{
    ASSERT_TRUE(exec("CREATE TABLE VanAskCs (VakNo integer NOT NULL, VakKind integer NOT NULL, "
                     "VakCancel integer NOT NULL, VakHab numeric(19,4), VakVan integer, "
                     "VakHelper integer, VakDate varchar(8), VakTime varchar(8), "
                     "CONSTRAINT PK_VanAskCs PRIMARY KEY (VakNo))"));
    ASSERT_TRUE(exec("INSERT INTO VanAskCs (VakNo, VakKind, VakCancel, VakHab) "
                     "VALUES (4, 1, 1, -1950)"));
    QSqlDatabase again = next();
    QString error;
    ASSERT_TRUE(createLocalTables(again, nullptr, &error)) << error.toStdString();
    const QSqlRecord record = again.record(QStringLiteral("vanaskcs"));
    ASSERT_EQ(record.count(), 16);
    EXPECT_EQ(record.fieldName(10).toLower(), "vakshown");
    EXPECT_EQ(record.fieldName(13).toLower(), "vakresume");
    EXPECT_EQ(record.fieldName(15).toLower(), "vakslipno");
    QSqlQuery query(again);
    ASSERT_TRUE(query.exec("SELECT VakHab, VakOrgCmitNo, COALESCE(VakShown, 0), "
                           "COALESCE(VakWatNo, 0) FROM VanAskCs WHERE VakNo = 4"));
    ASSERT_TRUE(query.next());
    EXPECT_EQ(query.value(0).toInt(), -1950);
    EXPECT_TRUE(query.value(1).isNull());
    EXPECT_EQ(query.value(2).toInt(), 0);
    EXPECT_EQ(query.value(3).toInt(), 0);
}

TEST_P(CreateTablesTest, KeysRefuseDuplicatesAndKeysAboveTwoToTheThirtyOneRoundTrip)
{
    ASSERT_TRUE(createLocalTables(MainCn));
    ASSERT_TRUE(exec("INSERT INTO GdsCode (GcdKey, GcdNo, GcdMech) "
                     "VALUES (2403051430, 9900000001, 12345678901.2345)"));
    EXPECT_FALSE(exec("INSERT INTO GdsCode (GcdKey, GcdNo) VALUES (2403051430, 1)"));
    EXPECT_FALSE(exec("INSERT INTO GdsCode (GcdKey, GcdNo) VALUES (1, 9900000001)"));
    EXPECT_FALSE(exec("INSERT INTO GdsCode (GcdKey) VALUES (2)")); // GcdNo is not null

    // Read as the loaders read: keys and amounts exactly into Money.
    QSqlQuery query = newQuery(MainCn);
    ASSERT_TRUE(query.exec("SELECT GcdKey, GcdNo, GcdMech FROM GdsCode"));
    ASSERT_TRUE(query.next());
    const SqlRow row(query);
    EXPECT_EQ(row.money("GcdKey"), Money::fromInt(2403051430LL));
    EXPECT_EQ(row.money("GcdNo"), Money::fromInt(9900000001LL));
    EXPECT_EQ(row.money("GcdMech"), Money::fromRaw(123456789012345LL));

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
        EXPECT_FALSE(createLocalTables(MainCn, nullptr, &error));
        EXPECT_TRUE(error.startsWith(QString::fromLatin1(c.failing) + u':')) << error.toStdString();
        EXPECT_FALSE(hasTable(c.failing));
        EXPECT_FALSE(hasTable(c.next));
        EXPECT_TRUE(hasTable("ComCode"));

        ASSERT_TRUE(exec(QString::fromLatin1(c.removal)));
        if (hasTable("Blocker")) {
            ASSERT_TRUE(exec("DROP TABLE Blocker"));
        }
        ASSERT_TRUE(createLocalTables(MainCn, nullptr, &error)) << error.toStdString();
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
    ASSERT_TRUE(provisionMainDatabase(MainCn, {"2402", "2403"}, &created, &error))
        << error.toStdString();
    EXPECT_EQ(created.size(), 53 + 5 + 2 * 9);
    for (const char *name : {"BarCode", "TemChit", "TemGods", "PosSentId", "CstBankStamp",
             "PanChit2402", "TrsMast2403", "PosLogs2403", "ZemRegistry", "SleDate", "LogOn"}) {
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
    ASSERT_TRUE(provisionMainDatabase(MainCn, {"2403", "2404"}, &created));
    EXPECT_EQ(created.size(), 9);
    EXPECT_FALSE(provisionMainDatabase(MainCn, {"24-4"}, nullptr, &error));
    EXPECT_FALSE(error.isEmpty());
}

// At start-up on the local connection: 0 when all stands, 1 with the error mark when not.
TEST_P(CreateTablesTest, StartUpCreationReportsItsOutcome)
{
    ASSERT_TRUE(exec("CREATE TABLE Blocker (x integer)", PosCn));
    ASSERT_TRUE(exec("CREATE VIEW KzbCardCs AS SELECT x FROM Blocker", PosCn));
    LastErrMark.clear();
    EXPECT_EQ(DbCreateTables(), 1);
    EXPECT_EQ(LastErrMark, QStringLiteral("?"));
    EXPECT_TRUE(tempTableExists(PosCn, "TemCardCs"));
    ASSERT_TRUE(exec("DROP VIEW KzbCardCs", PosCn));
    EXPECT_EQ(DbCreateTables(), 0);
    for (const QString &name : permanentNames())
        EXPECT_TRUE(tableExists(PosCn, name)) << name.toStdString();
}

ZEM_DB_ENGINES(CreateTablesTest);

// A start leaves nothing of an earlier run in the flags and shop-wide settings it resets;
// the connections and the log-on stay as they are.
TEST(InitGlobals, ResetsTheStartUpState)
{
    ResetRunState();
    zem::resetShopSettings();
    OnOffLineSel = 1;
    LogID = QStringLiteral("kim");
    giAlreadyRunning = 1;
    for (qint32 *flag : {&giTerminateOpen, &giTemWaitOpen, &giPanListOpen, &giPanChitOpen,
             &giPanGodsOpen, &giCstGodsOpen, &giPanTimeOpen})
        *flag = 1;
    gsDbCreateTable.clear();
    Hanulshop2 = 1;
    MoneyTelAutoNot = 1;
    PosBnsMoneyPoint = Money::fromInt(100);
    PosBnsMoneyLow = Money::fromInt(500);
    PosPrnHead1 = QStringLiteral("head");
    PosCstJumDate = QStringLiteral("2026010120261231");
    PosCstPointUpCnt04 = 4;
    SldSaleSel = 9;
    SldStDate = QStringLiteral("20260101");
    SldEdDate = QStringLiteral("20260131");
    SldSaleGbn1 = 1;
    SldSaleGbn2 = 2;
    giSaleDayOn = 1;
    gsSaleDayText = QStringLiteral("2026-01-01~2026-01-31");

    InitGlobals();

    EXPECT_EQ(giAlreadyRunning, 0);
    for (qint32 flag : {giTerminateOpen, giTemWaitOpen, giPanListOpen, giPanChitOpen, giPanGodsOpen,
             giCstGodsOpen, giPanTimeOpen})
        EXPECT_EQ(flag, 0);
    EXPECT_EQ(gsDbCreateTable, QStringLiteral("#TemCardCs"));
    EXPECT_EQ(Hanulshop2, 0);
    EXPECT_EQ(MoneyTelAutoNot, 0);
    EXPECT_EQ(PosBnsMoneyPoint, Money());
    EXPECT_EQ(PosBnsMoneyLow, Money());
    EXPECT_EQ(PosPrnHead1, QString());
    EXPECT_EQ(PosCstJumDate, QString());
    EXPECT_EQ(PosCstPointUpCnt04, 0);
    EXPECT_EQ(SldSaleSel, 0);
    EXPECT_EQ(SldStDate, QString());
    EXPECT_EQ(SldEdDate, QString());
    EXPECT_EQ(SldSaleGbn1, 0);
    EXPECT_EQ(SldSaleGbn2, 0);
    EXPECT_EQ(giSaleDayOn, 0);
    EXPECT_EQ(gsSaleDayText, QString());
    EXPECT_EQ(OnOffLineSel, 1);
    EXPECT_EQ(LogID, QStringLiteral("kim"));
    ResetRunState();
}
