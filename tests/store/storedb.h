#pragma once

// A fresh database with every local table and the shared held-slip copy, opened as
// both PosCn and MainCn, on SQLite or PostgreSQL, so the slip store's SQL runs on
// both engines. Slip rows are written through the records' own insert binding.

#include "records/recordsql.h"
#include "store/sliprecords.h"
#include "support/dbfixture.h"

#include <QSqlDatabase>
#include <QVariantList>

#include <gtest/gtest.h>

#include <memory>

class StoreDbTest : public ::testing::TestWithParam<zemtest::MainEngine>
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs one statement with bound values; fails the test on an error.
    void exec(const QString &statement, const QVariantList &values = {});
    template<class Record>
    void insert(
        const QString &table, const Record &record, const QList<zem::ExtraColumn> &extra = {})
    {
        QSqlQuery query(db);
        ASSERT_TRUE(zem::prepareInsert(query, table, record, extra)) << table.toStdString();
        ASSERT_TRUE(query.exec()) << table.toStdString() << ": "
                                  << query.lastError().text().toStdString();
    }
    qint32 rowCount(const QString &table);

    // Master rows that the head readers join in.
    void insertStaff(qint32 key, qint32 number, const QString &name);
    void insertCustomer(qint32 key, qint32 number, const QString &name);
    void insertPartner(qint32 key, qint32 number, const QString &name);

    QSqlDatabase db;

private:
    zemtest::TempHome m_home;
    std::unique_ptr<zemtest::PgScratchDatabase> m_scratch;
};

// Empties every slip record of the store, heads and line slots.
void clearSlipRecords();

// A head or line of that date and number, all else empty.
ChitHead slipHead(qint32 year, qint32 month, qint32 day, qint32 chtNo);
ChitLine slipLine(const ChitHead &head, qint32 seqNo, qint32 amount);

// Every column (not the lookups) set to a value of its own, derived from its place in the record,
// within the widths of the tables' columns; card numbers as they are kept, masked.
template<class Record> void fillColumns(Record &record)
{
    int place = 0;
    for (const auto &field : zem::recordLayout<Record>().fields) {
        ++place;
        if (field.joined)
            continue;
        std::visit(
            [&](auto member) {
                using Value = std::remove_cvref_t<decltype(record.*member)>;
                if constexpr (std::is_same_v<Value, QString>)
                    record.*member = zem::keptFieldText(field.name, QString::number(place % 100));
                else if constexpr (std::is_same_v<Value, qint32>)
                    record.*member = place;
                else
                    record.*member = Money::fromInt(place);
            },
            field.member);
    }
}

// Compares every field, naming the first that differs.
template<class Record> void expectSameFields(const Record &actual, const Record &expected)
{
    for (const auto &field : zem::recordLayout<Record>().fields) {
        std::visit(
            [&](auto member) {
                EXPECT_TRUE(actual.*member == expected.*member) << "field " << field.name;
            },
            field.member);
    }
}
