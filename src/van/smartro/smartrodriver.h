#pragma once

#include "van/common/vandriver.h"
#include "van/kis/kissignpad.h"
#include "van/smartro/smartrocontrol.h"

#include <QString>
#include <QTimer>

#include <functional>
#include <memory>
#include <utility>

namespace zem {

// Pieces of a Kakao Pay inquiry reply that its approval sends back.
inline QString gsVanKakaoInq1;
inline QString gsVanKakaoInq2;
// Milliseconds between a Kakao Pay inquiry and its approval; the window keeps running.
inline qint32 giSmartroKakaoPauseMs = 2000;

// The SMARTRO network: card, Kakao Pay and Zero Pay approvals and cancels, cash receipts
// and cheque inquiries, each a set of numbered fields sent through the agent control;
// a card request may carry an encrypted signature image taken on the sign pad.
class SmartroDriver : public VanDriver
{
    Q_OBJECT

public:
    using Fields = QList<std::pair<int, QString>>;

    SmartroDriver();
    ~SmartroDriver() override;

    void start(VanKind kind) override;
    void abort() override;

    // The control's notifications, by window.
    void SmartroCardReply();
    void SmartroMoneyReply();
    void SmartroSupyoReply();
    void SmartroCardError();
    void SmartroMoneyError();
    void SmartroSupyoError();

    QString SmtRequestCode;
    QString SmtReplyCode;
    QString SmtWorkKey;
    QString SmtKeyIndex;
    QString SmtCmitNo;
    QString SmtReplyNote;

    // The fields of each request, in the order they are set (no signature fields).
    static Fields cardFields();
    static Fields kakaoInquiryFields();
    static Fields kakaoApprovalFields();
    static Fields kakaoCancelFields();
    static Fields moneyFields();
    static Fields supyoFields();

private:
    enum class Phase { Idle, Signature, Key, Exchange, Pause };

    void SmartroRequest();
    void SmartroKeyFetch(std::function<void()> then);
    void signatureStep(std::function<void()> then);
    void withImage(const QString &name, std::function<void()> then);
    void encryptImage(const QString &name, std::function<void()> then);
    void stopWithMessage(const QString &text);
    void assemble(const QString &code, const Fields &fields);
    void send(std::function<void()> then);
    void kakaoInquiryDone();
    void kakaoApproval();
    void replied();
    void failed();
    // The reply fields shared by the three windows; false for a key-request reply.
    bool readReply(VanKind kind);
    void readError(VanKind kind);
    // The end of the payment request itself, not of an inquiry or key request before it.
    void paymentEnd(VanAskEnd end);
    QString field(int number) const;
    void setField(int number, const QString &value);
    void exchangeEnded();
    void finishRequest();

    std::unique_ptr<SmtSndRcvVCAT> m_control;
    std::unique_ptr<KisSignCapture> m_capture;
    std::function<void()> m_afterExchange;
    std::function<void()> m_afterKey;
    Fields m_signFields;
    QTimer m_pause;
    VanKind m_kind = VanKind::Card;
    Phase m_phase = Phase::Idle;
    QString m_padCardId;
    QString m_padTradeId;
    bool m_inquiry = false;
};

} // namespace zem
