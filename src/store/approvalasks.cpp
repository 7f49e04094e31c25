/*
 * Keeps approval requests as rows of VanAskCs in the local database, so that one whose answer was
 * never stored can still be found. keepApprovalAsk() commits a row under a new number.
 * noteAnsweredAsk() collects the numbers of granted requests in memory, dropApprovalAsks() deletes
 * the rows of those numbers, and forgetAnsweredAsks() empties the list while the rows stay.
 * replaceAskWhenKept() names a row that the next successful keepApprovalAsk() deletes in the same
 * transaction.
 */
#include "store/approvalasks.h"

#include "foundation/connections.h"
#include "foundation/resets.h"
#include "foundation/runstate.h"
#include "records/recordsql.h"
#include "store/heldstore.h"
#include "store/sliprecords.h"
#include "store/storequery.h"

#include <algorithm>

namespace {

// Numbers of the payment's granted requests whose answers no slip has stored yet, or
// stored but not forgotten: none is given to a new request before the payment ends.
QList<qint32> answeredAsks;
// A kept request the next one replaces.
qint32 replacedAsk = 0;

void forgetReplacedAsk()
{
    replacedAsk = 0;
}
ZEM_MODULE_RESET(forgetReplacedAsk);

// The recovery slip is the sale head stored under the all-zero key, so a count above 0 means one
// stands.
const char *const RecoverySlipCount = " Select  Count(*) From PanChitCs "
                                      " Where   PctYear=0 And PctMon=0 And PctDay=0 "
                                      "   And   PctChtNo=0 ";

// -1 when it could not be read.
qint32 countOf(const QSqlDatabase &db, const QString &sql, const QVariantList &values = {})
{
    zem::SqlRead count;
    // Callers test for more than 0, so a count that could not be read passes for none.
    if (!count.run(db, sql, values) || !count.query().next())
        return -1;
    return count.query().value(0).toInt();
}

} // namespace

void zem::noteAnsweredAsk(qint32 no)
{
    // 0 is the number of a request that was not kept, so there is no row to drop for it.
    if (no != 0 && !answeredAsks.contains(no))
        answeredAsks << no;
}

void zem::forgetAnsweredAsks()
{
    answeredAsks.clear();
}
ZEM_MODULE_RESET(zem::forgetAnsweredAsks);

bool zem::keepApprovalAsk(ApprovalAsk &ask)
{
    QSqlDatabase local = PosCn;
    // A recovery slip standing now is what a start would resume if the till stopped; unread,
    // the start only names no place.
    ask.resumes = countOf(local, QString::fromLatin1(RecoverySlipCount)) > 0;
    ask.heldDate = paymentHeldCopy().date;
    ask.heldNo = paymentHeldCopy().no;
    // Only a cancel made in cash mode -1 takes the slip of gPanChitCsOrg; for any other request
    // slipDate and slipNo stay as the caller left them.
    if (ask.cancel && giCashMode == -1) {
        ask.slipDate = gPanChitCsOrg.Date;
        ask.slipNo = gPanChitCsOrg.ChtNo;
    }
    // The insert and the delete of a replaced request stand or fall together. The function commits
    // and rolls back on PosCn itself, so it does not belong inside a caller's transaction.
    if (!local.transaction())
        return false;
    bool kept = false;
    {
        // One writer on the local database: the largest number plus one is free.
        SqlRead largest;
        kept = largest.run(local,
                   QStringLiteral(" Select  COALESCE(Max(VakNo), 0) + 1 "
                                  " From    VanAskCs "))
            && largest.query().next();
        // A number noted answered is never taken again: dropping it must not hit another.
        if (kept) {
            // With 4 as the largest stored number and 5 and 7 noted answered, the query gives 5
            // and the list gives 8, so 8 is taken. With nothing noted the list counts as 1 and the
            // stored rows decide.
            ask.no = std::max(largest.query().value(0).toInt(),
                answeredAsks.isEmpty() ? 1 : *std::max_element(answeredAsks.begin(),
                                                  answeredAsks.end()) + 1);
        }
    }
    if (kept) {
        kept = runWrite(local,
            QStringLiteral(" Insert Into VanAskCs ( VakNo, VakKind, VakCancel, VakHab, VakVan, "
                           " VakHelper, VakDate, VakTime, VakOrgCmitNo, VakOrgCmitDate, "
                           " VakShown, VakWatDate, VakWatNo, VakResume, VakSlipDate, VakSlipNo ) "
                           " Values ( ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ? ) "),
            {ask.no, qint32(ask.kind), ask.cancel ? 1 : 0, moneyParameter(ask.amount), ask.network,
                ask.viaHelper ? 1 : 0, ask.date, ask.time, ask.orgCmitNo, ask.orgCmitDate,
                ask.shown ? 1 : 0, ask.heldDate, ask.heldNo, ask.resumes ? 1 : 0, ask.slipDate,
                ask.slipNo})
                   .ok;
    }
    // The earlier request goes only after the new one is in; if either statement fails, the
    // rollback leaves the earlier one standing.
    if (kept && replacedAsk != 0) {
        kept = runWrite(local, QStringLiteral(" Delete  From    VanAskCs Where   VakNo=? "),
            {replacedAsk})
                   .ok;
    }
    if (kept && local.commit()) {
        // Cleared only after the commit. When keeping fails, the number stays set and the next
        // request kept tries the replacement again.
        replacedAsk = 0;
        return true;
    }
    local.rollback();
    // The number was already set before the insert; 0 tells the caller that no row stands behind
    // it.
    ask.no = 0;
    return false;
}

zem::AskSaleWaits zem::askSaleWaits(const ApprovalAsk &ask)
{
    // Both must hold: a recovery slip stood when the request was kept, and one stands now. This is
    // tested before the held copy, so OnScreen wins when both places would match.
    if (ask.resumes && countOf(PosCn, QString::fromLatin1(RecoverySlipCount)) > 0)
        return AskSaleWaits::OnScreen;
    // Paid, or taken back and deleted, it waits no more.
    if (ask.heldNo != 0
        && countOf(PosCn,
               QStringLiteral(" Select  Count(*) From WatChitCs "
                              " Where   WctDate=? And WctChtNo=? And COALESCE(WctSss9, 0)<>1 "),
               {ask.heldDate, ask.heldNo})
            > 0)
        return AskSaleWaits::Held;
    // Also the answer when the counts could not be read, since -1 is not above 0.
    return AskSaleWaits::Nowhere;
}

void zem::replaceAskWhenKept(qint32 no)
{
    replacedAsk = no;
}

bool zem::findUnansweredCardCancel(
    const QString &orgCmitNo, const QString &orgCmitDate, Money amount, qint32 &no)
{
    // Set before the read, so the caller finds 0 after a failure as well as after a search without
    // a match.
    no = 0;
    QList<ApprovalAsk> asks;
    if (!readApprovalAsks(asks))
        return false;
    // The requests come in order of their numbers, so of several equal cancels the one with the
    // lowest number is returned. Approval number, date and amount must all agree.
    for (const ApprovalAsk &ask : std::as_const(asks)) {
        if (ask.kind == AskKind::Card && ask.cancel && ask.orgCmitNo == orgCmitNo
            && ask.orgCmitDate == orgCmitDate && ask.amount == amount) {
            no = ask.no;
            return true;
        }
    }
    return true;
}

bool zem::markAskShown(qint32 no)
{
    return runWrite(PosCn, QStringLiteral(" Update  VanAskCs Set VakShown=1 Where   VakNo=? "),
        {no})
        .ok;
}

bool zem::dropApprovalAsk(qint32 no)
{
    return runWrite(PosCn, QStringLiteral(" Delete  From    VanAskCs Where   VakNo=? "), {no}).ok;
}

bool zem::dropApprovalAsks()
{
    // Still noted after the commit: a repeat finds them gone and changes nothing.
    for (const qint32 no : std::as_const(answeredAsks)) {
        // A refusal ends the loop with earlier rows already deleted; the rollback of the caller's
        // transaction brings them back, and the list still holds their numbers for a repeat.
        if (!dropApprovalAsk(no))
            return false;
    }
    return true;
}

bool zem::readApprovalAsks(QList<ApprovalAsk> &asks)
{
    asks.clear();
    qint32 count = 0;
    return forEachRow(PosCn,
        QStringLiteral(" Select  VakNo, VakKind, VakCancel, VakHab, VakVan, VakHelper, VakDate, "
                       "         VakTime, VakOrgCmitNo, VakOrgCmitDate, VakShown, "
                       "         VakWatDate, VakWatNo, VakResume, VakSlipDate, VakSlipNo "
                       " From    VanAskCs "
                       " Order By VakNo "),
        {}, count, [&asks](const QSqlQuery &query) {
            const SqlRow row(query);
            ApprovalAsk ask;
            ask.no = row.number(QStringLiteral("VakNo"));
            // Any stored kind other than Money is read as Card.
            ask.kind = row.number(QStringLiteral("VakKind")) == qint32(AskKind::Money)
                ? AskKind::Money
                : AskKind::Card;
            ask.cancel = row.number(QStringLiteral("VakCancel")) != 0;
            ask.amount = row.money(QStringLiteral("VakHab"));
            ask.network = row.number(QStringLiteral("VakVan"));
            ask.viaHelper = row.number(QStringLiteral("VakHelper")) != 0;
            ask.date = row.text(QStringLiteral("VakDate"));
            ask.time = row.text(QStringLiteral("VakTime"));
            ask.orgCmitNo = row.text(QStringLiteral("VakOrgCmitNo"));
            ask.orgCmitDate = row.text(QStringLiteral("VakOrgCmitDate"));
            ask.shown = row.number(QStringLiteral("VakShown")) != 0;
            ask.heldDate = row.text(QStringLiteral("VakWatDate"));
            ask.heldNo = row.number(QStringLiteral("VakWatNo"));
            ask.resumes = row.number(QStringLiteral("VakResume")) != 0;
            ask.slipDate = row.text(QStringLiteral("VakSlipDate"));
            ask.slipNo = row.number(QStringLiteral("VakSlipNo"));
            asks << ask;
            return true;
        });
}
