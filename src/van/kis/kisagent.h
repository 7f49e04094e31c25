#pragma once

#include "van/common/agentexchange.h"

#include <QMap>
#include <QObject>
#include <QString>
#include <QVariant>

namespace zem {

// The KIS payment agent control as the driver addresses it: request properties set by
// their numbers, operations by number, reply properties read by number.
//   33  clears every request and reply property.
//   34, 47  run the request held; exchangeDone() follows.
//   137 starts a barcode-payment request; replyArrived() follows.
// invoke() returns 0 when the operation was taken, -1 when a request still runs.
// Reply property 30 is the outcome of the exchange: 0 when the reply values can be read,
// else an error number (-9 no answer in time, -30 the agent cannot be reached, -31 the
// request could not be sent, -98 an answer that cannot be read).
class KisPosAgent : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    virtual void setValue(int id, const QVariant &value) = 0;
    // The reply value when the reply holds the number, else the request value.
    virtual QVariant value(int id) const = 0;
    virtual qint32 invoke(int id) = 0;
    // Drops a request still running; no notification follows.
    virtual void abort() = 0;
    // Whether the last request run may have reached the agent; true when the control
    // cannot tell.
    virtual bool requestSent() const { return true; }

signals:
    void exchangeDone();
    void replyArrived();
};

// The control speaking to the agent program over TCP on the host and port of request
// properties 1 and 2, one connection per request; each exchange is bounded by
// giSetVanWait.
class KisAgentLink : public KisPosAgent
{
    Q_OBJECT

public:
    KisAgentLink();
    ~KisAgentLink() override;

    void setValue(int id, const QVariant &value) override;
    QVariant value(int id) const override;
    qint32 invoke(int id) override;
    void abort() override;
    bool requestSent() const override { return m_exchange.requestSent(); }

private:
    void done();

    QMap<int, QString> m_request;
    QMap<int, QString> m_reply;
    AgentExchange m_exchange;
    bool m_notify = false;
};

} // namespace zem
