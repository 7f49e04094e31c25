#include "foundation/connections.h"
#include "foundation/dialect.h"
#include "foundation/shopzone.h"
#include "foundation/sqlrow.h"
#include "foundation/sqlrun.h"
#include "schema/createtables.h"
#include "support/dbfixture.h"

#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimeZone>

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

// Main's date is the shop's, in the shop's zone, whatever the till's (TZ misspelt, so its
// clock runs in UTC) and the server's (UTC): on PostgreSQL the session takes the shop's zone,
// on SQLite the till's clock is read in it.
TEST_P(Dialect, MainDateIsTheShopsWhateverTheTillsZone)
{
    const QByteArray shopZone = zemtest::zoneOffTheUtcDate();
    const zemtest::TimeZoneScope tillZone("Asia/Seoull");
    QString error;
    ASSERT_TRUE(zem::createTable(MainCn, *zem::findTable(QStringLiteral("ZemRegistry")), &error))
        << error.toStdString();
    QSqlQuery insert(MainCn);
    insert.prepare(QStringLiteral("Insert Into ZemRegistry (RegKey, RegChar) Values (?, ?)"));
    insert.addBindValue(zem::ShopTimeZoneKey);
    insert.addBindValue(QString::fromLatin1(shopZone));
    ASSERT_TRUE(insert.exec());
    zemtest::keepServerInUtc(MainCn);
    zem::closeConnections();
    OnOffLineSel = 1;
    ASSERT_EQ(DbConnectAll(), 0);
    const auto scalar = [](const QSqlDatabase &db, const QString &sql) {
        QSqlQuery query(db);
        return query.exec(sql) && query.next() ? query.value(0).toString() : QString();
    };
    if (GetParam() == zemtest::MainEngine::PostgreSQL) {
        QSqlDatabase plain = QSqlDatabase::cloneDatabase(MainCn, QStringLiteral("PlainSession"));
        ASSERT_TRUE(plain.open());
        EXPECT_EQ(scalar(plain, QStringLiteral("Show TimeZone")), u"UTC") << "the server's";
        plain.close();
        plain = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("PlainSession"));
        EXPECT_EQ(scalar(MainCn, QStringLiteral("Show TimeZone")), QLatin1String(shopZone));
    }
    const QDate shopDate = QDateTime::currentDateTimeUtc().toTimeZone(QTimeZone(shopZone)).date();
    ASSERT_NE(shopDate, QDateTime::currentDateTimeUtc().date()) << "the till's date";
    EXPECT_EQ(scalar(MainCn, QStringLiteral("Select ") + zem::serverDateSql(MainCn)),
        shopDate.toString(u"yyyyMMdd"));
    EXPECT_EQ(scalar(MainCn, QStringLiteral("Select ") + zem::serverDateSql(MainCn, 1)),
        shopDate.addDays(1).toString(u"yyyyMMdd"));
}

ZEM_DB_ENGINES(Dialect);
