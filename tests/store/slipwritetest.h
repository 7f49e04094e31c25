#pragma once

// Databases for the slip store's writer tests: the local database (SQLite, PosCn) and
// the main one (SQLite or PostgreSQL, MainCn) opened as the log-on opens them, with every
// table of each, and the slip records cleared.

#include "store/sliprecords.h"
#include "support/dbfixture.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariantList>

#include <gtest/gtest.h>

#include <memory>

namespace slipwritetest {

// Opens both databases, creates their tables and clears the slip records; false (with
// a test failure) when any of it fails.
std::unique_ptr<zemtest::DbFixture> openDatabases(
    zemtest::MainEngine engine, zemtest::Line line = zemtest::Line::Online);

// Local writers: one SQLite local and main database pair, on-line.
class LocalTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override { db.reset(); }
    std::unique_ptr<zemtest::DbFixture> db;
};

// Writers that touch the main connection: run once with each main engine.
class MainTest : public zemtest::DbTest
{
protected:
    void SetUp() override;
};

// The first column of the first row of a SELECT as a whole number; -1 when it fails.
qint32 number(const QSqlDatabase &db, const QString &sql, const QVariantList &values = {});
// The same as text, trimmed.
QString text(const QSqlDatabase &db, const QString &sql, const QVariantList &values = {});
// Runs a statement with bound values; fails the test on an error.
void exec(const QSqlDatabase &db, const QString &sql, const QVariantList &values = {});

// A slip head of that date and number, the rest empty.
ChitHead head(qint32 year, qint32 month, qint32 day, qint32 chtNo = 0);
// A line of the head's date in slot seqNo with goods key 100 + seqNo.
ChitLine line(const ChitHead &head, qint32 seqNo);

// Every column field of record set to a value of its own (seed + its place), texts short
// enough for every column.
template<class Record> void fillEveryColumn(Record &record, int seed)
{
    int place = seed;
    for (const auto &field : zem::recordLayout<Record>().fields) {
        ++place;
        if (field.joined)
            continue;
        std::visit(
            [&](auto member) {
                using Value = std::remove_cvref_t<decltype(record.*member)>;
                if constexpr (std::is_same_v<Value, QString>)
                    record.*member = QString::number(place % 100);
                else if constexpr (std::is_same_v<Value, qint32>)
                    record.*member = place;
                else
                    record.*member = Money::fromInt(place);
            },
            field.member);
    }
}

// Every column field of actual equals that of expected (named when not).
template<class Record> void expectSameColumns(const Record &actual, const Record &expected)
{
    for (const auto &field : zem::recordLayout<Record>().fields) {
        if (field.joined)
            continue;
        std::visit(
            [&](auto member) {
                EXPECT_TRUE(actual.*member == expected.*member) << "field " << field.name;
            },
            field.member);
    }
}

} // namespace slipwritetest
