#include "foundation/answerwatch.h"

#include <QDeadlineTimer>
#include <QHash>
#include <QSqlDriver>
#include <QVariant>

#include <libpq-fe.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

#include <netinet/in.h>
#include <linux/tcp.h>
#include <poll.h>
#include <sys/socket.h>

namespace {

struct Watched
{
    PGconn *connection = nullptr;
    int socket = -1;
    qint32 silenceMs = 0;
    // The two ends as they were when watching began: a number the system handed out again
    // to another socket after a close is never shut down by mistake.
    sockaddr_storage local {};
    sockaddr_storage peer {};
    // While a request is out: when it was first seen waiting, and the bytes received then.
    std::chrono::steady_clock::time_point waitingSince {};
    quint64 receivedBytes = 0;
    bool waiting = false;
};

// The statement waiting on a silent server fails at once, and so does the next one.
void cutLine(int socket)
{
    shutdown(socket, SHUT_RDWR);
}

bool ends(int socket, sockaddr_storage &local, sockaddr_storage &peer)
{
    socklen_t localLength = sizeof local;
    socklen_t peerLength = sizeof peer;
    return getsockname(socket, reinterpret_cast<sockaddr *>(&local), &localLength) == 0
        && getpeername(socket, reinterpret_cast<sockaddr *>(&peer), &peerLength) == 0;
}

bool sameEnds(const Watched &watched)
{
    sockaddr_storage local {};
    sockaddr_storage peer {};
    return ends(watched.socket, local, peer)
        && std::memcmp(&local, &watched.local, sizeof local) == 0
        && std::memcmp(&peer, &watched.peer, sizeof peer) == 0;
}

// A request out and no byte back for longer than the bound. libpq reports a command in
// progress until its answer is complete; a long answer that keeps arriving is no silence.
bool unanswered(Watched &watched)
{
    tcp_info info {};
    socklen_t length = sizeof info;
    const bool active = PQtransactionStatus(watched.connection) == PQTRANS_ACTIVE;
    if (!active || getsockopt(watched.socket, IPPROTO_TCP, TCP_INFO, &info, &length) != 0) {
        watched.waiting = false;
        return false;
    }
    const auto now = std::chrono::steady_clock::now();
    if (!watched.waiting || info.tcpi_bytes_received != watched.receivedBytes) {
        watched.waiting = true;
        watched.waitingSince = now;
        watched.receivedBytes = info.tcpi_bytes_received;
        return false;
    }
    return now - watched.waitingSince > std::chrono::milliseconds(watched.silenceMs);
}

class Watcher
{
public:
    ~Watcher()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        if (m_thread.joinable())
            m_thread.join();
    }

    void watch(const QString &name, const Watched &watched)
    {
        const std::lock_guard lock(m_mutex);
        m_watched.insert(name, watched);
        if (!m_thread.joinable())
            m_thread = std::thread([this] { run(); });
    }

    void unwatch(const QString &name)
    {
        const std::lock_guard lock(m_mutex);
        m_watched.remove(name);
    }

private:
    void run()
    {
        std::unique_lock lock(m_mutex);
        while (!m_stop) {
            for (auto it = m_watched.begin(); it != m_watched.end();) {
                if (unanswered(it.value()) && sameEnds(it.value())) {
                    qWarning("database: no answer for %d ms, connection %s dropped",
                        it.value().silenceMs, qPrintable(it.key()));
                    cutLine(it.value().socket);
                    it = m_watched.erase(it);
                } else {
                    ++it;
                }
            }
            m_wake.wait_for(lock, std::chrono::milliseconds(100));
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    QHash<QString, Watched> m_watched;
    std::thread m_thread;
    bool m_stop = false;
};

Watcher &watcher()
{
    static Watcher instance;
    return instance;
}

} // namespace

namespace zem {

PGconn *postgresConnection(const QSqlDatabase &db)
{
    const QSqlDriver *driver = db.driver();
    if (!driver || driver->dbmsType() != QSqlDriver::PostgreSQL)
        return nullptr;
    const QVariant handle = driver->handle();
    // Named by the driver after the struct behind libpq's typedef.
    if (qstrcmp(handle.typeName(), "PGconn*") != 0 && qstrcmp(handle.typeName(), "pg_conn*") != 0)
        return nullptr;
    return *static_cast<PGconn *const *>(handle.data());
}

bool awaitAnswer(PGconn *connection, qint32 timeoutMs)
{
    const int socket = PQsocket(connection);
    const QDeadlineTimer deadline(timeoutMs);
    while (PQisBusy(connection)) {
        pollfd wait {socket, POLLIN, 0};
        const int ready = poll(&wait, 1, int(qMax<qint64>(0, deadline.remainingTime())));
        if (ready <= 0 || !PQconsumeInput(connection)) {
            cutLine(socket);
            return false;
        }
    }
    return true;
}

void watchAnswers(const QSqlDatabase &db, qint32 silenceMs)
{
    if (!db.isOpen())
        return;
    PGconn *connection = postgresConnection(db);
    Watched watched;
    watched.connection = connection;
    watched.socket = connection ? PQsocket(connection) : -1;
    watched.silenceMs = silenceMs;
    // A local socket has no TCP to watch.
    if (watched.socket < 0 || !ends(watched.socket, watched.local, watched.peer)
        || (watched.peer.ss_family != AF_INET && watched.peer.ss_family != AF_INET6))
        return;
    watcher().watch(db.connectionName(), watched);
}

void unwatchAnswers(const QSqlDatabase &db)
{
    watcher().unwatch(db.connectionName());
}

} // namespace zem
