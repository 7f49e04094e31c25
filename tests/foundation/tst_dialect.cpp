#include "foundation/connections.h"
#include "foundation/dialect.h"
#include "foundation/sqlrun.h"
#include "foundation/sqlrow.h"
#include "support/dbfixture.h"

#include <QSqlError>
#include <QSqlQuery>

#include <ctime>

using zem::ColumnType;
using zemtest::DbFixture;

namespace {

// Every column type of the catalogue in one table.
void createAllTypes(const QSqlDatabase &db)
{
    const auto type = [&db](ColumnType t, int length = 0, int scale = 0) {
        return zem::columnTypeName(db, t, length, scale);
    };
    DbFixture::exec(db,
        {zem::createTableKeyword(false)
            + QStringLiteral("Kinds (K %1 PRIMARY KEY, M %2, D %3, C %4, V %5,"
                             " I %6, S %7, B %8, T %9)")
                  .arg(type(ColumnType::Decimal, 10, 0), type(ColumnType::Money),
                      type(ColumnType::Decimal, 12, 2), type(ColumnType::Char, 4),
                      type(ColumnType::VarChar, 20), type(ColumnType::Int),
                      type(ColumnType::SmallInt), type(ColumnType::Bit),
                      type(ColumnType::DateTime))});
}

} // namespace

class Dialect : public zemtest::DbTest
{
};

TEST_P(Dialect, TableProbesIgnoreLetterCaseAndTellTemporaryFromPermanent)
{
    DbFixture::exec(MainCn,
        {QStringLiteral("CREATE TABLE GdsMast (A integer)"),
            zem::createTableKeyword(true) + zem::tempTableName("#TemCardCs")
                + QStringLiteral(" (A integer)")});
    EXPECT_TRUE(zem::tableExists(MainCn, QStringLiteral("GdsMast")));
    EXPECT_TRUE(zem::tableExists(MainCn, QStringLiteral("gdsmast")));
    EXPECT_FALSE(zem::tableExists(MainCn, QStringLiteral("GdsMas")));
    EXPECT_FALSE(zem::tableExists(MainCn, QStringLiteral("TemCardCs")));
    EXPECT_TRUE(zem::tempTableExists(MainCn, QStringLiteral("#TemCardCs")));
    EXPECT_TRUE(zem::tempTableExists(MainCn, QStringLiteral("temcardcs")));
    EXPECT_FALSE(zem::tempTableExists(MainCn, QStringLiteral("GdsMast")));
    EXPECT_FALSE(zem::tableExists(MainCn, QStringLiteral("x' OR '1'='1")));
}

TEST_P(Dialect, ColumnsReadBackWithTheLoadersConversions)
{
    createAllTypes(MainCn);
    QSqlQuery insert(MainCn);
    ASSERT_TRUE(
        insert.prepare(QStringLiteral("INSERT INTO Kinds VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)")));
    for (const QVariant &value : {QVariant(9876543210LL),
             QVariant(QStringLiteral("12345678901.2345")), QVariant(QStringLiteral("-0.5")),
             QVariant(QStringLiteral("ab")), QVariant(QStringLiteral("한글 ")), QVariant(-7),
             QVariant(3), QVariant(1), QVariant(QStringLiteral("2024-01-31 23:59:59.000"))})
        insert.addBindValue(value);
    ASSERT_TRUE(insert.exec()) << insert.lastError().text().toStdString();
    DbFixture::exec(MainCn, {QStringLiteral("INSERT INTO Kinds (K) VALUES (1)")});

    QSqlQuery query = zem::newQuery(MainCn);
    ASSERT_TRUE(query.exec(QStringLiteral("SELECT * FROM Kinds ORDER BY K DESC")));
    const zem::SqlRow row(query);
    ASSERT_TRUE(query.next());
    EXPECT_EQ(row.money(QStringLiteral("K")), Money::fromInt(9876543210));
    EXPECT_EQ(row.money(QStringLiteral("M")), Money::fromRaw(123456789012345));
    EXPECT_EQ(row.money(QStringLiteral("d")), Money::fromRaw(-5000));
    EXPECT_EQ(row.text(QStringLiteral("C")), u"ab");
    EXPECT_EQ(row.text(QStringLiteral("V")), u"한글");
    EXPECT_EQ(row.number(QStringLiteral("I")), -7);
    EXPECT_EQ(row.number(QStringLiteral("S")), 3);
    EXPECT_EQ(row.number(QStringLiteral("B")), 1);
    EXPECT_EQ(row.text(QStringLiteral("T")), u"2024-01-31 23:59:59.000");
    ASSERT_TRUE(query.next());
    EXPECT_EQ(row.money(QStringLiteral("M")), Money());
    EXPECT_EQ(row.text(QStringLiteral("V")), QString());
    EXPECT_EQ(row.number(QStringLiteral("I")), 0);
    EXPECT_TRUE(row.value(QStringLiteral("B")).isNull());
}

TEST_P(Dialect, CaseInsensitiveCompareAndUpsert)
{
    DbFixture::exec(MainCn,
        {QStringLiteral("CREATE TABLE Reg (RegKey varchar(20) PRIMARY KEY,"
                        " RegVal varchar(20), RegNum integer)")});
    const QString upsert = zem::upsertSql(QStringLiteral("Reg"),
        {QStringLiteral("RegKey"), QStringLiteral("RegVal"), QStringLiteral("RegNum")},
        {QStringLiteral("RegKey")});
    for (const auto &[value, number] : {std::pair {"one", 1}, std::pair {"two", 2}}) {
        QSqlQuery query(MainCn);
        ASSERT_TRUE(query.prepare(upsert));
        query.addBindValue(QStringLiteral("PosCardTaxSelt"));
        query.addBindValue(QString::fromUtf8(value));
        query.addBindValue(number);
        ASSERT_TRUE(query.exec()) << query.lastError().text().toStdString();
    }
    QSqlQuery query(MainCn);
    ASSERT_TRUE(query.prepare(QStringLiteral("SELECT RegVal, RegNum FROM Reg WHERE ")
        + zem::equalsIgnoringCaseSql(QStringLiteral("RegKey"))));
    query.addBindValue(QStringLiteral("POSCARDTAXSELT  "));
    ASSERT_TRUE(query.exec());
    ASSERT_TRUE(query.next());
    EXPECT_EQ(query.value(0).toString(), u"two");
    EXPECT_EQ(query.value(1).toInt(), 2);
    EXPECT_FALSE(query.next());
}

TEST_P(Dialect, TellsAUniqueKeyViolationFromOtherErrors)
{
    DbFixture::exec(MainCn,
        {QStringLiteral("CREATE TABLE U (A integer PRIMARY KEY, B integer"
                        " NOT NULL, C integer UNIQUE)"),
            QStringLiteral("INSERT INTO U VALUES (1, 1, 1)")});
    struct Case
    {
        const char *sql;
        bool unique;
    };
    const Case cases[] = {{"INSERT INTO U VALUES (1, 1, 2)", true},
        {"INSERT INTO U VALUES (2, 1, 1)", true}, {"INSERT INTO U VALUES (3, NULL, 3)", false},
        {"INSERT INTO Missing VALUES (1)", false}};
    for (const Case &c : cases) {
        QSqlQuery query(MainCn);
        EXPECT_FALSE(query.exec(QString::fromUtf8(c.sql)));
        EXPECT_EQ(zem::isUniqueViolation(query.lastError()), c.unique)
            << c.sql << ": " << query.lastError().nativeErrorCode().toStdString();
    }
}

// Main's date is the shop's, in the till's time zone (Seoul), also from a PostgreSQL server
// kept in UTC, where it has yesterday's date until 09:00 in Seoul. SQLite's is the till's
// own clock.
TEST_P(Dialect, MainDateIsTheDateInTheTillsZone)
{
    // The till's zone for this test only.
    struct ZoneScope
    {
        const QByteArray before = qgetenv("TZ");
        explicit ZoneScope(const char *zone)
        {
            qputenv("TZ", zone);
            tzset();
        }
        ~ZoneScope()
        {
            if (before.isEmpty())
                qunsetenv("TZ");
            else
                qputenv("TZ", before);
            tzset();
        }
    } zone("Asia/Seoul");
    const bool postgres = GetParam() == zemtest::MainEngine::PostgreSQL;
    if (postgres) {
        QSqlQuery query(MainCn);
        ASSERT_TRUE(query.exec(QStringLiteral("Select current_database()")) && query.next());
        // The scratch database's own name (hex digits), not outside input.
        DbFixture::exec(MainCn,
            {QStringLiteral("Alter Database %1 Set TimeZone = 'UTC'")
                    .arg(query.value(0).toString())});
    }
    zem::closeConnections();
    OnOffLineSel = 1;
    ASSERT_EQ(DbConnectAll(), 0);
    const auto scalar = [](const QSqlDatabase &db, const QString &sql) {
        QSqlQuery query(db);
        return query.exec(sql) && query.next() ? query.value(0).toString() : QString();
    };
    if (postgres) {
        QSqlDatabase plain = QSqlDatabase::cloneDatabase(MainCn, QStringLiteral("PlainSession"));
        ASSERT_TRUE(plain.open());
        EXPECT_EQ(scalar(plain, QStringLiteral("Show TimeZone")), u"UTC") << "the server's";
        plain.close();
        plain = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("PlainSession"));
        EXPECT_EQ(scalar(MainCn, QStringLiteral("Show TimeZone")), u"Asia/Seoul");
    }
    // Read between two looks at the till's date, so a midnight in between shows.
    QDate before, after;
    QString today, tomorrow;
    do {
        before = QDate::currentDate();
        today = scalar(MainCn, QStringLiteral("Select ") + zem::serverDateSql(MainCn));
        tomorrow = scalar(MainCn, QStringLiteral("Select ") + zem::serverDateSql(MainCn, 1));
        after = QDate::currentDate();
    } while (before != after);
    EXPECT_EQ(today, before.toString(u"yyyyMMdd"));
    EXPECT_EQ(tomorrow, before.addDays(1).toString(u"yyyyMMdd"));
}

ZEM_DB_ENGINES(Dialect);
