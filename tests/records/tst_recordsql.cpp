#include "records/recordsql.h"
#include "records/panchit.h"
#include "records/panmoney.h"
#include "records/temdata.h"

#include <QSqlDatabase>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>
#include <optional>

// A small record of a table with the prefix "Tny" and one joined look-up field.
#define TNY_RECORD_COLUMNS(X) X(Long, Year) X(Text, Name) X(Cur, Hab)
#define TNY_RECORD_JOINED(X) X(Text, PsnName)
struct TinyLoadRec
{
    TNY_RECORD_COLUMNS(ZEM_DECLARE_FIELD)
    TNY_RECORD_JOINED(ZEM_DECLARE_FIELD)
};

template<> const zem::RecordLayout<TinyLoadRec> &zem::recordLayout<TinyLoadRec>()
{
    using ZemRecord = TinyLoadRec;
    static const std::array fields {
        TNY_RECORD_COLUMNS(ZEM_DESCRIBE_COLUMN) TNY_RECORD_JOINED(ZEM_DESCRIBE_JOINED)};
    static const std::array tables {RecordTable {"Tny", "Tny"}};
    static const RecordLayout<TinyLoadRec> layout {fields, tables};
    return layout;
}

namespace {

TEST(RecordSql, MoneyParametersAreExact)
{
    const struct
    {
        qint64 raw;
        QVariant parameter;
    } cases[] = {
        {0, QVariant(qlonglong(0))},
        {-35000000, QVariant(qlonglong(-3500))},
        {12345678, QVariant(QStringLiteral("1234.5678"))},
        {-5000, QVariant(QStringLiteral("-0.5000"))},
        {999999999999990001, QVariant(QStringLiteral("99999999999999.0001"))},
    };
    for (const auto &testCase : cases)
        EXPECT_EQ(zem::moneyParameter(Money::fromRaw(testCase.raw)), testCase.parameter)
            << testCase.raw;
}

TEST(RecordSql, EmptyTextIsBoundAsTextNotNull)
{
    EXPECT_FALSE(zem::textParameter(QString()).toString().isNull());
    EXPECT_EQ(zem::textParameter(QStringLiteral("a")).toString(), "a");
}

// Every writer binds its fields here: a card-number column of any table is bound masked,
// any other text as it is (the slip store's CardNo1 to CardNo3 and CardNo likewise).
TEST(RecordSql, CardNumberColumnsAreBoundMasked)
{
    const QString full = QStringLiteral("9490941234561234");
    const QString masked = QStringLiteral("949094******1234");
    PanChitRec oldHead;
    oldHead.PctCardNo = oldHead.PctCmitNo = oldHead.PctCdComName = full;
    PanCardRec oldCard;
    oldCard.PcdCardNo = full;
    PanMoneyRec oldMoney;
    oldMoney.PmoCardNo = full;
    const auto bound = [](const auto &record, const char *word) {
        using Record = std::remove_cvref_t<decltype(record)>;
        const auto *field = zem::recordLayout<Record>().field(QLatin1String(word));
        return field ? zem::fieldParameter(record, *field).toString() : QStringLiteral("?");
    };
    EXPECT_EQ(bound(oldHead, "PctCardNo"), masked);
    EXPECT_EQ(bound(oldCard, "PcdCardNo"), masked);
    EXPECT_EQ(bound(oldMoney, "PmoCardNo"), masked);
    EXPECT_EQ(bound(oldHead, "PctCmitNo"), full);
    EXPECT_EQ(bound(oldHead, "PctCdComName"), full);
}

TEST(RecordSql, InsertNamesTheColumnsOfAKnownTableOnly)
{
    QTemporaryDir dir;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "recordsql");
        db.setDatabaseName(dir.filePath("t.db"));
        ASSERT_TRUE(db.open());
        TemDataRec record;
        record.TemYear = 2024;
        record.PsnName = "joined";
        QSqlQuery query(db);
        EXPECT_FALSE(zem::prepareInsert(query, "TemData; Drop Table TemData", record));
        EXPECT_FALSE(zem::prepareInsert(query, "PanChitCs", record));
        // The table does not exist here, so only the statement text can be checked.
        EXPECT_FALSE(zem::prepareInsert(query, "temdatacs", record));
        const QString statement = query.lastQuery();
        EXPECT_TRUE(statement.startsWith(" Insert  into TemDataCs ( TemYear, TemMon,"));
        EXPECT_TRUE(statement.contains("TemSss10 ) Values  ( ?,"));
        EXPECT_FALSE(statement.contains("PsnName"));
        EXPECT_EQ(statement.count('?'), 130);
    }
    QSqlDatabase::removeDatabase("recordsql");
}

// Columns are found by name once per result and read by position: results of one
// record type whose columns stand in other orders, cases and sets, read one after another
// through the same query, inside and outside a walk over the rows, each load the row's own.
TEST(RecordSql, LoadFindsEveryColumnOfEachResultByName)
{
    QTemporaryDir dir;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "recordload");
        db.setDatabaseName(dir.filePath("t.db"));
        ASSERT_TRUE(db.open());
        QSqlQuery setup(db);
        ASSERT_TRUE(setup.exec("Create Table T (TnyYear Integer, TnyName Text, TnyHab Numeric)"));
        ASSERT_TRUE(setup.exec("Insert Into T Values (2024, 'first ', 12.5), (2025, 'second', 3)"));
        const struct
        {
            const char *sql;
            zem::JoinedFields joined;
            bool loaded;
            qint32 year;
            const char *name;
            qint64 habRaw;
            const char *psnName;
        } cases[] = {
            {"Select TnyYear, TnyName, TnyHab, 'kim' As PsnName From T Where TnyYear=2024",
                zem::JoinedFields::Read, true, 2024, "first", 125000, "kim"},
            {"Select 'lee' As psnname, tnyhab, TNYNAME, tnyyear From T Where TnyYear=2025",
                zem::JoinedFields::Read, true, 2025, "second", 30000, "lee"},
            // The first of two columns of one name is read.
            {"Select TnyHab, TnyName, TnyYear, 'park' As PsnName, 1999 As TnyYear From T "
             "Where TnyYear=2024",
                zem::JoinedFields::Read, true, 2024, "first", 125000, "park"},
            // A joined field left alone needs no column.
            {"Select TnyName, TnyYear, TnyHab From T Where TnyYear=2025", zem::JoinedFields::Left,
                true, 2025, "second", 30000, "untouched"},
            // A missing column stops the load there: the fields before it hold the row.
            {"Select TnyYear, TnyHab From T Where TnyYear=2025", zem::JoinedFields::Read, false,
                2025, "untouched", 0, "untouched"},
            {"Select TnyYear, TnyName, TnyHab, Null As PsnName From T Where TnyYear=2024",
                zem::JoinedFields::Read, true, 2024, "first", 125000, ""},
        };
        for (const bool walked : {false, true}) {
            QSqlQuery query(db);
            query.setForwardOnly(true);
            for (const auto &testCase : cases) {
                SCOPED_TRACE(testCase.sql);
                ASSERT_TRUE(query.exec(QLatin1String(testCase.sql)));
                std::optional<zem::ResultScope> walk;
                if (walked)
                    walk.emplace(query);
                ASSERT_TRUE(query.next());
                TinyLoadRec record;
                record.Name = record.PsnName = QStringLiteral("untouched");
                EXPECT_EQ(zem::loadRecord(record, query, "Tny", testCase.joined), testCase.loaded);
                EXPECT_EQ(record.Year, testCase.year);
                EXPECT_EQ(record.Name, QLatin1String(testCase.name));
                EXPECT_EQ(record.Hab.raw(), testCase.habRaw);
                EXPECT_EQ(record.PsnName, QLatin1String(testCase.psnName));
                // A named read of the same row agrees.
                if (testCase.loaded) {
                    EXPECT_EQ(zem::SqlRow(query).number(QStringLiteral("tnyyear")), testCase.year);
                }
            }
        }
    }
    QSqlDatabase::removeDatabase("recordload");
}

} // namespace
