/*
 * Relays bytes between a program and a server through a worker object that lives on its own
 * thread, where its sockets and their signals are handled. Each accepted client gets an upstream
 * socket, and two mirrored pipes carry data and disconnects between them. Calls from the test run
 * on the worker's thread and block until done, except for the two atomic flags, which are set
 * directly. Those flags decide, for each chunk read, whether it is passed on or dropped.
 */
#include "support/tcpproxy.h"

#include "support/loopbackport.h"

#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

#include <memory>

#include <sys/socket.h>
#include <unistd.h>

namespace zemtest {

class TcpProxy::Worker : public QObject
{
public:
    Worker(QString host, quint16 port)
        : m_host(std::move(host))
        , m_targetPort(port)
    {
    }

    // Runs on the worker's thread, so that the server and its sockets belong to that thread.
    // Returns 0 when no port could be opened.
    quint16 listen()
    {
        m_server = new QTcpServer(this);
        connect(m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *client = m_server->nextPendingConnection())
                relay(client);
        });
        if (listenOn(0))
            m_port = m_server->serverPort();
        return m_port;
    }

    // While cut, the port stays held (refusing): a program running beside this one cannot
    // take it, so the server comes back on it.
    void cut()
    {
        // The holder takes the port before the server lets go of it; the other order would leave a
        // moment in which another program could bind it.
        m_held = std::make_unique<ClosedPort>(m_port);
        m_server->close();
        for (QTcpSocket *socket : findChildren<QTcpSocket *>())
            socket->abort();
    }

    bool listenAgain()
    {
        // The switches are cleared even when the server still listens, so this also ends a silence
        // without a cut() before it.
        silent = false;
        deaf = false;
        deafFrom.clear();
        if (m_server->isListening())
            return true;
        // Listening starts while the holder still has the port, which is let go only afterwards.
        const bool listening = listenOn(m_port);
        m_held.reset();
        return listening;
    }

    std::atomic<bool> silent {false};
    std::atomic<bool> deaf {false}; // answers from the server dropped
    QByteArray deafFrom; // deaf once the program sends this; the worker's thread only

private:
    // Listens through a socket that shares its port with the holder of cut().
    bool listenOn(quint16 port)
    {
        const int socket = bindLoopback(port, true);
        if (socket < 0)
            return false;
        // The server owns the descriptor once setSocketDescriptor() succeeds; until then it must
        // be closed here. The leading :: is needed because Worker has a listen() of its own.
        if (::listen(socket, SOMAXCONN) != 0 || !m_server->setSocketDescriptor(socket)) {
            ::close(socket);
            return false;
        }
        return true;
    }

    void relay(QTcpSocket *client)
    {
        // As children of the worker, both sockets are found by cut() and deleted with the worker.
        client->setParent(this);
        auto *upstream = new QTcpSocket(this);
        upstream->connectToHost(m_host, m_targetPort);
        const auto pipe = [this, client](QTcpSocket *from, QTcpSocket *to) {
            connect(from, &QTcpSocket::readyRead, this, [this, from, to, client] {
                const QByteArray data = from->readAll();
                if (from == client && !deafFrom.isEmpty() && data.contains(deafFrom)) {
                    // The needle works once, but deaf stays set until restore(). This chunk itself
                    // still goes to the server, as only data bound for the client is dropped
                    // below.
                    deafFrom.clear();
                    deaf = true;
                }
                if (deaf && to == client)
                    return;
                // What the client sends before the upstream connection stands is collected, and
                // written in order once it connects. While silent, the data has been read but goes
                // nowhere.
                if (!silent && to->state() == QAbstractSocket::ConnectedState)
                    to->write(data);
                else if (!silent)
                    m_pending[to] += data;
            });
            // A close on one side closes the other, except while silent: a hung server must not
            // show itself by a disconnect.
            connect(from, &QTcpSocket::disconnected, this, [this, to] {
                if (!silent)
                    to->disconnectFromHost();
            });
        };
        pipe(client, upstream);
        pipe(upstream, client);
        connect(upstream, &QTcpSocket::connected, this, [this, upstream] {
            upstream->write(m_pending.take(upstream));
        });
    }

    QString m_host;
    quint16 m_targetPort;
    QTcpServer *m_server = nullptr;
    quint16 m_port = 0;
    std::unique_ptr<ClosedPort> m_held;
    QHash<QTcpSocket *, QByteArray> m_pending;
};

TcpProxy::TcpProxy(const QString &host, quint16 port)
{
    m_worker = new Worker(host, port);
    m_worker->moveToThread(&m_thread);
    m_thread.start();
    // Blocking makes m_port valid before the constructor returns. From the worker's own thread
    // such a call would deadlock.
    QMetaObject::invokeMethod(m_worker, [this] { m_port = m_worker->listen(); },
        Qt::BlockingQueuedConnection);
}

TcpProxy::~TcpProxy()
{
    // The sockets must be deleted on their own thread, so this comes while its event loop still
    // runs.
    QMetaObject::invokeMethod(m_worker, [this] { delete m_worker; },
        Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
}

void TcpProxy::cut()
{
    QMetaObject::invokeMethod(m_worker, [this] { m_worker->cut(); },
        Qt::BlockingQueuedConnection);
}

bool TcpProxy::restore()
{
    bool listening = false;
    QMetaObject::invokeMethod(m_worker, [this, &listening] { listening = m_worker->listenAgain(); },
        Qt::BlockingQueuedConnection);
    return listening;
}

void TcpProxy::silence()
{
    m_worker->silent = true;
}

void TcpProxy::dropAnswers()
{
    m_worker->deaf = true;
}

void TcpProxy::dropAnswersFrom(const QByteArray &needle)
{
    // deafFrom is no atomic, so it is set on the worker's thread; blocking ensures it is in place
    // before the test sends its statement.
    QMetaObject::invokeMethod(m_worker, [this, needle] { m_worker->deafFrom = needle; },
        Qt::BlockingQueuedConnection);
}

} // namespace zemtest
