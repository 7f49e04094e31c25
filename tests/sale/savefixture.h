#pragma once

// Databases and a sale in progress for the tests of saving and storing slips: the local
// database (SQLite) with the main one on SQLite or PostgreSQL, or off-line (the main
// connection on the local database), with every table, a business day and a cashier.

#include "foundation/money.h"
#include "support/dbfixture.h"
#include "support/testsupport.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariantList>

#include <gtest/gtest.h>

#include <memory>
#include <string>

struct ChitHead;
struct TemDataRec;

namespace savetest {

enum class Setup { SqliteMain, PostgresMain, Offline };

// Opens both connections as the setup says (PostgreSQL: on the server given, else that of
// ZEMPOS_PG_DSN), creates their tables and sets the run state: business day 2024-01-15
// 10:15:00, POS 3, cashier key 77. Null (and a failed test) when any of it fails.
std::unique_ptr<zemtest::DbFixture> openSetup(
    Setup setup, const std::optional<zemtest::PgServer> &server = std::nullopt);

// Every test of a suite once per setup: TEST_P with `db` ready, SAVE_SETUPS(Suite) once.
class SaveTest : public ::testing::TestWithParam<Setup>
{
protected:
    void SetUp() override;
    void TearDown() override;
    bool online() const { return GetParam() != Setup::Offline; }
    std::unique_ptr<zemtest::DbFixture> db;
};

std::string setupName(const ::testing::TestParamInfo<Setup> &info);

// The sale in progress: goods in the given goodsSlots (key 1000 + slot, one of each at
// price + slot won), the total in gcPanHab. Other goodsSlots empty.
void fillSale(std::initializer_list<qint32> goodsSlots, qint64 price = 1000);
// The sale slip gPanChitCs / gPanGodsCs built from the slots, paid in cash.
void buildFromSlots();
// fillSale, then buildFromSlots.
void buildSale(std::initializer_list<qint32> goodsSlots, qint64 price = 1000);

// The head dated on the business day 2024-01-15, with that number.
void dateHead(ChitHead &head, qint32 chtNo);
void dateClosing(TemDataRec &closing);

// First column of the first row as a whole number (-1 on failure) or as trimmed text.
qint32 number(const QSqlDatabase &db, const QString &sql, const QVariantList &values = {});
QString text(const QSqlDatabase &db, const QString &sql, const QVariantList &values = {});
Money money(const QSqlDatabase &db, const QString &sql, const QVariantList &values = {});
// Runs a statement; fails the test on an error.
void exec(const QSqlDatabase &db, const QString &sql, const QVariantList &values = {});

// The main database refuses the commit of any transaction that wrote an older-format slip
// head (a deferred constraint), as a main database that takes the rows and then fails at
// the commit; lifted by dropMainSaleFault.
void holdMainSaleFault();
void dropMainSaleFault();
// The main database refuses the older-format slip head itself, at its insert or rewrite.
void refuseMainSaleRows();

using zemtest::won;

} // namespace savetest

#define SAVE_SETUPS(Suite)                                                                         \
    INSTANTIATE_TEST_SUITE_P(Setups, Suite,                                                        \
        ::testing::Values(                                                                         \
            savetest::Setup::SqliteMain, savetest::Setup::PostgresMain, savetest::Setup::Offline), \
        savetest::setupName)
