#include "sale/outbox.h"

#include "foundation/connections.h"
#include "foundation/resets.h"
#include "foundation/runstate.h"
#include "foundation/sqlrun.h"
#include "foundation/text.h"
#include "foundation/timings.h"
#include "records/panchit.h"
#include "records/poslogs.h"
#include "records/recordsql.h"
#include "records/salestables.h"
#include "records/transfer.h"
#include "sale/oldformatcopy.h"
#include "sale/savehooks.h"
#include "store/slipreaders.h"
#include "store/sliprecords.h"

#include <QDeadlineTimer>

#include <algorithm>
#include <optional>

namespace {

struct OutboxState
{
    bool waits = true; // unknown at the start: the first send looks
    QDeadlineTimer rest; // after a failed send, no new try before it expires
};

OutboxState &state()
{
    static OutboxState outbox;
    return outbox;
}

void forgetOutboxState()
{
    state() = OutboxState();
}
ZEM_MODULE_RESET(forgetOutboxState);

// A send that failed is not tried again for this long, but at the start.
constexpr qint64 RestAfterFailureMs = 15000;

bool failed()
{
    LastErrMark = QStringLiteral("?");
    return false;
}

bool run(const QString &sql, const QVariantList &values)
{
    return zem::marked(zem::runWrite(PosCn, sql, values).ok);
}

// Every column of two rows alike (texts without their padding), but the ones skipped.
template<class Record>
bool sameColumns(const Record &a, const Record &b, std::initializer_list<const char *> skip)
{
    for (const zem::RecordField<Record> &field : zem::recordLayout<Record>().fields) {
        const bool skipped = std::any_of(skip.begin(), skip.end(),
            [&field](const char *name) { return qstrcmp(name, field.name) == 0; });
        if (field.joined || skipped)
            continue;
        const bool same = std::visit(
            [&](auto member) {
                using Value = std::remove_cvref_t<decltype(a.*member)>;
                if constexpr (std::is_same_v<Value, QString>)
                    return StrTrim(a.*member) == StrTrim(b.*member);
                else
                    return a.*member == b.*member;
            },
            field.member);
        if (!same)
            return false;
    }
    return true;
}

// Whether the main database's slip already carries the repayment of head: a send whose
// main commit went through lost its answer. Its sent flag and receipt mark may have
// changed since by later rewrites.
bool repaymentOnMain(const ChitHead &head, qint32 hasMoney, bool &found)
{
    found = false;
    PanChitRec expected;
    zem::oldChitFill(expected, head, hasMoney);
    zem::SqlRead read;
    if (!zem::openSlip(
            read, 0, "PanChit", QStringLiteral("Pct"), head.Year, head.Mon, head.Day, head.ChtNo))
        return false;
    PanChitRec row;
    while (!found && read.query().next())
        found = zem::loadRecord(row, read.query(), "")
            && sameColumns(row, expected, {"PctJunsong", "PctSss5"});
    return true;
}

struct RewriteRecord
{
    qint32 no = 0;
    zem::Rewrite kind = zem::Rewrite::BillMark;
    qint32 year = 0, month = 0, day = 0, chtNo = 0, mark = 0;
};

bool readRewrites(qint32 batchRows, QList<RewriteRecord> &records)
{
    QString sql = QStringLiteral(" Select  PcwNo, PcwKind, PcwYear, PcwMon, PcwDay, PcwChtNo, "
                                 "         PcwMark From PctWaitCs Order By PcwNo ");
    if (batchRows > 0)
        sql += QStringLiteral(" LIMIT ") + QString::number(batchRows);
    return zem::forEachRow(PosCn, sql, {}, [&records](const QSqlQuery &row) {
        records.append({row.value(0).toInt(), zem::Rewrite(row.value(1).toInt()),
            row.value(2).toInt(), row.value(3).toInt(), row.value(4).toInt(),
            row.value(5).toInt(), row.value(6).toInt()});
        return true;
    });
}

// The older-format writers read the sale in gPanChitCs: the stored slip takes its place
// while one rewrite is sent.
class SlipInPlace
{
public:
    explicit SlipInPlace(ChitHead &slip)
        : m_slip(slip)
    {
        std::swap(gPanChitCs, m_slip);
    }
    ~SlipInPlace() { std::swap(gPanChitCs, m_slip); }
    SlipInPlace(const SlipInPlace &) = delete;
    SlipInPlace &operator=(const SlipInPlace &) = delete;

private:
    ChitHead &m_slip;
};

// One rewrite to the main database and its record out of the outbox, main commit first:
// a record left after it is found applied (a repayment) or is harmless again (a mark).
bool sendRewrite(const RewriteRecord &record)
{
    ChitHead slip;
    qint32 rows = 0;
    if (!zem::readSaleHead(record.year, record.month, record.day, record.chtNo, slip, rows))
        return false;
    zem::BothTransaction both;
    if (!both.begin())
        return false;
    bool written = true;
    if (rows == 1) {
        const SlipInPlace inPlace(slip);
        if (record.kind == zem::Rewrite::Repayment) {
            bool applied = false;
            written = repaymentOnMain(gPanChitCs, record.mark, applied)
                && (applied || PanOldCopyUpdate(record.mark));
        } else {
            written = PanOldBillMark(record.mark);
        }
    } else {
        // The slip itself is gone from this till: nothing is left to rewrite by.
        qWarning("outbox: the slip of a waiting rewrite is gone; the rewrite is dropped");
    }
    written = written && run(QStringLiteral(" Delete  From PctWaitCs Where PcwNo=? "), {record.no});
    if (written && both.commit())
        return true;
    both.rollback();
    return failed();
}

bool sendRewrites(qint32 batchRows)
{
    QList<RewriteRecord> records;
    if (!readRewrites(batchRows, records))
        return false;
    return std::all_of(records.begin(), records.end(), sendRewrite);
}

// Whether a send in batches left rows behind.
bool anythingLeft(bool &left)
{
    zem::SqlRead read;
    if (!zem::rowsWaiting(left)
        || !zem::marked(read.run(PosCn, QStringLiteral(" Select  Count(*) From PctWaitCs ")))
        || !read.query().next())
        return false;
    left = left || read.query().value(0).toInt() > 0;
    return true;
}

} // namespace

namespace zem {

OffLineWrite::OffLineWrite()
    : m_main(MainCn)
    , m_line(OnOffLineSel)
{
    MainCn = PosCn;
    OnOffLineSel = 2;
}

OffLineWrite::~OffLineWrite()
{
    MainCn = m_main;
    OnOffLineSel = m_line;
}

bool oldCopyWaits(qint32 year, qint32 month, qint32 day, qint32 chtNo, bool &waits)
{
    waits = false;
    zem::SqlRead read;
    if (!marked(read.run(PosCn,
            QStringLiteral(" Select  Count(*) From PanChit "
                           " Where   PctYear=? And PctMon=? And PctDay=? And PctChtNo=? "
                           "   And   PctJunsong=0 "),
            {year, month, day, chtNo}))
        || !read.query().next())
        return false;
    waits = read.query().value(0).toInt() > 0;
    return true;
}

bool keepRewrite(Rewrite kind, const ChitHead &head, qint32 mark, OutboxCopy &copy)
{
    SqlRead read;
    if (!marked(read.run(PosCn, QStringLiteral(" Select  Coalesce(Max(PcwNo), 0) + 1 From PctWaitCs ")))
        || !read.query().next())
        return false;
    const qint32 no = read.query().value(0).toInt();
    if (!run(QStringLiteral(" Insert Into PctWaitCs (PcwNo, PcwKind, PcwYear, PcwMon, PcwDay, "
                            "         PcwChtNo, PcwMark) Values (?, ?, ?, ?, ?, ?, ?) "),
            {no, qint32(kind), head.Year, head.Mon, head.Day, head.ChtNo, mark}))
        return false;
    copy.rewriteNo = no;
    return true;
}

bool dropOutboxCopy(const OutboxCopy &copy)
{
    const QVariantList day {copy.year, copy.month, copy.day};
    const auto drop = [&day](const char *table, const char *prefix, const char *number,
                          const char *sentFlag, qint32 no) {
        if (no == 0)
            return true;
        return run(QStringLiteral(" Delete  From %1 "
                                  " Where   %2Year=? And %2Mon=? And %2Day=? And %2%3=? "
                                  "   And   %4=0 ")
                       .arg(QLatin1String(table), QLatin1String(prefix), QLatin1String(number),
                           QLatin1String(sentFlag)),
            day + QVariantList {no});
    };
    QSqlDatabase local = PosCn;
    const bool dropped = local.transaction()
        && drop("PanChit", "Pct", "ChtNo", "PctJunsong", copy.slipNo)
        // The lines, summary and cards go with their slip whatever their own flags say.
        && drop("PanGods", "Pcg", "ChtNo", "0", copy.slipNo)
        && drop("PanList", "Pcl", "ChtNo", "0", copy.slipNo)
        && drop("PanCard", "Pcd", "ChtNo", "0", copy.slipNo)
        && drop("PanMoney", "Pmo", "No", "PmoJunsong", copy.moneyNo)
        && drop("DlvChit", "Dlv", "No", "DlvJunsong", copy.deliveryNo)
        && drop("TemData", "Tem", "ChtNo", "TemSss1", copy.closingNo)
        && (copy.rewriteNo == 0
            || run(QStringLiteral(" Delete  From PctWaitCs Where PcwNo=? "), {copy.rewriteNo}))
        && (copy.completionNo == 0
            || run(QStringLiteral(" Delete  From PosLogs "
                                  " Where   PlgYear=? And PlgMon=? And PlgDay=? And PlgChtNo=? "
                                  "   And   PlgSel=? And PlgNo=0 And PlgSss1=0 "),
                day + QVariantList {copy.completionNo, qint32(PlgCheckout)}))
        && local.commit();
    if (dropped)
        return true;
    local.rollback();
    // The send finds the main database's copy and only deletes this one.
    noteOutboxWaits();
    qWarning("outbox: a save's sent copy stays for the next send");
    return false;
}

bool commitToOutbox(BothTransaction &both, qint32 onLine, const OutboxCopy &copy,
    const std::function<void()> &beforeCheck)
{
    if (beforeOnLineCheck)
        beforeOnLineCheck();
    if (beforeCheck)
        beforeCheck();
    if (OnOffLineSel != onLine) {
        both.rollback();
        return false;
    }
    reachSavePoint(SavePoint::LocalCommit);
    switch (both.commitLocalFirst([] { reachSavePoint(SavePoint::BetweenCommits); })) {
    case BothTransaction::LocalFirst::LocalRefused:
        return failed();
    case BothTransaction::LocalFirst::MainFailed:
        noteOutboxWaits();
        qWarning("outbox: the main database did not take a save; it is sent later");
        // Cut off, the till goes off-line as the heartbeat would; refused, it stays on-line.
        if (!mainSharesLocal())
            (void)CheckMainDb();
        return true;
    case BothTransaction::LocalFirst::Both:
        break;
    }
    reachSavePoint(SavePoint::Committed);
    // Off-line the rows are the off-line save's own, waiting for the send.
    if (!mainSharesLocal())
        (void)dropOutboxCopy(copy);
    return true;
}

bool saveToOutbox(qint32 onLine, const std::function<bool(OutboxCopy &copy)> &write,
    const std::function<void()> &beforeCheck)
{
    {
        BothTransaction both;
        OutboxCopy copy;
        bool written = false;
        {
            std::optional<LockWaitScope> bounded;
            if (!mainSharesLocal())
                bounded.emplace(MainCn, timings().busyWaitMs);
            written = both.begin() && write(copy);
        }
        if (written)
            return commitToOutbox(both, onLine, copy, beforeCheck);
        both.rollback();
        if (mainSharesLocal())
            return failed();
    }
    // Refused by the local database too, it fails here again and nothing is stored.
    BothTransaction local;
    {
        const OffLineWrite offLine;
        OutboxCopy waiting;
        if (!local.begin() || !write(waiting)) {
            local.rollback();
            return failed();
        }
    }
    qWarning("outbox: the main database did not take a save's rows; they wait for the send");
    noteOutboxWaits();
    // Nothing of it stands on the main database: no copy to drop.
    return commitToOutbox(local, onLine, OutboxCopy(), beforeCheck);
}

void noteOutboxWaits()
{
    state().waits = true;
}

bool sendWaiting(qint32 batchRows)
{
    OutboxState &outbox = state();
    if (OnOffLineSel != 1 || mainSharesLocal()) {
        // Off-line saves leave their rows unsent.
        outbox.waits = true;
        return false;
    }
    if (!outbox.waits)
        return true;
    if (batchRows > 0 && !outbox.rest.hasExpired())
        return false;
    bool left = true;
    const QString mark = LastErrMark;
    // A send in passing holds the key no longer than a busy main database may.
    std::optional<LockWaitScope> bounded;
    if (batchRows > 0)
        bounded.emplace(MainCn, timings().busyWaitMs);
    const bool sent = DataSend(batchRows) && sendRewrites(batchRows) && anythingLeft(left);
    LastErrMark = mark;
    if (!sent) {
        qWarning("outbox: waiting rows could not be sent yet");
        outbox.rest.setRemainingTime(RestAfterFailureMs);
        return false;
    }
    outbox.waits = left;
    return !left;
}

} // namespace zem
