#pragma once

#include <QSqlDatabase>
#include <QtGlobal>

typedef struct pg_conn PGconn;

namespace zem {

// A PostgreSQL server that stops answering without closing the connection (its process
// frozen) leaves a statement waiting for ever: TCP keeps acknowledging, so neither the
// keepalives nor the socket's user time-out fire, and a server-side time-out never runs.
// A thread of ours watches the socket of each connection handed here: when a command has
// been in progress (as the connection's protocol trace tells, written on the connection's
// own thread) and no byte of answer has come in for silenceMs, it shuts the socket down, so
// the waiting statement fails at once and the caller goes on (the heartbeat switches to
// off-line). The thread never calls libpq. Only TCP connections are watched.
void watchAnswers(const QSqlDatabase &db, qint32 silenceMs);
// Stops watching the connection; call before it is closed, on the connection's thread.
void unwatchAnswers(const QSqlDatabase &db);

// The libpq connection behind a PostgreSQL handle; null for a handle of another engine.
PGconn *postgresConnection(const QSqlDatabase &db);
// Waits up to timeoutMs for the whole answer to the command just sent on the connection.
// A server that stays silent has the line cut as the watch cuts it, so the driver's next
// call on the connection fails at once instead of waiting; false then.
bool awaitAnswer(PGconn *connection, qint32 timeoutMs);

} // namespace zem
