#pragma once

// Card and cash-receipt requests handed to a network (or to the card helper program) whose
// answer is not stored yet, on the local connection. One is kept, committed, before the
// request goes out and goes again once its answer is stored (with the recovery slip or the
// sale) or came back without an approval; one left over at start belongs to a till that
// stopped while its network answered.

#include "foundation/money.h"

#include <QList>
#include <QString>
#include <QtGlobal>

namespace zem {

enum class AskKind : qint32 { Card = 1, Money = 2 };

struct ApprovalAsk
{
    qint32 no = 0;
    AskKind kind = AskKind::Card;
    bool cancel = false;
    Money amount;
    qint32 network = 0; // giSetVan as the request went out
    bool viaHelper = false; // through the card helper's mailbox
    QString date; // yyyymmdd, the clock's
    QString time; // hhmmss
    // A cancel: the approval it cancels.
    QString orgCmitNo;
    QString orgCmitDate;
    // Reported at a start already: a card cancel stands until a return settles it.
    bool shown = false;
    // Where the sale paid waits if the till stops before the answer is stored (filled as
    // it is kept): its held copy, or the recovery slip that stood then.
    QString heldDate;
    qint32 heldNo = 0;
    bool resumes = false;
    // A cancel of a return: the sale it returns (filled as it is kept).
    QString slipDate;
    qint32 slipNo = 0;
};

// Where the sale of a request kept by a run that stopped waits now.
enum class AskSaleWaits { Nowhere, Held, OnScreen };
[[nodiscard]] AskSaleWaits askSaleWaits(const ApprovalAsk &ask);

// Keeps the request under the next number (set in ask.no), in a commit of its own. False,
// with nothing kept, when the database refused.
[[nodiscard]] bool keepApprovalAsk(ApprovalAsk &ask);
// The next request kept replaces that one (an earlier cancel the cashier confirmed did
// not go through), in the same commit; 0 forgets it.
void replaceAskWhenKept(qint32 no);
// The card cancel kept for that approval and amount, whose answer never came: its
// number, or 0 when none stands. False when the kept requests could not be read.
[[nodiscard]] bool findUnansweredCardCancel(
    const QString &orgCmitNo, const QString &orgCmitDate, Money amount, qint32 &no);
// The request was reported at a start; it stays kept.
[[nodiscard]] bool markAskShown(qint32 no);
// Drops one request whose answer needs no keeping, in a commit of its own.
[[nodiscard]] bool dropApprovalAsk(qint32 no);
// The network granted the request: it stays kept until the slip that stores its answer
// drops it with dropApprovalAsks().
void noteAnsweredAsk(qint32 no);
// A payment begins: answers noted before it are stored by none of its slips, so their
// requests stay kept for the report at the next start.
void forgetAnsweredAsks();
// Drops, by their numbers and in the caller's transaction, the requests noted answered
// since the payment began: their answers are now stored with the recovery slip or the
// sale. Any other request kept stays for the report at the next start.
[[nodiscard]] bool dropApprovalAsks();
// The requests kept, oldest first.
[[nodiscard]] bool readApprovalAsks(QList<ApprovalAsk> &asks);

} // namespace zem
