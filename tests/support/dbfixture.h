#pragma once

#include "support/testsupport.h"

#include <QSqlQuery>
#include <QString>
#include <QVariantList>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace zemtest {

enum class MainEngine { SQLite, PostgreSQL };
enum class Line { Online, Offline };

// A fresh home folder with the local SQLite database opened as PosCn and the main
// database (a SQLite file, or a PostgreSQL scratch database, on the server given or that of
// ZEMPOS_PG_DSN) as MainCn, through DbConnectAll as the log-on does it. Closes both and
// restores the run state at the end.
class DbFixture
{
public:
    explicit DbFixture(MainEngine engine = MainEngine::SQLite, Line line = Line::Online,
        const std::optional<PgServer> &server = std::nullopt);
    ~DbFixture();
    DbFixture(const DbFixture &) = delete;
    DbFixture &operator=(const DbFixture &) = delete;

    // Both connections open as asked.
    bool isReady() const { return m_ready; }
    MainEngine engine() const { return m_engine; }
    const TempHome &home() const { return m_home; }
    // Connection texts of the two databases (as in gsSetMainDB and gsSetPosDB).
    const QString &mainText() const { return m_mainText; }
    const QString &localText() const { return m_localText; }
    // Runs statements on a connection; fails the test on the first error.
    static void exec(const QSqlDatabase &db, const QStringList &statements);

private:
    TempHome m_home;
    std::unique_ptr<PgScratchDatabase> m_scratch;
    MainEngine m_engine;
    QString m_mainText;
    QString m_localText;
    bool m_ready = false;
};

// A test run once per main engine: TEST_P(Suite, Name) with `db` ready in the body, and
// ZEM_DB_ENGINES(Suite) once. The PostgreSQL run needs ZEMPOS_PG_DSN (see ZEM_REQUIRE_PG).
class DbTest : public ::testing::TestWithParam<MainEngine>
{
protected:
    void SetUp() override;
    void TearDown() override;
    // On-line by default; a suite that wants off-line overrides this.
    virtual Line line() const { return Line::Online; }
    std::unique_ptr<DbFixture> db;
};

// Another program holding the main database (SQLite: its write lock) or a table of it
// (PostgreSQL: LOCK TABLE ... IN ACCESS EXCLUSIVE MODE) in an open transaction, through a
// connection of its own, until release() or its end.
class MainLockHolder
{
public:
    explicit MainLockHolder(const QString &table = QStringLiteral("PosLogs"));
    ~MainLockHolder();
    MainLockHolder(const MainLockHolder &) = delete;
    MainLockHolder &operator=(const MainLockHolder &) = delete;

    bool isHeld() const { return m_held; }
    void release();

private:
    QString m_name;
    bool m_held = false;
};

// Runs sql with values bound, numbers read exactly; fails the test on an error.
QSqlQuery runSql(const QSqlDatabase &db, const QString &sql, const QVariantList &values = {});

// The sessions opened from now on to db's PostgreSQL database start in UTC, as on a server
// kept in UTC (SQLite: nothing).
void keepServerInUtc(const QSqlDatabase &db);

// Makes a commit on db refusable, on either engine: after this, breakCommit(db) inside an open
// transaction leaves a deferred foreign key broken (a row of FaultChild without its parent),
// which the commit refuses. A trigger may insert into FaultChild (Id 1) to the same end.
void armCommitRefusal(const QSqlDatabase &db);
void breakCommit(const QSqlDatabase &db);

// Only the owner may read or write the file.
bool isPrivateFile(const QString &path);

std::string engineName(const ::testing::TestParamInfo<MainEngine> &info);

} // namespace zemtest

#define ZEM_DB_ENGINES(Suite)                                                                      \
    INSTANTIATE_TEST_SUITE_P(Engines, Suite,                                                       \
        ::testing::Values(zemtest::MainEngine::SQLite, zemtest::MainEngine::PostgreSQL),           \
        zemtest::engineName)
