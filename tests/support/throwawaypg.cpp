/*
 * Sets up a private PostgreSQL server for a test, runs it on a loopback port and stops it again.
 * The constructor goes as far as it can: it finds the tools, prepares the folder, runs initdb and
 * starts the server, and returns early at the first obstacle. What the machine lacks goes into
 * m_missing and a step that went wrong into m_failure, so callers ask for the state afterwards
 * instead of catching an exception. Each call of a PostgreSQL tool passes through run(), which
 * also switches the user when the test runs as root. Data, log and Unix socket share the one
 * temporary folder.
 */
#include "support/throwawaypg.h"

#include "support/loopbackport.h"

#include <QCollator>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <algorithm>

#include <pwd.h>
#include <unistd.h>

namespace zemtest {

namespace {

// The folder of initdb and pg_ctl: on PATH, else the newest of the Debian layout.
QString serverBinaries()
{
    const QString onPath = QStandardPaths::findExecutable(QStringLiteral("pg_ctl"));
    if (!onPath.isEmpty() && !QStandardPaths::findExecutable(QStringLiteral("initdb")).isEmpty())
        return QFileInfo(onPath).absolutePath();
    QStringList versions = QDir(QStringLiteral("/usr/lib/postgresql"))
                               .entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // Numeric mode compares runs of digits as numbers, so "16" sorts ahead of "9"; plain text
    // order would take "9" for the newest.
    QCollator numeric;
    numeric.setNumericMode(true);
    std::sort(versions.begin(), versions.end(),
        [&numeric](const QString &a, const QString &b) { return numeric.compare(a, b) > 0; });
    for (const QString &version : versions) {
        // A version's folder may hold only part of the tools, so both are checked before it is
        // chosen, and the next older version is tried otherwise.
        const QString bin = QStringLiteral("/usr/lib/postgresql/%1/bin").arg(version);
        if (QFile::exists(bin + QStringLiteral("/pg_ctl"))
            && QFile::exists(bin + QStringLiteral("/initdb")))
            return bin;
    }
    return {};
}

quint16 freeLoopbackPort()
{
    // The port is read while the socket is still open. Closing it frees the port for the server,
    // but another process may take it in between, which is why start() makes more than one
    // attempt.
    const int socket = bindLoopback(0, false);
    const quint16 port = boundPort(socket);
    if (socket >= 0)
        ::close(socket);
    return port;
}

} // namespace

ThrowAwayPgServer::ThrowAwayPgServer()
    : m_dir(QDir::tempPath() + QStringLiteral("/zem-pg-XXXXXX"))
    , m_bin(serverBinaries())
{
    if (m_bin.isEmpty()) {
        m_missing = QStringLiteral("no initdb and pg_ctl on this machine");
        return;
    }
    if (!m_dir.isValid()) {
        m_failure = QStringLiteral("no temporary folder for the server");
        return;
    }
    // The server refuses to run as root: it runs as the user made for it.
    if (::geteuid() == 0) {
        const passwd *postgres = ::getpwnam("postgres");
        if (!postgres || QStandardPaths::findExecutable(QStringLiteral("runuser")).isEmpty()) {
            m_missing = QStringLiteral("run as root, without a postgres user or runuser");
            return;
        }
        // QTemporaryDir gives access to its owner alone, so postgres must own the folder before
        // initdb can create "data" in it.
        if (::chown(QFile::encodeName(m_dir.path()).constData(), postgres->pw_uid,
                postgres->pw_gid)
            != 0) {
            m_failure = QStringLiteral("the server's folder cannot be given to postgres");
            return;
        }
        m_asPostgresUser = true;
    }
    // With "trust" the server asks for no password, which is why server() leaves that field empty.
    // The start's result is dropped here; isRunning() and failure() tell it.
    if (!run(QStringLiteral("initdb"),
            {QStringLiteral("-D"), m_dir.filePath(QStringLiteral("data")), QStringLiteral("-U"),
                QStringLiteral("zempos"), QStringLiteral("-A"), QStringLiteral("trust"),
                QStringLiteral("-E"), QStringLiteral("UTF8"), QStringLiteral("--locale=C"),
                QStringLiteral("--no-sync")}))
        return;
    (void)start();
}

ThrowAwayPgServer::~ThrowAwayPgServer()
{
    // The folder's own removal comes after this body, when m_dir is destroyed, so the server has
    // to let go of its files first.
    if (m_running)
        (void)stopImmediately();
}

QString ThrowAwayPgServer::failure() const
{
    // Only the last 4000 bytes of the log are added. Before the first start there is no log, and
    // the text then ends after the line break.
    QFile log(m_dir.filePath(QStringLiteral("server.log")));
    const QString tail = log.open(QIODevice::ReadOnly)
        ? QString::fromLocal8Bit(log.readAll().right(4000))
        : QString();
    return m_failure + QStringLiteral("\n") + tail;
}

PgServer ThrowAwayPgServer::server() const
{
    return {QStringLiteral("127.0.0.1"), m_port, QStringLiteral("zempos"), QString(),
        QStringLiteral("postgres")};
}

bool ThrowAwayPgServer::start()
{
    // A crash of the server's processes (not of the machine) loses only what they had not
    // handed to the kernel yet, fsync or not: without it the rounds stay quick.
    const auto startOn = [this](quint16 port) {
        // Port 0 counts as a failed start without calling pg_ctl. The tool waits up to 60 seconds
        // for the server, which stays below the 90 seconds run() grants.
        return port != 0
            && run(QStringLiteral("pg_ctl"),
                {QStringLiteral("-D"), m_dir.filePath(QStringLiteral("data")),
                    QStringLiteral("-w"), QStringLiteral("-t"), QStringLiteral("60"),
                    QStringLiteral("-l"), m_dir.filePath(QStringLiteral("server.log")),
                    QStringLiteral("-o"),
                    QStringLiteral("-p %1 -h 127.0.0.1 -k %2 -c fsync=off -c max_connections=50")
                        .arg(port)
                        .arg(m_dir.path()),
                    QStringLiteral("start")});
    };
    // Again on the port the connection texts name; the first time on a free one.
    if (m_port != 0) {
        m_running = startOn(m_port);
        return m_running;
    }
    // m_port is set only after a start that worked, so after three failures it is still 0 and a
    // later call looks for a free port again.
    for (int attempt = 0; attempt < 3 && !m_running; ++attempt) {
        const quint16 port = freeLoopbackPort();
        m_running = startOn(port);
        if (m_running)
            m_port = port;
    }
    return m_running;
}

bool ThrowAwayPgServer::stopImmediately()
{
    const bool stopped = run(QStringLiteral("pg_ctl"),
        {QStringLiteral("-D"), m_dir.filePath(QStringLiteral("data")), QStringLiteral("-m"),
            QStringLiteral("immediate"), QStringLiteral("stop")});
    // A stop that failed leaves m_running as it was, so the destructor tries once more.
    m_running = m_running && !stopped;
    return stopped;
}

bool ThrowAwayPgServer::run(const QString &tool, const QStringList &arguments)
{
    QProcess process;
    // Error output is merged into the normal output, so the one readAll() below catches both for
    // the failure text.
    process.setProcessChannelMode(QProcess::MergedChannels);
    // A folder the postgres user may enter.
    process.setWorkingDirectory(m_dir.path());
    const QString program = m_bin + QLatin1Char('/') + tool;
    if (m_asPostgresUser) {
        process.start(QStringLiteral("runuser"),
            QStringList {QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--"),
                program}
                + arguments);
    } else {
        process.start(program, arguments);
    }
    // A tool that cannot be started, runs too long, crashes or returns a code other than 0 ends in
    // the same failure. After a time-out the QProcess destructor kills it.
    const bool done = process.waitForFinished(90000) && process.exitStatus() == QProcess::NormalExit
        && process.exitCode() == 0;
    if (!done) {
        // Both texts go into one arg() call, so a "%1" inside the tool's output is not taken for a
        // placeholder.
        m_failure = QStringLiteral("%1 failed: %2").arg(tool,
            QString::fromLocal8Bit(process.readAll()) + process.errorString());
    }
    return done;
}

} // namespace zemtest
