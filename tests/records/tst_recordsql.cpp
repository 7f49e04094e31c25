#include "records/recordsql.h"
#include "records/panchit.h"
#include "records/panmoney.h"
#include "records/temdata.h"

#include <QSqlDatabase>
#include <QTemporaryDir>

#include <gtest/gtest.h>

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

} // namespace
