#pragma once

#include <QSqlDatabase>
#include <QtGlobal>

#include <atomic>
#include <memory>

typedef struct pg_conn PGconn;

namespace zem {

// A PostgreSQL server that stops answering without closing the connection (its process
// frozen) leaves a statement waiting for ever: TCP keeps acknowledging, so neither the
// keepalives nor the socket's user time-out fire, and a server-side time-out never runs.
// A thread of ours watches the socket of each connection handed here: when the
// connection's thread has been waiting on the server (blocked in libpq's poll on that
// socket, as the kernel shows) and no byte has come in for silenceMs, it shuts the socket
// down, so the waiting statement fails at once and the caller goes on (the heartbeat
// switches to off-line). An answer that keeps coming, or that waits unread in the socket
// for a busy caller, is never cut. The thread never calls libpq, and costs the statements
// nothing. Only TCP connections are watched; call on the connection's own thread. longMs
// is the bound while a LongAnswers of the connection is alive.
void watchAnswers(const QSqlDatabase &db, qint32 silenceMs, qint32 longMs);
// Stops watching the connection; call before it is closed, on the connection's thread.
void unwatchAnswers(const QSqlDatabase &db);

// Marks a long operation on the connection (the daily copy, the send, the closing) while
// it lives: a server that works or writes under load may stay silent up to the long bound
// before it is taken for a frozen one. Nests; on the connection's thread.
class LongAnswers
{
public:
    explicit LongAnswers(const QSqlDatabase &db);
    ~LongAnswers();
    LongAnswers(const LongAnswers &) = delete;
    LongAnswers &operator=(const LongAnswers &) = delete;

private:
    std::shared_ptr<std::atomic<int>> m_marks;
};

// The libpq connection behind a PostgreSQL handle; null for a handle of another engine.
PGconn *postgresConnection(const QSqlDatabase &db);
// Waits up to timeoutMs for the whole answer to the command just sent on the connection.
// A server that stays silent has the line cut as the watch cuts it, so the driver's next
// call on the connection fails at once instead of waiting; false then.
bool awaitAnswer(PGconn *connection, qint32 timeoutMs);

} // namespace zem
