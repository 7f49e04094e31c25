#include "slipwritetest.h"

#include "foundation/connections.h"
#include "foundation/runstate.h"
#include "schema/createtables.h"

#include <QSqlError>
#include <QSqlQuery>

namespace slipwritetest {

namespace {

void clearRecords()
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
}

bool createTables(zemtest::Line line)
{
    QString error;
    const bool local = zem::createLocalTables(PosCn, nullptr, &error);
    EXPECT_TRUE(local) << error.toStdString();
    if (!local || line == zemtest::Line::Offline)
        return local;
    const bool main = zem::provisionMainDatabase(MainCn, {"2401"}, nullptr, &error);
    EXPECT_TRUE(main) << error.toStdString();
    return main;
}

QSqlQuery select(const QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    QSqlQuery query(db);
    query.setNumericalPrecisionPolicy(QSql::HighPrecision);
    bool ok = query.prepare(sql);
    for (const QVariant &value : values)
        query.addBindValue(value);
    ok = ok && query.exec() && query.next();
    EXPECT_TRUE(ok) << sql.toStdString() << ": " << query.lastError().text().toStdString();
    return query;
}

} // namespace

std::unique_ptr<zemtest::DbFixture> openDatabases(zemtest::MainEngine engine, zemtest::Line line)
{
    auto db = std::make_unique<zemtest::DbFixture>(engine, line);
    EXPECT_TRUE(db->isReady());
    if (!db->isReady() || !createTables(line))
        return nullptr;
    clearRecords();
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
    return query.isValid() ? query.value(0).toInt() : -1;
}

QString text(const QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    QSqlQuery query = select(db, sql, values);
    return query.isValid() ? query.value(0).toString().trimmed() : QString();
}

void exec(const QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    QSqlQuery query(db);
    bool ok = query.prepare(sql);
    for (const QVariant &value : values)
        query.addBindValue(value);
    ok = ok && query.exec();
    ASSERT_TRUE(ok) << sql.toStdString() << ": " << query.lastError().text().toStdString();
}

ChitHead head(qint32 year, qint32 month, qint32 day, qint32 chtNo)
{
    ChitHead slip;
    slip.Year = year;
    slip.Mon = month;
    slip.Day = day;
    slip.Date = QString::asprintf("%04d%02d%02d", year, month, day);
    slip.ChtNo = chtNo;
    return slip;
}

ChitLine line(const ChitHead &head, qint32 seqNo)
{
    ChitLine slot;
    slot.Year = head.Year;
    slot.Mon = head.Mon;
    slot.Day = head.Day;
    slot.Date = head.Date;
    slot.SeqNo = seqNo;
    slot.GdsKey = Money::fromInt(100 + seqNo);
    slot.GdsName = QStringLiteral("상품%1").arg(seqNo);
    return slot;
}

} // namespace slipwritetest
