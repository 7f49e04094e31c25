#pragma once

#include "support/testsupport.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace zemtest {

// A PostgreSQL server of one test's own, in a temporary folder on a free loopback port,
// which the test stops "immediate" as a crash of the server would and starts again on the
// same data and port. It needs initdb and pg_ctl (on PATH or in /usr/lib/postgresql/<n>/bin);
// as root it runs as the postgres user, since the server refuses root.
class ThrowAwayPgServer
{
public:
    ThrowAwayPgServer();
    ~ThrowAwayPgServer();
    ThrowAwayPgServer(const ThrowAwayPgServer &) = delete;
    ThrowAwayPgServer &operator=(const ThrowAwayPgServer &) = delete;

    // What this machine lacks to run one; empty when it has everything.
    const QString &missing() const { return m_missing; }
    // What the last step that failed said, with the server's log.
    QString failure() const;
    bool isRunning() const { return m_running; }
    // Its database "postgres", for PgScratchDatabase.
    PgServer server() const;

    // Started (again, after a stop) and taking connections.
    [[nodiscard]] bool start();
    // Every server process ends at once, writing nothing more (pg_ctl stop -m immediate).
    [[nodiscard]] bool stopImmediately();

private:
    bool run(const QString &tool, const QStringList &arguments);

    QTemporaryDir m_dir;
    QString m_bin;
    QString m_missing;
    QString m_failure;
    quint16 m_port = 0;
    bool m_asPostgresUser = false;
    bool m_running = false;
};

} // namespace zemtest
