#pragma once

#include <QByteArray>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QVariant>

#include <optional>

class QTcpSocket;

namespace zem {

// One message between a payment control and its agent program (KIS, and our SMARTRO agent
// link in the same form): "id=value" pairs in ascending order of number joined by "&", each
// value UTF-8 percent-encoded, ending with a line feed.
QByteArray KisLine(const QMap<int, QString> &values);
// The pairs of a message (without its line feed); nothing when a pair is not "number=text",
// a number repeats or the text is no UTF-8.
std::optional<QMap<int, QString>> KisParseLine(const QByteArray &line);
// Largest message taken.
inline constexpr qint64 KisLineLimit = 64 * 1024;

// One request to an agent program on this PC and its answer: one TCP connection per
// exchange (never through a proxy), the request written once connected, the answer the
// first message back. The exchange is bounded by giSetVanWait. Every outcome arrives from
// the event loop, after the connection is dropped: answered(), or failed() with -9 (no
// answer in time), -30 (the agent cannot be reached), -31 (the request could not be
// sent), -40 (no host or port) or -98 (an answer that cannot be read).
class AgentExchange : public QObject
{
    Q_OBJECT

public:
    explicit AgentExchange(QObject *parent = nullptr);
    ~AgentExchange() override;

    // Starts an exchange, dropping one still running.
    void start(const QString &host, const QVariant &port, const QMap<int, QString> &request);
    // Drops the exchange still running; no signal follows.
    void abort();
    bool isRunning() const { return m_running; }
    // Whether the last exchange's request may have reached the agent: it was written once
    // connected. Still told after the exchange ended or was dropped.
    bool requestSent() const { return m_connected; }

signals:
    void answered(const QMap<int, QString> &reply);
    void failed(qint32 error);

private:
    void readAnswer();
    void fail(qint32 error);

    QPointer<QTcpSocket> m_socket;
    QByteArray m_request;
    QByteArray m_buffer;
    QTimer m_deadline;
    bool m_running = false;
    bool m_connected = false;
};

} // namespace zem
