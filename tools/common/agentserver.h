#pragma once

// What the stand-in payment agents share: a server on the loopback that hands each
// connection's bytes so far to the agent, the request log, and the start-up line.

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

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

// Writes the answer after the delay and closes the connection.
inline void answerLater(QTcpSocket *socket, int delayMs, const QByteArray &answer)
{
    QTimer::singleShot(delayMs, socket, [socket, answer] {
        socket->write(answer);
        socket->disconnectFromHost();
    });
}

// Appends one request as a line to the log file, when one was named.
inline void logRequest(const QString &path, const QByteArray &request)
{
    if (path.isEmpty())
        return;
    QFile log(path);
    if (log.open(QIODevice::Append))
        log.write(request + '\n');
}

// The options every stand-in agent takes.
struct AgentOptions
{
    QString port;
    QString mode;
    QString code;
    int delay = 0;
    QString log;
};

// Adds --port, --mode, --code, --delay and --log to the agent's own options and reads the
// command line.
inline AgentOptions parseAgentOptions(QCommandLineParser &parser, const QString &description,
    const QString &defaultPort, const QString &modes, const QList<QCommandLineOption> &own)
{
    parser.setApplicationDescription(description);
    parser.addHelpOption();
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("Port (0: any free)."),
        QStringLiteral("port"), defaultPort);
    const QCommandLineOption mode(
        QStringLiteral("mode"), modes, QStringLiteral("mode"), QStringLiteral("approve"));
    const QCommandLineOption code(QStringLiteral("code"), QStringLiteral("Decline code."),
        QStringLiteral("code"), QStringLiteral("8001"));
    const QCommandLineOption delay(QStringLiteral("delay"),
        QStringLiteral("Milliseconds before answering."), QStringLiteral("ms"),
        QStringLiteral("0"));
    const QCommandLineOption log(QStringLiteral("log"),
        QStringLiteral("Append each request to this file."), QStringLiteral("file"));
    parser.addOptions(QList<QCommandLineOption> {port, mode, code, delay, log} + own);
    parser.process(*QCoreApplication::instance());
    return {parser.value(port), parser.value(mode).toLower(), parser.value(code),
        parser.value(delay).toInt(), parser.value(log)};
}

// Serves the agent's requests until the program is stopped; 1 when the port cannot be had.
inline int runAgent(const char *program, const QString &port, AgentServer::Handler handler)
{
    AgentServer agent(std::move(handler));
    if (!agent.listen(program, port))
        return 1;
    return QCoreApplication::exec();
}

} // namespace zemtool
