#pragma once

#include "foundation/money.h"
#include "van/common/vandriver.h"
#include "van/kis/kisagent.h"
#include "van/kis/kissignpad.h"

#include <QString>

#include <functional>
#include <memory>

namespace zem {

// Where the KIS agent program listens (127.0.0.1, 1515).
inline QString gsSetKisHost = QStringLiteral("127.0.0.1");
inline qint32 giSetKisPort = 1515;
// Reads the KIS agent's address and the stand-in pad's behaviour from the settings.
void LoadKisSetup();

// The KIS network: every request goes through the agent control (card and barcode
// payments, cash receipts, cheque inquiries); a card request may take the customer's
// signature through the agent or on the sign pad. Card numbers come back masked.
class KisDriver : public VanDriver
{
    Q_OBJECT

public:
    // The control to use; by default our link to the agent program.
    static inline std::function<std::unique_ptr<KisPosAgent>()> agentFactory;

    KisDriver();
    ~KisDriver() override;

    void start(VanKind kind) override;
    void abort() override;

    // The control's reply notification: taken only while a barcode payment waits for it.
    void KisReplyArrived();

    // Texts of the wait window: the request code and the reply mark.
    QString RequestCode() const { return m_requestCode; }
    QString ReplyMark() const { return m_replyMark; }

private:
    enum class Phase { Idle, Signature, Reply, PayReply, FollowUp };

    void KisRequest();
    void cardRequest();
    void payRequest();
    void moneyRequest();
    void supyoRequest();
    // Properties 5, 6, 8 and 9 of a card or cash-receipt request.
    void setAmounts(bool cancel, Money total, Money tax, const QString &originalNo,
        const QString &originalDate);
    void signatureRule(std::function<void()> then);
    qint16 KisSend(const QString &host, quint16 port, const QString &code);
    qint16 KisSendInEvent(const QString &host, quint16 port, const QString &code);
    void exchangeDone();
    void exchangeOutcome(VanKind kind, qint32 rc);
    void takeCardApproval(const QString &approvalDate);
    void KisReadReply(bool inEvent);
    void KisReadPayReply();
    QString reply(int id) const;
    void set(int id, const QString &value);
    void finishRequest();

    std::unique_ptr<KisPosAgent> m_agent;
    std::unique_ptr<KisSignCapture> m_capture;
    VanKind m_kind = VanKind::Card;
    Phase m_phase = Phase::Idle;
    QString m_requestCode;
    QString m_replyMark;
    QString m_padCardId;
    QString m_padTradeId;
};

} // namespace zem
