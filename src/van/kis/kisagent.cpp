#include "van/kis/kisagent.h"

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

zem::KisAgentLink::KisAgentLink()
{
    m_deadline.setSingleShot(true);
    connect(&m_deadline, &QTimer::timeout, this, [this] { fail(-9); });
}

zem::KisAgentLink::~KisAgentLink()
{
    abort();
}

void zem::KisAgentLink::setValue(int id, const QVariant &value)
{
    m_request.insert(id, value.toString());
}

QVariant zem::KisAgentLink::value(int id) const
{
    const auto it = m_reply.constFind(id);
    if (it != m_reply.cend())
        return *it;
    return m_request.value(id);
}

qint32 zem::KisAgentLink::invoke(int id)
{
    switch (id) {
    case 33:
        abort();
        m_request.clear();
        m_reply.clear();
        return 0;
    case 34:
    case 47:
    case 137:
        if (m_running)
            return -1;
        startExchange(id == 137);
        return 0;
    default:
        return -1;
    }
}

void zem::KisAgentLink::abort()
{
    m_running = false;
    m_deadline.stop();
    if (!m_socket)
        return;
    QTcpSocket *socket = m_socket;
    m_socket = nullptr;
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
}

void zem::KisAgentLink::startExchange(bool notify)
{
    m_notify = notify;
    m_running = true;
    m_connected = false;
    m_reply.clear();
    m_buffer.clear();
    const QString host = m_request.value(1);
    bool portOk = false;
    const uint port = m_request.value(2).toUInt(&portOk);
    if (host.isEmpty() || !portOk || port == 0 || port > 65535) {
        // Answered from the event loop, as any other outcome.
        QTimer::singleShot(0, this, [this] { fail(-40); });
        return;
    }
    m_socket = new QTcpSocket(this);
    // The agent runs on this PC: never through a proxy.
    m_socket->setProxy(QNetworkProxy::NoProxy);
    connect(m_socket, &QTcpSocket::connected, this, [this] {
        const QByteArray line = KisLine(m_request);
        if (m_socket->write(line) != line.size())
            fail(-31);
    });
    connect(m_socket, &QTcpSocket::readyRead, this, &KisAgentLink::readAnswer);
    connect(m_socket, &QTcpSocket::connected, this, [this] { m_connected = true; });
    connect(m_socket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError e) {
        if (e == QAbstractSocket::RemoteHostClosedError) {
            // What came before the close may still hold the whole answer.
            readAnswer();
            fail(-98);
            return;
        }
        fail(m_connected ? -98 : -30);
    });
    m_deadline.start(vanWaitMs());
    m_socket->connectToHost(host, quint16(port));
}

void zem::KisAgentLink::readAnswer()
{
    if (!m_running || !m_socket)
        return;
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
    m_reply = *reply;
    // The outcome is the control's own: an agent does not set it.
    m_reply.insert(30, QStringLiteral("0"));
    done();
}

void zem::KisAgentLink::fail(qint32 error)
{
    if (!m_running)
        return;
    m_reply.clear();
    m_reply.insert(30, QString::number(error));
    done();
}

void zem::KisAgentLink::done()
{
    abort();
    if (m_notify)
        emit replyArrived();
    else
        emit exchangeDone();
}
