#pragma once

// Databases for the slip store's writer tests: the local database (SQLite, PosCn) and
// the main one (SQLite or PostgreSQL, MainCn) opened as the log-on opens them, with every
// table of each, and the slip records cleared.

#include "store/sliprecords.h"
#include "storedb.h"
#include "support/dbfixture.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariantList>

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

} // namespace slipwritetest
