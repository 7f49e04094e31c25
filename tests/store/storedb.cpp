/*
 * Gives each store test one new database that serves as both the local and the main connection, on
 * SQLite or PostgreSQL. SetUp builds it and points PosCn and MainCn at it, and TearDown releases
 * everything in reverse. The other functions add master rows, count rows and build slips for the
 * tests.
 */
#include "storedb.h"

#include "foundation/connections.h"
#include "foundation/runstate.h"
#include "schema/createtables.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {
// Every test uses this one name, so TearDown has to remove the connection before the next SetUp
// adds it again.
const QString connectionName = QStringLiteral("store_test");
}

void StoreDbTest::SetUp()
{
    ResetRunState();
    if (GetParam() == zemtest::MainEngine::PostgreSQL) {
        ZEM_REQUIRE_PG();
        m_scratch = std::make_unique<zemtest::PgScratchDatabase>();
        ASSERT_TRUE(m_scratch->isValid());
        db = m_scratch->open(connectionName);
    } else {
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
        db.setDatabaseName(m_home.file("local.db"));
        db.open();
    }
    ASSERT_TRUE(db.isOpen()) << db.lastError().text().toStdString();
    QString error;
    ASSERT_TRUE(zem::createLocalTables(db, nullptr, &error)) << error.toStdString();
    // One database plays both parts, so the tables that only the main one has are added to the
    // local set.
    ASSERT_TRUE(zem::createMissingTables(db, zem::mainOnlyTables(), nullptr, &error))
        << error.toStdString();
    PosCn = db;
    MainCn = db;
    OnOffLineSel = 1;
    clearSlipRecords();
}

void StoreDbTest::TearDown()
{
    // QSqlDatabase objects share one connection. All three copies must be let go before
    // removeDatabase, or Qt warns that the connection is still in use; the scratch database goes
    // only after that.
    PosCn = QSqlDatabase();
    MainCn = QSqlDatabase();
    db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(connectionName);
    m_scratch.reset();
    ResetRunState();
}

void StoreDbTest::exec(const QString &statement, const QVariantList &values)
{
    QSqlQuery query(db);
    bool ok = false;
    if (values.isEmpty()) {
        ok = query.exec(statement); // PostgreSQL cannot prepare a DROP
    } else if (query.prepare(statement)) {
        for (const QVariant &value : values)
            query.addBindValue(value);
        ok = query.exec();
    }
    ASSERT_TRUE(ok) << statement.toStdString() << ": " << query.lastError().text().toStdString();
}

qint32 StoreDbTest::rowCount(const QString &table)
{
    QSqlQuery query(db);
    // A table name cannot be bound as a value, so it is joined into the text. -1 tells a failed
    // query from an empty table, which gives 0.
    if (!query.exec("Select count(*) From " + table) || !query.next())
        return -1;
    return query.value(0).toInt();
}

void StoreDbTest::insertStaff(qint32 key, qint32 number, const QString &name)
{
    exec("Insert into PsnCode (PcdKey, PcdNo, PcdName) Values (?, ?, ?)", {key, number, name});
}

void StoreDbTest::insertCustomer(qint32 key, qint32 number, const QString &name)
{
    exec("Insert into CstCode (CcdKey, CcdNo, CcdName, CcdJuso, CcdTel, CcdHp, CcdEMail) "
         "Values (?, ?, ?, ?, ?, ?, ?)",
        {key, number, name, name + " juso", "02-1234", "010-5678", name + " corp"});
}

void StoreDbTest::insertPartner(qint32 key, qint32 number, const QString &name)
{
    exec("Insert into TrsCode (TcdKey, TcdNo, TcdName) Values (?, ?, ?)", {key, number, name});
}

void clearSlipRecords()
{
    PanChitCsClear();
    PanGodsCsClear();
    WatChitCsClear();
    WatGodsCsClear();
    BdlChitCsClear();
    BdlGodsCsClear();
    PrtChitCsClear();
    PrtGodsCsClear();
    PanMoneyCsClear();
    TemDepsCsClear();
    TemDataCsClear();
    gTemDataCsWork = {};
}

ChitHead slipHead(qint32 year, qint32 month, qint32 day, qint32 chtNo)
{
    ChitHead head;
    head.Year = year;
    head.Mon = month;
    head.Day = day;
    // Padded to eight digits: 2024, 1, 5 gives 20240105.
    head.Date = QString::asprintf("%04d%02d%02d", year, month, day);
    head.ChtNo = chtNo;
    return head;
}

ChitLine slipLine(const ChitHead &head, qint32 seqNo, qint32 amount)
{
    ChitLine line;
    zem::stampLine(line, head, seqNo);
    // Each slot gets its own goods key, slot 3 for example 103, so mixed-up lines can be told
    // apart.
    line.GdsKey = Money::fromInt(100 + seqNo);
    line.Hab = Money::fromInt(amount);
    return line;
}
