/*
 * Keeps one request and one reply as maps of numbered properties and runs the request through an
 * AgentExchange. The owner sets values and invokes an operation; the exchange then ends in
 * answered or failed, which fills the reply map before done() signals the owner. Each run clears
 * the old reply, while the request values stay until operation 33 clears them too.
 */
#include "van/kis/kisagent.h"

zem::KisAgentLink::KisAgentLink()
{
    connect(&m_exchange, &AgentExchange::answered, this, [this](const QMap<int, QString> &reply) {
        m_reply = reply;
        // The outcome is the control's own: an agent does not set it.
        m_reply.insert(30, QStringLiteral("0"));
        done();
    });
    connect(&m_exchange, &AgentExchange::failed, this, [this](qint32 error) {
        m_reply.clear();
        m_reply.insert(30, QString::number(error));
        done();
    });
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
        if (m_exchange.isRunning())
            return -1;
        // done() has only this flag to choose replyArrived() over exchangeDone().
        m_notify = id == 137;
        m_reply.clear();
        m_exchange.start(m_request.value(1), m_request.value(2), m_request);
        return 0;
    default:
        return -1;
    }
}

void zem::KisAgentLink::abort()
{
    m_exchange.abort();
}

void zem::KisAgentLink::done()
{
    if (m_notify)
        emit replyArrived();
    else
        emit exchangeDone();
}
