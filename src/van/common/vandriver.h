#pragma once

#include <QObject>
#include <QString>
#include <QtGlobal>

#include <array>
#include <memory>

namespace zem {

// The four kinds of request of the request/reply block.
enum class VanKind { Card, Money, Supyo, Sign };

// How a request ended, as far as the till can know: nothing of it left the till; an
// answer (approval or decline) was read; or it went out and no usable answer came back,
// so the network may have granted it.
enum class VanAskEnd { NotSent, Answered, SentNoAnswer };

// One card-payment network's agent as a request drives it. start() reads the request of
// the kind from the block (VanTranRec) and returns at once; the driver writes the result
// and reply fields of the kind and then emits finished() once. abort() stops a request
// still running without touching the block; finished() does not follow.
//
// askEnd() is how the request ended, or, read after abort(), how far it had got. A driver
// says NotSent until the step that may put the request on the wire and Answered only once
// it has read an answer it can use; whatever it cannot tell stays SentNoAnswer.
class VanDriver : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    virtual bool serves(VanKind kind) const { return kind != VanKind::Sign; }
    virtual void start(VanKind kind) = 0;
    virtual void abort() = 0;
    VanAskEnd askEnd() const { return m_end; }

signals:
    void finished();

protected:
    void setAskEnd(VanAskEnd end) { m_end = end; }

private:
    VanAskEnd m_end = VanAskEnd::SentNoAnswer;
};

// Settings of the card-payment layer (per-POS store), read by LoadVanSetup.
// giSetVanWait: seconds any request may wait for its agent or the card helper (120).
// gsSetKiccHost, giSetKiccPort: where the KICC agent listens (127.0.0.1, 80).
// gsSetVanStandIn: how the stand-in agent of a network without a driver answers:
// "approve" (default), "decline" or "timeout" (never answers).
// giSetVanStandInDelay: milliseconds the stand-in takes to answer (0).
inline qint32 giSetVanWait = 120;
inline QString gsSetKiccHost = QStringLiteral("127.0.0.1");
inline qint32 giSetKiccPort = 80;
inline QString gsSetVanStandIn = QStringLiteral("approve");
inline qint32 giSetVanStandInDelay = 0;
// The wait in milliseconds, at least one; a test may set it shorter (zem::Timings).
qint32 vanWaitMs();

// Reply lines of a kind (code, two messages) and its result.
void vanSetLines(VanKind kind, const QString &line1, const QString &line2, const QString &line3);
std::array<QString, 3> vanLines(VanKind kind);
void vanSetResult(VanKind kind, qint32 result);
qint32 vanResult(VanKind kind);

// A request that got no answer in time: result 2 and the lines "-9", "TimerOut",
// "응답시간 초과".
void vanSetTimedOut(VanKind kind);
// An answer that could not be read: result 2 and the lines "?", "알수없는오류", "".
void vanSetUnreadable(VanKind kind);

// An approval that the sale will never record (an answer that came after its request
// was given up, or one that could not be used): one action-log row with the masked card
// number, approval number and date and the amount, so that it can be cancelled by hand.
// False when the row could not be written.
bool vanLogUnusedApproval(VanKind kind, const QString &why, const QString &cardNo,
    const QString &approvalNo, const QString &approvalDate, const QString &amountText);
// Whether such a row was written for the kind since vanForgetLoggedApproval(kind): a
// request that ended without a usable answer needs no second one.
bool vanApprovalLogged(VanKind kind);
void vanForgetLoggedApproval(VanKind kind);

} // namespace zem
