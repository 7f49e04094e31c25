#pragma once

#include "van/common/agentexchange.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <memory>

namespace zem {

// The SMARTRO agent control as the driver addresses it: every operation by its number.
//   1 exchange (host, port, 30): sends the request held; exchanged() gives its outcome,
//     1 when a reply can be read. It never blocks the caller.
//   2 starts a new request.
//   3 sets request field (number as qint16, text).
//   4 reads reply field (1, number as qint16) -> text.
//   5 exchange (host, port, 30) whose end is replyArrived() or errorArrived().
//   6 encrypts a signature image (working key, key index, bare file name, first output,
//     second output): the two outputs come back in the argument list; > 0 on success.
//   7 the code of the error just reported (qint16).
class SmtSndRcvVCAT : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    virtual QVariant invoke(int id, QVariantList &arguments) = 0;
    // Drops an exchange still running; no notification follows.
    virtual void abort() = 0;
    // Whether the last exchange's request may have reached the agent; true when the
    // control cannot tell.
    virtual bool requestSent() const { return true; }

signals:
    void exchanged(qint16 result);
    void replyArrived();
    void errorArrived();
};

// What our controls share: the request and reply fields, the signature seal and the last
// error; how an exchange runs is each one's own.
class SmtFieldControl : public SmtSndRcvVCAT
{
    Q_OBJECT

public:
    using SmtSndRcvVCAT::SmtSndRcvVCAT;
    QVariant invoke(int id, QVariantList &arguments) override;

protected:
    virtual void exchange(const QString &host, const QVariant &port, bool notify) = 0;

    QMap<int, QString> m_request;
    QMap<int, QString> m_reply;
    qint16 m_lastError = 0;
};

// Where the SMARTRO agent listens (127.0.0.1, 13855), handed to the control per exchange.
inline QString gsSetSmartroHost = QStringLiteral("127.0.0.1");
inline qint32 giSetSmartroPort = 13855;
void LoadSmartroSetup();

// The control in use, by gsSetSmartroControl: "agent" speaks to an agent program (ours in
// tools/smartroagent stands in for the vendor's); anything else (default "standin") is the
// in-process stand-in terminal, since the vendor's control has no form on this platform.
// Tests may put a control of their own in its place.
inline QString gsSetSmartroControl = QStringLiteral("standin");
inline std::function<std::unique_ptr<SmtSndRcvVCAT>()> smartroControlFactory;
std::unique_ptr<SmtSndRcvVCAT> makeSmartroControl();

// Our stand-in terminal behind the control, after giSetVanStandInDelay milliseconds:
//   "approve"  every request approved (card numbers masked), a Kakao Pay inquiry
//              answered with payment kind gsSetSmartroStandInKind and a 1,000 won discount
//   "decline"  reply code 8001 with two message lines
//   "empty"    a reply without a code
//   "error"    the error notification with code -30
//   "nokey"    as approve, but the working-key request fails
//   "timeout"  never answers
// It keeps every request it sent, so that tests can see the fields exactly.
inline QString gsSetSmartroStandInKind = QStringLiteral("C");

class StandInSmartro : public SmtFieldControl
{
    Q_OBJECT

public:
    StandInSmartro();
    QVariant invoke(int id, QVariantList &arguments) override;
    void abort() override;

    // The requests sent since the last clear, field number to text.
    static QList<QMap<int, QString>> &sent();
    // The operations called since the last clear, with their arguments.
    struct Call
    {
        int id;
        QVariantList arguments;
    };
    static QList<Call> &calls();

    // The key the stand-in hands out (16 bytes) and its index (2 bytes).
    static QString workKey() { return QStringLiteral("K1234567890ABCDE"); }
    static QString keyIndex() { return QStringLiteral("07"); }

protected:
    void exchange(const QString &host, const QVariant &port, bool notify) override;

private:
    void answer(bool notify);

    QString m_behaviour;
    QTimer m_timer;
    bool m_notify = false;
};

// The stand-in terminal's reply to a request, as the behaviour says ("approve",
// "decline", "empty"; any other approves).
QMap<int, QString> smartroStandInReply(const QString &behaviour, const QMap<int, QString> &request);

// The control speaking to the agent program over TCP, at the host and port each exchange
// names: one connection per exchange, the request as one line of "number=text" pairs (as
// the KIS agent link writes them), the reply one line of the same form. A connection that
// fails gives error -30, an answer that cannot be read -98, no answer within giSetVanWait
// seconds -9.
class SmtAgentLink : public SmtFieldControl
{
    Q_OBJECT

public:
    SmtAgentLink();
    ~SmtAgentLink() override;
    void abort() override;
    bool requestSent() const override { return m_exchange.requestSent(); }

protected:
    void exchange(const QString &host, const QVariant &port, bool notify) override;

private:
    AgentExchange m_exchange;
    bool m_notify = false;
};

// What our control makes of a signature image: the image sealed with the working key and
// its index (first output) and a check of it (second output). Empty texts when the name
// is not a bare file name of the home folder, the file is empty or missing, or no key.
struct SmartroSealed
{
    QString data;
    QString check;
};
SmartroSealed smartroSealImage(const QString &key, const QString &index, const QString &name);

} // namespace zem
