/*
 * Gives tests their surroundings and puts them back: scratch databases, environment variables,
 * time zone, cashier handler, timings and a stopped server process. Most of it works by scope,
 * with the constructor saving the old state and the destructor restoring it, so scopes over the
 * same state must end in reverse order. prepareTestRun() sets the base for the whole run and hooks
 * a reset in before each test. The free functions wait for lock conflicts, compare golden files,
 * search texts for card numbers and run child programs.
 */
#include "testsupport.h"

#include "foundation/resets.h"
#include "foundation/runstate.h"
#include "foundation/text.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QThread>
#include <QUuid>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>

namespace zemtest {

std::optional<QString> pgDsn()
{
    const QString dsn = qEnvironmentVariable("ZEMPOS_PG_DSN");
    if (dsn.isEmpty())
        return std::nullopt;
    return dsn;
}

bool underCi()
{
    return qEnvironmentVariableIsSet("CI");
}

std::optional<PgServer> pgServer()
{
    const auto dsn = pgDsn();
    if (!dsn)
        return std::nullopt;
    PgServer server;
    for (const QString &part : dsn->split(u';', Qt::SkipEmptyParts)) {
        // Only the first '=' splits, so "pwd=a=b" gives the password "a=b". Parts without '=' and
        // unknown keys such as driver are passed over, and a repeated key overrides the earlier
        // one.
        const qsizetype eq = part.indexOf(u'=');
        if (eq < 0)
            continue;
        const QString key = part.left(eq).trimmed().toLower();
        const QString value = part.mid(eq + 1).trimmed();
        if (key == u"server") {
            // "db:5433" gives host "db" and port 5433; without a colon the port stays 5432.
            const qsizetype colon = value.lastIndexOf(u':');
            server.host = colon < 0 ? value : value.left(colon);
            if (colon >= 0)
                server.port = value.mid(colon + 1).toInt();
        } else if (key == u"uid") {
            server.user = value;
        } else if (key == u"pwd") {
            server.password = value;
        } else if (key == u"database") {
            server.database = value;
        }
    }
    return server;
}

// The connection is returned whether or not it opened: callers check isOpen() or lastError(). The
// caller also removes the connection name when done.
static QSqlDatabase openPg(
    const PgServer &server, const QString &database, const QString &connectionName)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connectionName);
    db.setHostName(server.host);
    db.setPort(server.port);
    db.setUserName(server.user);
    db.setPassword(server.password);
    db.setDatabaseName(database);
    db.setConnectOptions(QStringLiteral("connect_timeout=10"));
    db.open();
    return db;
}

PgScratchDatabase::PgScratchDatabase(const std::optional<PgServer> &server)
{
    if (!server)
        return;
    m_server = *server;
    // "zt_" and 16 hex digits make 19 characters that begin with a letter, a name PostgreSQL takes
    // without quotes.
    const QString name
        = QStringLiteral("zt_") + QUuid::createUuid().toString(QUuid::Id128).left(16);
    const QString admin = QStringLiteral("zem_admin_") + name;
    {
        // The inner block ends the handle and the query before removeDatabase(), which otherwise
        // warns that the connection is still in use.
        QSqlDatabase db = openPg(m_server, m_server.database, admin);
        if (db.isOpen()) {
            // m_name is set only once the database exists; isValid() and the drop in the
            // destructor rely on that.
            QSqlQuery query(db);
            // The name is ours (hex digits), never outside input.
            if (query.exec(QStringLiteral("CREATE DATABASE ") + name))
                m_name = name;
            else
                ADD_FAILURE() << query.lastError().text().toStdString();
        } else {
            ADD_FAILURE() << db.lastError().text().toStdString();
        }
    }
    QSqlDatabase::removeDatabase(admin);
}

PgScratchDatabase::~PgScratchDatabase()
{
    if (m_name.isEmpty())
        return;
    const QString admin = QStringLiteral("zem_admin_drop_") + m_name;
    {
        QSqlDatabase db = openPg(m_server, m_server.database, admin);
        QSqlQuery query(db);
        // FORCE ends sessions a test left open, which would otherwise make the server refuse the
        // drop.
        query.exec(
            QStringLiteral("DROP DATABASE IF EXISTS ") + m_name + QStringLiteral(" WITH (FORCE)"));
    }
    QSqlDatabase::removeDatabase(admin);
}

QString PgScratchDatabase::connectionText() const
{
    // The last arg() fills three places in one pass, so a password that holds "%5" is not replaced
    // in turn.
    return QStringLiteral("server=%1:%2;driver={PostgreSQL};uid=%3;pwd=%4;database=%5")
        .arg(m_server.host)
        .arg(m_server.port)
        .arg(m_server.user, m_server.password, m_name);
}

QSqlDatabase PgScratchDatabase::open(const QString &connectionName) const
{
    return openPg(m_server, m_name, connectionName);
}

namespace {

// OnTestStart comes before the fixture is constructed, so fixture constructors already see the
// reset state. The listener list owns the object appended to it.
class ModuleStateReset : public ::testing::EmptyTestEventListener
{
    void OnTestStart(const ::testing::TestInfo &) override { zem::resetModuleState(); }
};

} // namespace

void prepareTestRun()
{
    // Lives until the program ends, after the last test.
    static QTemporaryDir home;
    if (!home.isValid())
        qFatal("prepareTestRun: no temporary home folder");
    qputenv("ZEMPOS_HOME", home.path().toLocal8Bit());
    ::testing::UnitTest::GetInstance()->listeners().Append(new ModuleStateReset);
}

TempHome::TempHome()
{
    // qgetenv() gives an empty value both for a variable set to nothing and for one not set, so
    // the difference is kept separately.
    m_hadPrevious = qEnvironmentVariableIsSet("ZEMPOS_HOME");
    m_previous = qgetenv("ZEMPOS_HOME");
    qputenv("ZEMPOS_HOME", m_dir.path().toLocal8Bit());
}

TempHome::~TempHome()
{
    if (m_hadPrevious)
        qputenv("ZEMPOS_HOME", m_previous);
    else
        qunsetenv("ZEMPOS_HOME");
}

TimeZoneScope::TimeZoneScope(const QByteArray &zone)
{
    m_hadPrevious = qEnvironmentVariableIsSet("TZ");
    m_previous = qgetenv("TZ");
    if (zone.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", zone);
    // The C library keeps the zone it has read; tzset() makes it look at TZ again.
    tzset();
}

TimeZoneScope::~TimeZoneScope()
{
    if (m_hadPrevious)
        qputenv("TZ", m_previous);
    else
        qunsetenv("TZ");
    tzset();
}

CopiedZoneFile::CopiedZoneFile(const QByteArray &zone)
{
    const QString copy = m_folder.filePath(QStringLiteral("localtime"));
    // When the copy fails m_tz stays null, which TimeZoneScope would take as "unset TZ", so tests
    // check it first. The copy is deleted with this object, which must therefore outlive any scope
    // using it.
    if (QFile::copy(QStringLiteral("/usr/share/zoneinfo/") + QLatin1String(zone), copy))
        m_tz = ':' + QFile::encodeName(copy);
}

// The sign in Etc/GMT+12 is reversed: it means UTC-12. At 09:59 UTC it is 21:59 there on the day
// before, two hours from midnight; at 10:00 UTC the other zone takes over, where the next day has
// just begun.
QByteArray zoneOffTheUtcDate()
{
    // UTC+14 is a day ahead from 10:00 UTC to midnight, UTC-12 a day behind until 12:00.
    return QDateTime::currentDateTimeUtc().time().hour() >= 10 ? "Pacific/Kiritimati"
                                                               : "Etc/GMT+12";
}

CashierRecorder::CashierRecorder(QStringList *into, const QString &prefix)
{
    // The handler writes through the pointer at each message, so the list must outlive the
    // recorder.
    m_previous = zem::CashierNotifier::setHandler(
        [into, prefix](const zem::CashierMessage &message) { *into << prefix + message.text; });
}

CashierRecorder::~CashierRecorder()
{
    zem::CashierNotifier::setHandler(std::move(m_previous));
}

TimingsScope::TimingsScope(const zem::Timings &shorter)
    : m_before(zem::timings())
{
    zem::setTimingsForTest(shorter);
}

TimingsScope::~TimingsScope()
{
    zem::setTimingsForTest(m_before);
}

// The query runs on the holder's own connection, so pg_backend_pid() is the holder, and
// pg_blocking_pids(pid) names who keeps each waiting backend back. pg_locks shows the lock table
// as it is now, not as of the transaction's snapshot, so repeating the query inside the holder's
// open transaction still finds new waiters.
bool waitUntilBlockingAnother(QSqlDatabase holder, int timeoutMs)
{
    QSqlQuery query(holder);
    const QString blocked = QStringLiteral("Select count(*) From pg_locks Where Not granted "
                                           "And pg_backend_pid() = Any(pg_blocking_pids(pid))");
    if (!query.prepare(blocked))
        return false;
    const QDeadlineTimer deadline(timeoutMs);
    // One look is taken even with a timeout of 0. A query that fails counts as no waiter and is
    // tried again until the deadline.
    do {
        if (query.exec() && query.next() && query.value(0).toInt() > 0)
            return true;
        // The server has no notice for a lock wait: look again shortly.
        QThread::msleep(5);
    } while (!deadline.hasExpired());
    return false;
}

FrozenServerProcess::FrozenServerProcess(qint64 pid)
    : m_pid(pid)
{
    // A server on another machine or in a container of its own has its numbers elsewhere:
    // the same number here is some other process, which must not be stopped.
    QFile name(QStringLiteral("/proc/%1/comm").arg(pid));
    // The test for pid <= 0 matters because kill() takes 0 and negative numbers as process groups
    // or as every process it may signal. The name in comm ends with a newline, hence trimmed().
    if (pid <= 0 || !name.open(QIODevice::ReadOnly) || name.readAll().trimmed() != "postgres") {
        m_failure = QStringLiteral("the server process %1 is not on this machine").arg(pid);
    } else if (::kill(pid_t(pid), SIGSTOP) != 0) {
        const QString cause = QString::fromLocal8Bit(std::strerror(errno));
        m_failure = QStringLiteral("the server process %1 cannot be stopped from here (%2): "
                                   "run the tests as the server's user or as root")
                        .arg(pid)
                        .arg(cause);
    }
}

FrozenServerProcess::~FrozenServerProcess()
{
    // Only a process stopped here is continued; after a failed constructor the number may belong
    // to some other process.
    if (isFrozen())
        ::kill(pid_t(m_pid), SIGCONT);
}

void expectGoldenBytes(const QByteArray &bytes, const QString &path)
{
    QFile golden(path);
    const std::string name = QFileInfo(path).fileName().toStdString();
    // In update mode nothing is compared: the case passes once the file could be opened for
    // writing.
    if (qEnvironmentVariableIntValue("ZEM_UPDATE_GOLDEN") == 1) {
        ASSERT_TRUE(golden.open(QIODevice::WriteOnly)) << name;
        golden.write(bytes);
        return;
    }
    // A failed ASSERT leaves only this function, and the calling test goes on.
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly)) << name;
    EXPECT_EQ(bytes, golden.readAll()) << name << ": printed\n"
                                       << zem::fromKoreanBytes(bytes).toStdString();
}

QStringList fullCardNumbers(const QString &text)
{
    // The look-arounds demand a non-digit or an end on both sides, so a run of 20 digits gives no
    // match instead of a part of it.
    static const QRegularExpression run(QStringLiteral("(?<![0-9])[0-9]{15,19}(?![0-9])"));
    // A row's identity is 32 random hex digits: a run of decimal ones in it is no card.
    static const QRegularExpression identity(
        QStringLiteral("(?<![0-9A-Fa-f])[0-9a-f]{32}(?![0-9A-Fa-f])"));
    // The dash keeps digits on either side of a removed identity from joining into one run.
    const QString scanned = QString(text).replace(identity, QStringLiteral("-"));
    QStringList found;
    for (auto it = run.globalMatch(scanned); it.hasNext();) {
        const QString digits = it.next().captured(0);
        int sum = 0;
        // Counted from the right, every second digit is doubled, less 9 when above 9 (8 becomes
        // 16, then 7). For a 4 followed by fifteen 1s, the eight undoubled digits give 8, seven
        // doubled ones 14 and the 4 gives 8: 30 in all, divisible by 10, so it is reported. A run
        // of zeros sums to 0 and is reported too.
        for (qsizetype i = 0; i < digits.size(); ++i) {
            int d = digits.at(digits.size() - 1 - i).digitValue();
            if (i % 2 == 1 && (d *= 2) > 9)
                d -= 9;
            sum += d;
        }
        if (sum % 10 == 0)
            found << digits;
    }
    return found;
}

QStringList allTableTexts(const QSqlDatabase &db)
{
    QStringList texts;
    for (const QString &table : db.tables()) {
        QSqlQuery query(db);
        // EXPECT rather than ASSERT: an unreadable table fails the test, but the remaining tables
        // are still read.
        EXPECT_TRUE(query.exec(QStringLiteral("Select * From ") + table))
            << table.toStdString() << ": " << query.lastError().text().toStdString();
        while (query.next()) {
            for (int i = 0; i < query.record().count(); ++i)
                texts << table + u'.' + query.record().fieldName(i) + u'='
                        + query.value(i).toString();
        }
    }
    return texts;
}

QProcessEnvironment childEnvironment(const QString &mainText, const QString &localText,
    const QList<std::pair<QString, QString>> &extra)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("ZEM_CHILD_MAIN"), mainText);
    environment.insert(QStringLiteral("ZEM_CHILD_LOCAL"), localText);
    // The extras go in last, so they can override both an inherited variable and the two texts
    // above.
    for (const auto &[name, value] : extra)
        environment.insert(name, value);
    return environment;
}

void runChildUntilItKillsItself(const char *program, const QString &mainText,
    const QString &localText, const QList<std::pair<QString, QString>> &extra, QByteArray *said)
{
    QProcess child;
    child.setProcessEnvironment(childEnvironment(mainText, localText, extra));
    child.start(QString::fromLocal8Bit(program));
    ASSERT_TRUE(child.waitForStarted());
    ASSERT_TRUE(child.waitForFinished(60000));
    // QProcess reports death by a signal as CrashExit, so a child that exits by itself fails here,
    // whatever its exit code. The output is drained into the message only on failure; otherwise it
    // is still there for said.
    ASSERT_EQ(child.exitStatus(), QProcess::CrashExit)
        << child.readAllStandardError().toStdString() << child.readAllStandardOutput().toStdString();
    if (said)
        *said = child.readAllStandardOutput();
}

} // namespace zemtest

void zemtest::setBusinessDay(qint32 year, qint32 month, qint32 day, const QString &time)
{
    giPanYear = year;
    giPanMon = month;
    giPanDay = day;
    // 2024, 3, 5 gives "20240305": the zeros keep the text at eight digits.
    gsPanDay = QString::asprintf("%04d%02d%02d", year, month, day);
    gsPanTimeNo = time;
}
