#include "foundation/answerwatch.h"

#include <QDeadlineTimer>
#include <QHash>
#include <QSqlDriver>
#include <QVariant>

#include <libpq-fe.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include <netinet/in.h>
#include <linux/tcp.h>
#include <poll.h>
#include <sys/socket.h>

namespace {

// What the protocol trace of one connection says. libpq writes the trace on the thread that
// runs the statements, one line per message ("F" sent, "B" received); the watcher reads only
// the flag, so it never touches the connection, which libpq forbids from another thread.
struct Exchange
{
    std::atomic<bool> waiting {false}; // a request is out and its ReadyForQuery not yet in
    std::string line; // the start of the trace line being written
};

ssize_t traceWrite(void *cookie, const char *data, size_t size)
{
    Exchange &exchange = **static_cast<std::shared_ptr<Exchange> *>(cookie);
    constexpr size_t HeadSize = 48; // direction, length and message name
    for (size_t i = 0; i < size; ++i) {
        if (data[i] != '\n') {
            if (exchange.line.size() < HeadSize)
                exchange.line.push_back(data[i]);
            continue;
        }
        if (exchange.line.starts_with("F\t"))
            exchange.waiting = true;
        else if (exchange.line.starts_with("B\t")
            && exchange.line.find("\tReadyForQuery") != std::string::npos)
            exchange.waiting = false;
        exchange.line.clear();
    }
    return ssize_t(size);
}

int traceClose(void *cookie)
{
    delete static_cast<std::shared_ptr<Exchange> *>(cookie);
    return 0;
}

// A stream that feeds the exchange, line by line as libpq ends each message.
FILE *traceStream(const std::shared_ptr<Exchange> &exchange)
{
    const cookie_io_functions_t functions {nullptr, traceWrite, nullptr, traceClose};
    auto *cookie = new std::shared_ptr<Exchange>(exchange);
    FILE *stream = fopencookie(cookie, "w", functions);
    if (!stream) {
        delete cookie;
        return nullptr;
    }
    setvbuf(stream, nullptr, _IOLBF, 0);
    return stream;
}

struct Watched
{
    int socket = -1;
    qint32 silenceMs = 0;
    std::shared_ptr<const Exchange> exchange;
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

// A request out and no byte back for longer than the bound. The request stays out until
// its whole answer is in; a long answer that keeps arriving is no silence.
bool unanswered(Watched &watched)
{
    tcp_info info {};
    socklen_t length = sizeof info;
    if (!watched.exchange->waiting
        || getsockopt(watched.socket, IPPROTO_TCP, TCP_INFO, &info, &length) != 0) {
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

    // A stream still traced by a connection that was not unwatched stays open: libpq may
    // write to it until that connection ends.
    void watch(const QString &name, const Watched &watched, FILE *trace)
    {
        const std::lock_guard lock(m_mutex);
        m_watched.insert(name, watched);
        m_traces.insert(name, trace);
        if (!m_thread.joinable())
            m_thread = std::thread([this] { run(); });
    }

    // The connection no longer writes to the trace of the name (untraced or ended).
    void unwatch(const QString &name)
    {
        FILE *trace = nullptr;
        {
            const std::lock_guard lock(m_mutex);
            m_watched.remove(name);
            trace = m_traces.take(name);
        }
        if (trace)
            std::fclose(trace);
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
    QHash<QString, FILE *> m_traces;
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
    watched.socket = connection ? PQsocket(connection) : -1;
    watched.silenceMs = silenceMs;
    // A local socket has no TCP to watch.
    if (watched.socket < 0 || !ends(watched.socket, watched.local, watched.peer)
        || (watched.peer.ss_family != AF_INET && watched.peer.ss_family != AF_INET6))
        return;
    const auto exchange = std::make_shared<Exchange>();
    FILE *trace = traceStream(exchange);
    if (!trace)
        return;
    watched.exchange = exchange;
    PQtrace(connection, trace);
    PQsetTraceFlags(connection, PQTRACE_SUPPRESS_TIMESTAMPS);
    watcher().watch(db.connectionName(), watched, trace);
}

void unwatchAnswers(const QSqlDatabase &db)
{
    // An open connection stops writing to the trace; a closed one has ended and writes
    // nothing more.
    if (PGconn *connection = postgresConnection(db))
        PQuntrace(connection);
    watcher().unwatch(db.connectionName());
}

} // namespace zem
