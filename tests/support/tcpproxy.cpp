#include "support/tcpproxy.h"

#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

namespace zemtest {

class TcpProxy::Worker : public QObject
{
public:
    Worker(QString host, quint16 port)
        : m_host(std::move(host))
        , m_targetPort(port)
    {
    }

    quint16 listen()
    {
        m_server = new QTcpServer(this);
        m_server->listen(QHostAddress::LocalHost);
        connect(m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *client = m_server->nextPendingConnection())
                relay(client);
        });
        m_port = m_server->serverPort();
        return m_port;
    }

    void cut()
    {
        m_server->close();
        for (QTcpSocket *socket : findChildren<QTcpSocket *>())
            socket->abort();
    }

    bool listenAgain()
    {
        silent = false;
        return m_server->isListening() || m_server->listen(QHostAddress::LocalHost, m_port);
    }

    std::atomic<bool> silent {false};

private:
    void relay(QTcpSocket *client)
    {
        client->setParent(this);
        auto *upstream = new QTcpSocket(this);
        upstream->connectToHost(m_host, m_targetPort);
        const auto pipe = [this](QTcpSocket *from, QTcpSocket *to) {
            connect(from, &QTcpSocket::readyRead, this, [this, from, to] {
                const QByteArray data = from->readAll();
                if (!silent && to->state() == QAbstractSocket::ConnectedState)
                    to->write(data);
                else if (!silent)
                    m_pending[to] += data;
            });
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
    QHash<QTcpSocket *, QByteArray> m_pending;
};

TcpProxy::TcpProxy(const QString &host, quint16 port)
{
    m_worker = new Worker(host, port);
    m_worker->moveToThread(&m_thread);
    m_thread.start();
    QMetaObject::invokeMethod(m_worker, [this] { m_port = m_worker->listen(); },
        Qt::BlockingQueuedConnection);
}

TcpProxy::~TcpProxy()
{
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

} // namespace zemtest
