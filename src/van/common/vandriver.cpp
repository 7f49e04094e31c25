/*
 * Maps a request kind onto its own result and reply-line fields in the shared block, so VanRequest
 * can handle card, cash-receipt, cheque and signature requests with one set of calls. The timeout
 * and unreadable outcomes are built from the same two setters. Apart from the block, the code
 * keeps one flag per kind that remembers whether an approval the sale will not record has been
 * written to the action log.
 */
#include "van/common/vandriver.h"

#include "foundation/numbers.h"
#include "foundation/resets.h"
#include "foundation/runstate.h"
#include "foundation/settings.h"
#include "foundation/text.h"
#include "foundation/timings.h"
#include "records/poslogs.h"
#include "sale/actionlog.h"
#include "van/common/vantranrec.h"

#include <array>

namespace {

// Indexed by the numeric value of VanKind, Card 0 to Sign 3, so a new kind needs a larger array.
std::array<bool, 4> approvalLogged {};

void forgetLoggedApprovals()
{
    approvalLogged.fill(false);
}
ZEM_MODULE_RESET(forgetLoggedApprovals);

} // namespace

qint32 zem::vanWaitMs()
{
    // A positive test timing wins over the setting. Otherwise 120 seconds gives 120000 ms, and 0
    // or a negative setting still gives 1000 ms.
    if (timings().cardWaitMs > 0)
        return timings().cardWaitMs;
    return qMax(1, giSetVanWait) * 1000;
}

void zem::vanSetLines(
    VanKind kind, const QString &line1, const QString &line2, const QString &line3)
{
    switch (kind) {
    case VanKind::Card:
        giSetVanCardMsg1 = line1;
        giSetVanCardMsg2 = line2;
        giSetVanCardMsg3 = line3;
        break;
    case VanKind::Money:
        giSetVanMoneyMsg1 = line1;
        giSetVanMoneyMsg2 = line2;
        giSetVanMoneyMsg3 = line3;
        break;
    case VanKind::Supyo:
        giSetVanSupyoMsg1 = line1;
        giSetVanSupyoMsg2 = line2;
        giSetVanSupyoMsg3 = line3;
        break;
    // The block has no reply lines for a signature, so texts set for this kind are dropped.
    case VanKind::Sign:
        break;
    }
}

std::array<QString, 3> zem::vanLines(VanKind kind)
{
    switch (kind) {
    case VanKind::Card:
        return {giSetVanCardMsg1, giSetVanCardMsg2, giSetVanCardMsg3};
    case VanKind::Money:
        return {giSetVanMoneyMsg1, giSetVanMoneyMsg2, giSetVanMoneyMsg3};
    case VanKind::Supyo:
        return {giSetVanSupyoMsg1, giSetVanSupyoMsg2, giSetVanSupyoMsg3};
    case VanKind::Sign:
        break;
    }
    return {};
}

void zem::vanSetResult(VanKind kind, qint32 result)
{
    switch (kind) {
    case VanKind::Card:
        giVanCardResult = result;
        break;
    case VanKind::Money:
        giVanMoneyResult = result;
        break;
    case VanKind::Supyo:
        giVanSupyoResult = result;
        break;
    case VanKind::Sign:
        // Only 1 survives here: a 2 from vanSetTimedOut is stored as 0, which VanRequest::finish
        // turns back into 2 for its signal.
        giVanSignResult = result == 1 ? 1 : 0;
        break;
    }
}

qint32 zem::vanResult(VanKind kind)
{
    switch (kind) {
    case VanKind::Card:
        return giVanCardResult;
    case VanKind::Money:
        return giVanMoneyResult;
    case VanKind::Supyo:
        return giVanSupyoResult;
    case VanKind::Sign:
        break;
    }
    return giVanSignResult;
}

void zem::vanSetTimedOut(VanKind kind)
{
    vanSetResult(kind, 2);
    vanSetLines(kind, QStringLiteral("-9"), VanErrMsg(QStringLiteral("-9")),
        QStringLiteral("응답시간 초과"));
}

void zem::vanSetUnreadable(VanKind kind)
{
    vanSetResult(kind, 2);
    vanSetLines(kind, QStringLiteral("?"), QStringLiteral("알수없는오류"), QString());
}

bool zem::vanLogUnusedApproval(VanKind kind, const QString &why, const QString &cardNo,
    const QString &approvalNo, const QString &approvalDate, const QString &amountText)
{
    const QString action = kind == VanKind::Money ? QStringLiteral("현금영수미처리")
                                                  : QStringLiteral("카드승인미처리");
    // The number is masked here, so callers pass it as they hold it. Filling all four places in
    // one call keeps a percent sign inside a value from being taken as a placeholder.
    const QString detail = QStringLiteral("%1 %2 %3 %4")
                               .arg(maskCardNumber(cardNo), approvalNo, approvalDate, amountText);
    const bool logged = PosLogWrite(zem::PlgState, action, StrTrim(detail), gsPanDay, 0, 0, why);
    // A failed write does not wipe out an earlier success; the return value speaks for this row
    // alone.
    approvalLogged[size_t(kind)] = approvalLogged[size_t(kind)] || logged;
    return logged;
}

bool zem::vanApprovalLogged(VanKind kind)
{
    return approvalLogged[size_t(kind)];
}

void zem::vanForgetLoggedApproval(VanKind kind)
{
    approvalLogged[size_t(kind)] = false;
}
