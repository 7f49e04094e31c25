#pragma once

// What the stand-in payment agents share: a server on the loopback that hands each
// connection's bytes so far to the agent, the request log, and the start-up line.

#include <QFile>
#include <QHash>
#include <QTcpServer>
#include <QTcpSocket>

#include <cstdio>
#include <functional>

namespace zemtool {

class AgentServer : public QObject
{
public:
    // Gets a connection and all it sent so far; true once that held a whole request (the
    // bytes are then forgotten and the handler answers on the socket when it likes).
    using Handler = std::function<bool(QTcpSocket *, const QByteArray &)>;

    explicit AgentServer(Handler handler)
        : m_handler(std::move(handler))
    {
        connect(&m_server, &QTcpServer::newConnection, this, &AgentServer::accept);
    }

    // Listens on the port (0: any free one) and prints "listening PORT" as the first line;
    // false (with a line on standard error) when the port cannot be had.
    bool listen(const char *program, const QString &portText)
    {
        if (!m_server.listen(QHostAddress::LocalHost, quint16(portText.toUInt()))) {
            std::fprintf(stderr, "%s: cannot listen on port %s\n", program, qPrintable(portText));
            return false;
        }
        std::printf("listening %u\n", unsigned(m_server.serverPort()));
        std::fflush(stdout);
        return true;
    }

private:
    void accept()
    {
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
                QByteArray &buffer = m_buffers[socket];
                buffer += socket->readAll();
                if (m_handler(socket, buffer))
                    m_buffers.remove(socket);
            });
            connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
                m_buffers.remove(socket);
                socket->deleteLater();
            });
        }
    }

    Handler m_handler;
    QTcpServer m_server;
    QHash<QTcpSocket *, QByteArray> m_buffers;
};

// Appends one request as a line to the log file, when one was named.
inline void logRequest(const QString &path, const QByteArray &request)
{
    if (path.isEmpty())
        return;
    QFile log(path);
    if (log.open(QIODevice::Append))
        log.write(request + '\n');
}

} // namespace zemtool
