#pragma once

#include "foundation/money.h"
#include "foundation/notifier.h"
#include "foundation/timings.h"

#include <QProcessEnvironment>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <utility>

namespace zemtest {

// Whole won, as the tests write amounts.
inline Money won(qint64 units)
{
    return Money::fromInt(units);
}

// The throw-away PostgreSQL server of ./test.sh, as the five-part connection
// text "server=host:port;driver={PostgreSQL};uid=...;pwd=...;database=...".
std::optional<QString> pgDsn();

// Whether the suite runs under CI: CI is set in the environment, whatever its value.
bool underCi();

struct PgServer
{
    QString host;
    int port = 5432;
    QString user;
    QString password;
    QString database;
};
std::optional<PgServer> pgServer();

// A database of its own for one test on the throw-away server (or the one given), dropped
// at the end.
class PgScratchDatabase
{
public:
    explicit PgScratchDatabase(const std::optional<PgServer> &server = pgServer());
    ~PgScratchDatabase();
    bool isValid() const { return !m_name.isEmpty(); }
    const QString &name() const { return m_name; }
    // The five-part connection text of the scratch database.
    QString connectionText() const;
    // Opens a QPSQL connection under the given connection name.
    QSqlDatabase open(const QString &connectionName) const;

private:
    PgServer m_server;
    QString m_name;
};

// What every test program does before its tests: ZEMPOS_HOME in a folder of its own for
// the whole run, so no test reads or writes the real home, and the module state put back
// before each test (zem::resetModuleState), so no test sees what the one before it left.
void prepareTestRun();

// A fresh folder used as ZEMPOS_HOME for the length of one test.
class TempHome
{
public:
    TempHome();
    ~TempHome();
    QString path() const { return m_dir.path(); }
    QString file(const QString &name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
    QByteArray m_previous;
    bool m_hadPrevious = false;
};

// While it lives this process's clock runs in the zone that TZ names (a null zone: TZ unset),
// as a till's whose TZ says so: the C library's local time and Qt's zone name follow it.
class TimeZoneScope
{
public:
    explicit TimeZoneScope(const QByteArray &zone);
    ~TimeZoneScope();
    TimeZoneScope(const TimeZoneScope &) = delete;
    TimeZoneScope &operator=(const TimeZoneScope &) = delete;

private:
    QByteArray m_previous;
    bool m_hadPrevious = false;
};

// A copy of a zone's file in a folder of its own, for the TZ of a till whose zone is only the
// content of a localtime file (as containers mount it): the C library reads the file, Qt's
// zone name is the file's path.
class CopiedZoneFile
{
public:
    explicit CopiedZoneFile(const QByteArray &zone);
    // ":" and the copy's path; null when the zone's file could not be copied.
    const QByteArray &tz() const { return m_tz; }

private:
    QTemporaryDir m_folder;
    QByteArray m_tz;
};

// A zone whose date is not UTC's now, and whose midnight is two hours away at least: a till
// whose clock runs in UTC dates another day than a shop in it.
QByteArray zoneOffTheUtcDate();

// While it lives, the warnings logged are kept in caught(); the handler before it is back
// afterwards.
class Warnings
{
public:
    Warnings() { m_previous = qInstallMessageHandler(&Warnings::catchOne); }
    ~Warnings()
    {
        qInstallMessageHandler(m_previous);
        caught().clear();
    }
    Warnings(const Warnings &) = delete;
    Warnings &operator=(const Warnings &) = delete;

    static QStringList &caught()
    {
        static QStringList lines;
        return lines;
    }

private:
    static void catchOne(QtMsgType type, const QMessageLogContext &, const QString &text)
    {
        if (type == QtWarningMsg)
            caught() << text;
    }

    QtMessageHandler m_previous = nullptr;
};

// While it lives, the texts told to the cashier are appended to a list, after a prefix;
// the handler before it is back afterwards.
class CashierRecorder
{
public:
    explicit CashierRecorder(QStringList *into, const QString &prefix = QString());
    ~CashierRecorder();
    CashierRecorder(const CashierRecorder &) = delete;
    CashierRecorder &operator=(const CashierRecorder &) = delete;

private:
    zem::CashierNotifier::Handler m_previous;
};

// While it lives, the till waits as long as `shorter` says (milliseconds), so that a test
// of a time-out, a poll or the heartbeat does not wait whole seconds; the intervals before
// it are back afterwards (and the till's own before every test anyway).
class TimingsScope
{
public:
    explicit TimingsScope(const zem::Timings &shorter);
    ~TimingsScope();
    TimingsScope(const TimingsScope &) = delete;
    TimingsScope &operator=(const TimingsScope &) = delete;

private:
    zem::Timings m_before;
};

// A card request's wait in the cases that run into it: a moment, not whole seconds.
inline constexpr qint32 ShortCardWaitMs = 300;

// On PostgreSQL: true as soon as some other backend waits for a lock that the connection
// `holder` holds (a row it wrote and has not committed), looked for every few milliseconds
// on `holder` itself; false when none did within `timeoutMs`.
bool waitUntilBlockingAnother(QSqlDatabase holder, int timeoutMs = 20000);

// Freezes one PostgreSQL server process (pg_backend_pid of a connection) as SIGSTOP does
// to a whole server, TCP still acknowledging, and thaws it again when it goes.
class FrozenServerProcess
{
public:
    explicit FrozenServerProcess(qint64 pid);
    ~FrozenServerProcess();
    FrozenServerProcess(const FrozenServerProcess &) = delete;
    FrozenServerProcess &operator=(const FrozenServerProcess &) = delete;

    bool isFrozen() const { return m_failure.isEmpty(); }
    // Why it is not frozen; empty when it is.
    QString failure() const { return m_failure; }

private:
    qint64 m_pid;
    QString m_failure;
};

// Sets the business day (giPanYear, giPanMon, giPanDay, gsPanDay) and the time
// gsPanTimeNo ("hhmmss") as the log-on would.
void setBusinessDay(qint32 year, qint32 month, qint32 day, const QString &time);

// Compares bytes that leave the program with the golden file at `path`; with
// ZEM_UPDATE_GOLDEN=1 the file is written from them instead (check it by eye).
void expectGoldenBytes(const QByteArray &bytes, const QString &path);

// Digit runs as long as a card number (15 to 19) that pass the card check digit: what a
// full card number left anywhere would look like.
QStringList fullCardNumbers(const QString &text);

// Every value of every table of the database as "table.column=value"; a table that cannot
// be read fails the test, so that nothing hides there.
QStringList allTableTexts(const QSqlDatabase &db);

// The environment of a child program on the two databases (their connection texts in
// ZEM_CHILD_MAIN and ZEM_CHILD_LOCAL), with the extra variables.
QProcessEnvironment childEnvironment(const QString &mainText, const QString &localText,
    const QList<std::pair<QString, QString>> &extra = {});

// Runs a child program on the two databases (their connection texts in ZEM_CHILD_MAIN and
// ZEM_CHILD_LOCAL, with the extra environment) until it kills itself, as a crash child does
// at the point it is told; its standard output goes to said. Fails the test when it does not
// start, does not end within a minute or ends otherwise.
void runChildUntilItKillsItself(const char *program, const QString &mainText,
    const QString &localText, const QList<std::pair<QString, QString>> &extra = {},
    QByteArray *said = nullptr);

} // namespace zemtest

// Skips a case for want of something the machine should have (a server, a tool, a
// translation, a right) on a developer's quick run. Under CI (CI set, whatever its value)
// the machine is meant to have everything, so the same want fails the case instead. A case
// written for one engine or one line only is no such want: it skips with GTEST_SKIP.
#define ZEM_SKIP_OR_FAIL_IN_CI(reason)                                                             \
    do {                                                                                           \
        if (zemtest::underCi())                                                                    \
            FAIL() << (reason) << " (CI is set: this machine must have it)";                       \
        GTEST_SKIP() << (reason);                                                                  \
    } while (false)

// A test that needs PostgreSQL (ZEMPOS_PG_DSN).
#define ZEM_REQUIRE_PG()                                                                           \
    do {                                                                                           \
        if (!zemtest::pgDsn())                                                                     \
            ZEM_SKIP_OR_FAIL_IN_CI("ZEMPOS_PG_DSN is not set: no PostgreSQL server");              \
    } while (false)
