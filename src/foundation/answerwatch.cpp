#include "foundation/answerwatch.h"

#include <QDeadlineTimer>
#include <QHash>
#include <QSqlDriver>
#include <QVariant>

#include <libpq-fe.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <linux/tcp.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

struct Watched
{
    int socket = -1;
    qint32 silenceMs = 0;
    qint32 longMs = 0;
    std::shared_ptr<const std::atomic<int>> longReads; // LongAnswers alive on the connection
    // The two ends as they were when watching began: a number the system handed out again
    // to another socket after a close is never shut down by mistake.
    sockaddr_storage local {};
    sockaddr_storage peer {};
    pid_t thread = 0; // the connection's thread, the one that waits on the server
    // The bytes received and the bytes of ours the server took, when last looked at, and
    // when bytes last moved or lay unread.
    quint64 receivedBytes = 0;
    quint64 ackedBytes = 0;
    Clock::time_point progressAt {};
    // Since when the thread has been seen waiting on the socket.
    bool waiting = false;
    Clock::time_point waitingSince {};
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

// Whether the thread is blocked in poll() on the socket, as libpq is while it waits for the
// server: the kernel shows the call a thread is in and its arguments, and the poll list is
// read from our own memory without touching it (a list gone meanwhile reads as an error).
bool waitsOn(pid_t thread, int socket)
{
    char path[64];
    std::snprintf(path, sizeof path, "/proc/self/task/%d/syscall", int(thread));
    const int file = open(path, O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return false;
    char text[256];
    const ssize_t length = read(file, text, sizeof text - 1);
    close(file);
    if (length <= 0)
        return false;
    text[length] = '\0';
    long call = -1;
    unsigned long list = 0;
    unsigned long count = 0;
    if (std::sscanf(text, "%ld %lx %lx", &call, &list, &count) != 3)
        return false;
    bool polling = false;
#ifdef SYS_poll
    polling = polling || call == SYS_poll;
#endif
#ifdef SYS_ppoll
    polling = polling || call == SYS_ppoll;
#endif
    constexpr unsigned long MaxPolled = 8; // libpq polls one socket
    if (!polling || count < 1 || count > MaxPolled)
        return false;
    pollfd polled[MaxPolled] {};
    const iovec local {polled, count * sizeof(pollfd)};
    const iovec remote {reinterpret_cast<void *>(list), count * sizeof(pollfd)};
    if (process_vm_readv(getpid(), &local, 1, &remote, 1, 0) != ssize_t(local.iov_len))
        return false;
    return std::any_of(polled, polled + count, [socket](const pollfd &entry) {
        return entry.fd == socket;
    });
}

// The connection's thread has waited on the server for longer than the bound with no byte
// coming. Bytes that keep coming, or that lie unread because the caller is busy, or a long
// request of ours that the server keeps taking, are progress: the server is alive.
bool unanswered(Watched &watched, Clock::time_point now)
{
    tcp_info info {};
    socklen_t length = sizeof info;
    int unread = 0;
    if (getsockopt(watched.socket, IPPROTO_TCP, TCP_INFO, &info, &length) != 0
        || ioctl(watched.socket, FIONREAD, &unread) != 0
        || info.tcpi_bytes_received != watched.receivedBytes
        || info.tcpi_bytes_acked != watched.ackedBytes || unread > 0) {
        watched.receivedBytes = info.tcpi_bytes_received;
        watched.ackedBytes = info.tcpi_bytes_acked;
        watched.progressAt = now;
        return false;
    }
    if (!waitsOn(watched.thread, watched.socket)) {
        watched.waiting = false;
        return false;
    }
    if (!watched.waiting) {
        watched.waiting = true;
        watched.waitingSince = now;
    }
    const bool longRead = watched.longReads->load(std::memory_order_relaxed) > 0;
    const auto silence = std::chrono::duration_cast<std::chrono::milliseconds>(
        now - std::max(watched.progressAt, watched.waitingSince));
    return silence.count() > (longRead ? watched.longMs : watched.silenceMs);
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

    void watch(const QString &name, Watched watched)
    {
        const std::lock_guard lock(m_mutex);
        watched.longReads = marksLocked(name);
        watched.progressAt = Clock::now();
        m_watched.insert(name, watched);
        if (!m_thread.joinable())
            m_thread = std::thread([this] { run(); });
    }

    void unwatch(const QString &name)
    {
        const std::lock_guard lock(m_mutex);
        m_watched.remove(name);
    }

    // The long operations running on the connection of the name, kept across reopens.
    std::shared_ptr<std::atomic<int>> marks(const QString &name)
    {
        const std::lock_guard lock(m_mutex);
        return marksLocked(name);
    }

private:
    std::shared_ptr<std::atomic<int>> marksLocked(const QString &name)
    {
        auto &marks = m_marks[name];
        if (!marks)
            marks = std::make_shared<std::atomic<int>>(0);
        return marks;
    }

    void run()
    {
        std::unique_lock lock(m_mutex);
        while (!m_stop) {
            const auto now = Clock::now();
            for (auto it = m_watched.begin(); it != m_watched.end();) {
                if (unanswered(it.value(), now) && sameEnds(it.value())) {
                    qWarning("database: no answer for %d ms, connection %s dropped",
                        it.value().longReads->load() > 0 ? it.value().longMs
                                                         : it.value().silenceMs,
                        qPrintable(it.key()));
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
    QHash<QString, std::shared_ptr<std::atomic<int>>> m_marks;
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

void watchAnswers(const QSqlDatabase &db, qint32 silenceMs, qint32 longMs)
{
    if (!db.isOpen())
        return;
    PGconn *connection = postgresConnection(db);
    Watched watched;
    watched.socket = connection ? PQsocket(connection) : -1;
    watched.silenceMs = silenceMs;
    watched.longMs = qMax(silenceMs, longMs);
    watched.thread = gettid();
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

LongAnswers::LongAnswers(const QSqlDatabase &db)
    : m_marks(watcher().marks(db.connectionName()))
{
    ++*m_marks;
}

LongAnswers::~LongAnswers()
{
    --*m_marks;
}

} // namespace zem
