/*
 * Carries one request and its reply over a short-lived TCP connection, and packs and reads the
 * text lines that travel on it. start() checks the address, opens a socket and arms the deadline;
 * the socket's signals then lead to readAnswer() or fail(). Both go through abort() before they
 * emit, so an exchange reports at most one outcome and a receiver may start the next one from its
 * slot.
 */
#include "van/common/agentexchange.h"

#include "van/common/vandriver.h"

#include <QNetworkProxy>
#include <QStringDecoder>
#include <QTcpSocket>
#include <QUrl>

QByteArray zem::KisLine(const QMap<int, QString> &values)
{
    QByteArray line;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        if (!line.isEmpty())
            line += '&';
        // Escaping keeps separators inside a value from splitting it: {1: "a&b", 2: "c"} becomes
        // 1=a%26b&2=c and a line feed.
        line += QByteArray::number(it.key()) + '=' + QUrl::toPercentEncoding(it.value());
    }
    return line + '\n';
}

std::optional<QMap<int, QString>> zem::KisParseLine(const QByteArray &line)
{
    QMap<int, QString> values;
    if (line.isEmpty())
        return values;
    for (const QByteArray &pair : line.split('&')) {
        const qsizetype equals = pair.indexOf('=');
        // Rejects a pair without "=" and one with nothing before it; an empty text after it is
        // accepted.
        if (equals <= 0)
            return std::nullopt;
        bool ok = false;
        const int id = pair.left(equals).toInt(&ok);
        if (!ok || id <= 0 || id > 9999 || values.contains(id))
            return std::nullopt;
        QStringDecoder utf8(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
        const QString text = utf8.decode(QByteArray::fromPercentEncoding(pair.mid(equals + 1)));
        if (utf8.hasError())
            return std::nullopt;
        values.insert(id, text);
    }
    return values;
}

zem::AgentExchange::AgentExchange(QObject *parent)
    : QObject(parent)
{
    m_deadline.setSingleShot(true);
    // The wait set is the wait: a coarse timer may end it a twentieth early.
    m_deadline.setTimerType(Qt::PreciseTimer);
    connect(&m_deadline, &QTimer::timeout, this, [this] { fail(-9); });
}

zem::AgentExchange::~AgentExchange()
{
    abort();
}

void zem::AgentExchange::abort()
{
    m_running = false;
    m_deadline.stop();
    if (!m_socket)
        return;
    QTcpSocket *socket = m_socket;
    m_socket = nullptr;
    // Disconnected first, so that closing the socket cannot call back into fail(); deletion waits
    // for the event loop because this may run inside one of the socket's own signals.
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
}

void zem::AgentExchange::start(
    const QString &host, const QVariant &port, const QMap<int, QString> &request)
{
    abort();
    m_running = true;
    m_connected = false;
    m_request = KisLine(request);
    m_buffer.clear();
    bool portOk = false;
    const uint portNo = port.toUInt(&portOk);
    if (host.isEmpty() || !portOk || portNo == 0 || portNo > 65535) {
        // Reported from the event loop, as any other outcome.
        QTimer::singleShot(0, this, [this] { fail(-40); });
        return;
    }
    m_socket = new QTcpSocket(this);
    // The agent runs on this PC: never through a proxy.
    m_socket->setProxy(QNetworkProxy::NoProxy);
    connect(m_socket, &QTcpSocket::connected, this, [this] {
        m_connected = true;
        if (m_socket->write(m_request) != m_request.size())
            fail(-31);
    });
    connect(m_socket, &QTcpSocket::readyRead, this, &AgentExchange::readAnswer);
    connect(m_socket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError e) {
        if (e == QAbstractSocket::RemoteHostClosedError) {
            // What came before the close may still hold the whole answer; an exchange the
            // answer's receiver started meanwhile is not this one.
            const QTcpSocket *closed = m_socket;
            readAnswer();
            if (m_socket != closed)
                return;
        }
        fail(m_connected ? -98 : -30);
    });
    // Armed before connecting, so one wait covers both the connection and the answer.
    m_deadline.start(vanWaitMs());
    m_socket->connectToHost(host, quint16(portNo));
}

void zem::AgentExchange::readAnswer()
{
    if (!m_running || !m_socket)
        return;
    // Asks for at most one byte beyond the limit, enough to tell a full buffer still lacking its
    // line feed from an oversized one: 65536 bytes wait on, 65537 fail.
    m_buffer += m_socket->read(KisLineLimit + 1 - m_buffer.size());
    const qsizetype end = m_buffer.indexOf('\n');
    if (end < 0) {
        if (m_buffer.size() > KisLineLimit)
            fail(-98);
        return;
    }
    const std::optional<QMap<int, QString>> reply = KisParseLine(m_buffer.left(end));
    if (!reply) {
        fail(-98);
        return;
    }
    abort();
    emit answered(*reply);
}

void zem::AgentExchange::fail(qint32 error)
{
    // A late signal after the exchange has ended reports nothing.
    if (!m_running)
        return;
    abort();
    emit failed(error);
}
