#include "sale/salenumbering.h"

#include "foundation/connections.h"
#include "foundation/numbering.h"
#include "foundation/runstate.h"
#include "records/panchit.h"
#include "records/panchitwriter.h"
#include "store/chitwrite.h"
#include "store/sliprecords.h"

#include <QSqlQuery>

using zem::Claim;
using zem::KeyRefusal;

namespace {

// As many checkouts as a shop has, each taking one number at the same moment.
constexpr int MaxAttempts = 100;
// Numbers held by checkouts hung inside their transactions.
constexpr int MaxHeld = 3;

const QString Savepoint = QStringLiteral("zem_sale_number");

bool run(const QSqlDatabase &db, const QString &sql)
{
    QSqlQuery query(db);
    return query.exec(sql);
}

// Raises the head's number until neither the local slips nor the main database's
// older-format slips of its day hold it.
bool raiseToFreeNumber()
{
    ChitHead &head = gPanChitCs;
    for (;;) {
        const qint32 tried = head.ChtNo;
        if (!DbPanChitFreeNo())
            return false;
        zem::copyHeadKey(head, gPanChitW);
        if (!NextFreeChtNo(0))
            return false;
        head.ChtNo = gPanChitW.PctChtNo;
        if (head.ChtNo == tried)
            return true;
    }
}

} // namespace

bool zem::writeUnderFreeSaleNumber(const std::function<bool()> &write)
{
    // Off-line, or a main database that is the local one: one writer, the local search.
    if (mainSharesLocal())
        return write();
    const QSqlDatabase main = MainCn;
    const QSqlDatabase local = PosCn;
    releaseFailedStatements(main);
    int heldNumbers = 0;
    for (int attempt = 1;; ++attempt) {
        if (!raiseToFreeNumber()) {
            LastErrMark = QStringLiteral("?");
            return false;
        }
        // Claimed, the number is ours to write; claimed by another checkout's save, it is
        // passed over at once rather than waited on. The main savepoint comes with the claim.
        const Claim claim
            = claimNumber(main, slipNumberScope(gPanChitCs.Year, gPanChitCs.Mon, gPanChitCs.Day),
                gPanChitCs.ChtNo, Savepoint);
        if (claim == Claim::Held && attempt < MaxAttempts
            && run(main, QLatin1String("RELEASE SAVEPOINT ") + Savepoint)) {
            ++gPanChitCs.ChtNo;
            continue;
        }
        if (claim != Claim::Claimed || !run(local, QLatin1String("SAVEPOINT ") + Savepoint)) {
            LastErrMark = QStringLiteral("?");
            return false;
        }
        // The main savepoint is let go by the commit: a round trip less per sale.
        if (write()) {
            if (run(local, QLatin1String("RELEASE SAVEPOINT ") + Savepoint))
                return true;
            LastErrMark = QStringLiteral("?");
            return false;
        }
        run(main, QLatin1String("ROLLBACK TO SAVEPOINT ") + Savepoint);
        run(local, QLatin1String("ROLLBACK TO SAVEPOINT ") + Savepoint);
        const KeyRefusal refusal = keyRefusal(main);
        releaseFailedStatements(main);
        releaseFailedStatements(local);
        // Each held number costs a lock wait: a few, not the whole bound again and again.
        heldNumbers += refusal == KeyRefusal::Held ? 1 : 0;
        if (refusal == KeyRefusal::None || attempt >= MaxAttempts || heldNumbers > MaxHeld)
            return false;
        // Held by another checkout's open transaction, it is not seen as taken yet.
        ++gPanChitCs.ChtNo;
    }
}
