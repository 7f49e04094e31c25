#pragma once

#include "van/common/vandriver.h"

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QTimer>

class QTcpSocket;

namespace zem {

// The KICC agent: a program on the POS PC that listens as a small HTTP server
// (gsSetKiccHost:giSetKiccPort). One request is one POST whose fields travel in the URL
// query, joined by "^"; the answer is a tagged reply in the Korean code page.
//
// The exchange is our own HTTP/1.1 over one connection, never through a proxy: the request
// is written once, never again and never to a redirect, so that no layer can ask the agent
// for a second approval of one sale.

// The request text of a kind from the block: card "D1"/"D4", cash receipt "B1"/"B2",
// cheque "C1".
QString KiccRequestText(VanKind kind);
// The full URL of a request text, the text percent-encoded except for its "^".
QByteArray KiccUrl(const QString &host, qint32 port, const QString &requestText);
// Largest answer taken; a longer one counts as unreadable.
inline constexpr qint64 KiccReplyLimit = 64 * 1024;
// Writes the outcome of an answer body into the block: result, reply lines and, on
// approval, the reply fields. An answer cut short, in another code page, holding a tag
// twice or an approval without its approval number is a decline ("?", "알수없는오류").
// Answered when the body was read as an approval or a decline, else SentNoAnswer.
VanAskEnd KiccReplyTake(VanKind kind, const QByteArray &body);

class KiccDriver : public VanDriver
{
    Q_OBJECT

public:
    KiccDriver();
    ~KiccDriver() override;

    void start(VanKind kind) override;
    void abort() override;

private:
    // Takes what arrived and ends the request once it holds an answer. closed: the agent
    // ended the connection; orderly: by a close, not a reset.
    void readAnswer(bool closed, bool orderly);
    // Ends the request sent, with nothing of an answer usable ("-98").
    void fail();
    void end();

    QPointer<QTcpSocket> m_socket;
    QTimer m_deadline;
    QByteArray m_request;
    QByteArray m_buffer;
    VanKind m_kind = VanKind::Card;
};

} // namespace zem
