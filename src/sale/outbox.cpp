#include "sale/outbox.h"

#include "foundation/connections.h"
#include "foundation/dates.h"
#include "foundation/notifier.h"
#include "foundation/resets.h"
#include "foundation/runstate.h"
#include "foundation/sqlrun.h"
#include "foundation/text.h"
#include "foundation/timings.h"
#include "foundation/numbers.h"
#include "records/masterrow.h"
#include "records/panchit.h"
#include "records/poslogs.h"
#include "records/recordsql.h"
#include "records/salestables.h"
#include "records/sentrecord.h"
#include "records/setaside.h"
#include "records/transfer.h"
#include "sale/actionlog.h"
#include "sale/oldformatcopy.h"
#include "sale/savehooks.h"
#include "sale/sidewrites.h"
#include "schema/createtables.h"
#include "store/slipreaders.h"
#include "store/sliprecords.h"

#include <QDeadlineTimer>

#include <algorithm>
#include <optional>
#include <utility>

namespace {

struct OutboxState
{
    bool waits = true; // unknown at the start: the first send looks
    QDeadlineTimer rest; // after a failed send, no new try before it expires
    QStringList held; // rewrites the last send could not apply yet
    QSet<qint32> heldLogged; // their records, told once in the technical log
    // Copies the main database committed, dropped here with the next local write (or at
    // the clock tick, a send of all, the closing) rather than with a commit of their own.
    QList<zem::OutboxCopy> taken;
    bool saving = false; // a save's transaction is open: its drop is its own
    bool lastSaveWaits = false; // the main database did not take the last save
    QDeadlineTimer upkeep; // the clock tick's next drop and forgetting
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

const QString HeldRewritesText = QStringLiteral(
    "* 주 DB에 보내지 못한 전표 수정이 있습니다 !\n%1\n"
    "* 이 포스에 원전표가 없어 보낼 수 없습니다 - 관리자에게 알리세요 !");

const QString SetAsideText = QStringLiteral(
    "* 주 DB가 받지 않아 따로 둔 자료가 있습니다 (%1건) !\n%2\n"
    "* 나머지 자료는 그대로 보냅니다 - 관리자에게 알리세요 !");

// What the main database refused for good, named to the cashier at a send of all (the
// start's, the closing's) for as long as it is kept here.
void tellSetAside()
{
    constexpr qsizetype Named = 10;
    QList<zem::SetAsideRow> rows;
    if (!zem::readSetAside(rows) || rows.isEmpty())
        return;
    QStringList lines;
    for (const zem::SetAsideRow &row : rows.mid(0, Named))
        lines << row.what + QStringLiteral(": ") + row.why;
    if (rows.size() > Named)
        lines << QStringLiteral("외 %1건").arg(rows.size() - Named);
    zem::CashierNotifier::inform(
        SetAsideText.arg(rows.size()).arg(lines.join(u'\n')), zem::CashierMessage::Critical);
}

// A send that failed is not tried again for this long, but at the start.
constexpr qint64 RestAfterFailureMs = 15000;

// The identities of the copies dropped here, forgotten on the main database; those left
// wait for the next try.
bool forgetDroppedNow(qint32 batches = 0)
{
    const QString mark = LastErrMark;
    const bool forgotten = zem::forgetDropped(batches);
    LastErrMark = mark;
    if (!forgotten)
        qWarning("outbox: the record of sent rows could not be pruned; it is tried again");
    return forgotten;
}

bool failed()
{
    LastErrMark = QStringLiteral("?");
    return false;
}

bool run(const QString &sql, const QVariantList &values)
{
    return zem::marked(zem::runWrite(PosCn, sql, values).ok);
}

struct RewriteRecord
{
    qint32 no = 0;
    zem::Rewrite kind = zem::Rewrite::BillMark;
    qint32 year = 0, month = 0, day = 0, chtNo = 0, mark = 0;
    QString id, slipId;
    qint32 posNo = 0;
    Money cstKey;
    QString text;
    QString stamp;
    bool copyAside = false; // a held slip's mark whose shared copy is set aside
};

bool isSideWrite(zem::Rewrite kind)
{
    return kind >= zem::Rewrite::CustomerBank;
}

bool isHeldWrite(zem::Rewrite kind)
{
    return kind == zem::Rewrite::HeldCopy || kind == zem::Rewrite::HeldMark;
}

// The held slips' records alone, or every record; none set aside.
bool readRewrites(qint32 batchRows, bool heldOnly, QList<RewriteRecord> &records)
{
    QString sql = QStringLiteral(
        " Select  w.PcwNo, w.PcwKind, w.PcwYear, w.PcwMon, w.PcwDay, w.PcwChtNo, "
        "         w.PcwMark, w.PcwId, w.PcwSlipId, w.PcwPosNo, w.PcwCstKey, w.PcwText, w.PcwStamp, "
        "         Case When w.PcwKind=%1 And %2 Then 1 Else 0 End "
        " From    PctWaitCs w Where %3 ")
                      .arg(qint32(zem::Rewrite::HeldMark))
                      .arg(zem::heldCopyAside({QStringLiteral("w.PcwYear"),
                          QStringLiteral("w.PcwMon"), QStringLiteral("w.PcwDay"),
                          QStringLiteral("w.PcwPosNo"), QStringLiteral("w.PcwChtNo")}))
                      .arg(zem::notSetAside(QStringLiteral("w.PcwId")));
    QVariantList values;
    if (heldOnly) {
        sql += QStringLiteral(" And w.PcwKind In (?, ?) ");
        values << qint32(zem::Rewrite::HeldCopy) << qint32(zem::Rewrite::HeldMark);
    }
    sql += QStringLiteral(" Order By w.PcwNo ");
    if (batchRows > 0)
        sql += QStringLiteral(" LIMIT ") + QString::number(batchRows);
    return zem::forEachRow(PosCn, sql, values, [&records](const QSqlQuery &row) {
        records.append({row.value(0).toInt(), zem::Rewrite(row.value(1).toInt()),
            row.value(2).toInt(), row.value(3).toInt(), row.value(4).toInt(),
            row.value(5).toInt(), row.value(6).toInt(), row.value(7).toString().trimmed(),
            row.value(8).toString().trimmed(), row.value(9).toInt(), VarToCur(row.value(10)),
            row.value(11).toString().trimmed(), row.value(12).toString().trimmed(),
            row.value(13).toInt() != 0});
        return true;
    });
}

zem::SideWrite sideWriteOf(const RewriteRecord &record)
{
    return {record.kind, record.year, record.month, record.day, record.chtNo, record.posNo,
        record.mark, record.cstKey, record.text, record.stamp};
}

// The older-format writers read the sale in gPanChitCs: the stored slip takes its place
// while one rewrite is written.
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

bool dropRewrite(qint32 no)
{
    return run(QStringLiteral(" Delete  From PctWaitCs Where PcwNo=? "), {no});
}

// Where the rewritten slip stands on the main database: 0 while it has not arrived. By its
// identity, so a slip the send renumbered is found under its new number.
bool rewrittenSlipOnMain(const RewriteRecord &record, qint32 &mainNo)
{
    mainNo = 0;
    if (record.slipId.isEmpty())
        return zem::slipNumberOnMain(record.year, record.month, record.day, record.chtNo, mainNo);
    zem::SlipIdentity slip;
    if (!zem::readSlipIdentity(record.year, record.month, record.day, record.chtNo, slip))
        return false;
    if (slip.mainNo > 0 && slip.id == record.slipId) {
        mainNo = slip.mainNo;
        return true;
    }
    QHash<QString, qint32> found;
    if (!zem::findSent({record.slipId}, found))
        return false;
    mainNo = found.value(record.slipId);
    return true;
}

enum class RewriteSent { Failed, Done, Held, Aside };

QString rewriteKindText(zem::Rewrite kind)
{
    switch (kind) {
    case zem::Rewrite::Repayment:
        return QStringLiteral("외상입금");
    case zem::Rewrite::BillMark:
        return QStringLiteral("현금영수증");
    case zem::Rewrite::CustomerBank:
        return QStringLiteral("고객 현금영수증번호");
    case zem::Rewrite::UseCount:
        return QStringLiteral("고객 포인트업 횟수");
    case zem::Rewrite::HeldCopy:
        return QStringLiteral("보류전표 공유");
    case zem::Rewrite::HeldMark:
        return QStringLiteral("보류전표 표시");
    }
    return {};
}

QString rewriteText(const RewriteRecord &record)
{
    QString text = zem::setAsideWhat(
        rewriteKindText(record.kind), record.year, record.month, record.day, record.chtNo);
    if (isHeldWrite(record.kind))
        text += QStringLiteral(" (POS %1)").arg(record.posNo);
    return text;
}

// A held slip's shared copy and marks, by the slip's key at its checkout.
QString heldSlipKey(const RewriteRecord &record)
{
    return QStringLiteral("%1-%2-%3-%4-%5")
        .arg(record.year)
        .arg(record.month)
        .arg(record.day)
        .arg(record.posNo)
        .arg(record.chtNo);
}

// A rewrite that cannot be applied now stays; told once in the technical log.
RewriteSent holdRewrite(const RewriteRecord &record, const char *why)
{
    OutboxState &outbox = state();
    outbox.held << rewriteText(record);
    if (!outbox.heldLogged.contains(record.no)) {
        outbox.heldLogged.insert(record.no);
        qWarning("outbox: a rewrite waits (%s): %s", why, qUtf8Printable(rewriteText(record)));
    }
    return RewriteSent::Held;
}

// One rewrite to the main database with its identity, its record out of the outbox, in one
// transaction pair.
RewriteSent sendRewrite(const RewriteRecord &record, const QHash<QString, qint32> &onMain)
{
    if (onMain.contains(record.id))
        return dropRewrite(record.no) ? RewriteSent::Done : RewriteSent::Failed;
    if (isSideWrite(record.kind)) {
        // Beside a save: applied once, whether its slip arrived or not.
        zem::BothTransaction both;
        if (both.begin() && zem::applySideWrite(sideWriteOf(record))
            && zem::recordSent(record.id, zem::SentKind::Rewrite, record.year, record.month,
                record.day, record.chtNo)
            && dropRewrite(record.no) && both.commit())
            return RewriteSent::Done;
        both.rollback();
        return RewriteSent::Failed;
    }
    qint32 mainNo = 0;
    if (!rewrittenSlipOnMain(record, mainNo))
        return RewriteSent::Failed;
    if (mainNo == 0) {
        // After its slip, in a later send; with it, when its slip is set aside.
        bool aside = false;
        if (!record.slipId.isEmpty() && !zem::identitySetAside(record.slipId, aside))
            return RewriteSent::Failed;
        return aside ? RewriteSent::Aside : RewriteSent::Held;
    }
    ChitHead slip;
    qint32 rows = 0;
    if (!zem::readSaleHead(record.year, record.month, record.day, record.chtNo, slip, rows))
        return RewriteSent::Failed;
    if (rows != 1) {
        if (record.kind == zem::Rewrite::Repayment)
            return holdRewrite(record, "its slip is gone from this till");
        // A mark needs the slip's key alone.
        slip.Year = record.year;
        slip.Mon = record.month;
        slip.Day = record.day;
        slip.Date = MakeYmd(record.year, record.month, record.day);
    }
    slip.ChtNo = mainNo;
    zem::BothTransaction both;
    if (!both.begin())
        return RewriteSent::Failed;
    bool written = true;
    {
        const SlipInPlace inPlace(slip);
        written = record.kind == zem::Rewrite::Repayment ? PanOldCopyUpdate(record.mark)
                                                          : PanOldBillMark(record.mark);
    }
    written = written
        && zem::recordSent(
            record.id, zem::SentKind::Rewrite, record.year, record.month, record.day, mainNo)
        && dropRewrite(record.no);
    if (written && both.commit())
        return RewriteSent::Done;
    both.rollback();
    return RewriteSent::Failed;
}

bool setRecordAside(const RewriteRecord &record, const QSqlError &refusal = {})
{
    return zem::setAside(record.id, rewriteText(record), zem::setAsideCause(refusal));
}

// The rewrites in their order; one that has to wait holds the later ones of its slip. One
// the main database refuses for good is set aside, and so are the marks of a held slip whose
// shared copy is: the others go on.
bool sendRewrites(qint32 batchRows, bool heldOnly = false)
{
    if (!heldOnly)
        state().held.clear();
    QList<RewriteRecord> records;
    if (!readRewrites(batchRows, heldOnly, records))
        return false;
    QStringList ids;
    for (const RewriteRecord &record : std::as_const(records))
        ids << record.id;
    QHash<QString, qint32> onMain;
    if (!zem::findSent(ids, onMain))
        return false;
    QSet<QString> heldSlips;
    QSet<QString> copiesAside; // held slips whose shared copy this send set aside
    for (const RewriteRecord &record : std::as_const(records)) {
        const QString slip = QStringLiteral("%1-%2-%3-%4")
                                 .arg(record.year)
                                 .arg(record.month)
                                 .arg(record.day)
                                 .arg(record.chtNo);
        if (heldSlips.contains(slip))
            continue;
        // Sent ahead of its copy, a mark would fall on another checkout's slip of that key.
        if (record.kind == zem::Rewrite::HeldMark
            && (record.copyAside || copiesAside.contains(heldSlipKey(record)))) {
            if (!setRecordAside(record))
                return failed();
            continue;
        }
        zem::RefusalWatch refusals(MainCn);
        switch (sendRewrite(record, onMain)) {
        case RewriteSent::Failed:
            if (record.id.isEmpty() || !zem::isRefusedForGood(refusals.last()))
                return failed();
            if (!setRecordAside(record, refusals.last()))
                return failed();
            if (record.kind == zem::Rewrite::HeldCopy)
                copiesAside.insert(heldSlipKey(record));
            break;
        case RewriteSent::Aside:
            if (!setRecordAside(record))
                return failed();
            break;
        case RewriteSent::Held:
            heldSlips.insert(slip);
            break;
        case RewriteSent::Done:
            break;
        }
    }
    return true;
}

// The identities of what one save wrote for the main database, read here in one statement
// (the slip's by its key, the rewrite's by its record, every other row's by its local row
// id), and recorded there in the same transaction as its rows, in one statement. A row the
// main database did not take now (a money slip behind its slip) waits, unrecorded.
bool recordCopyOnMain(zem::OutboxCopy &copy)
{
    struct Kept
    {
        zem::SentKind kind;
        const char *table;
        zem::OutboxRow *row;
    };
    const Kept kept[] = {{zem::SentKind::Money, "PanMoney", &copy.money},
        {zem::SentKind::Delivery, "DlvChit", &copy.delivery},
        {zem::SentKind::Closing, "TemData", &copy.closing},
        {zem::SentKind::Action, "PosLogs", &copy.completion}};
    QStringList reads;
    QVariantList values;
    if (copy.slipNo != 0) {
        reads << QStringLiteral(" Select  %1 As Kind, SidId As Id From SlipIdCs "
                                " Where   SidYear=? And SidMon=? And SidDay=? And SidChtNo=? ")
                     .arg(qint32(zem::SentKind::Slip));
        values << copy.year << copy.month << copy.day << copy.slipNo;
    }
    if (copy.rewriteNo != 0 && copy.rewriteMainNo != 0) {
        reads << QStringLiteral(" Select  %1, PcwId From PctWaitCs Where PcwNo=? ")
                     .arg(qint32(zem::SentKind::Rewrite));
        values << copy.rewriteNo;
    }
    for (const Kept &row : kept) {
        row.row->id.clear();
        if (row.row->localRow == 0 || row.row->mainNo == 0)
            continue;
        reads << QStringLiteral(" Select  %1, OidId From OutIdCs Where OidTable='%2' And OidRow=? ")
                     .arg(qint32(row.kind))
                     .arg(QLatin1String(row.table));
        values << row.row->localRow;
    }
    if (reads.isEmpty())
        return true;
    QList<zem::SentRow> rows;
    const auto add = [&copy, &rows](const QString &id, zem::SentKind kind, qint32 mainNo) {
        if (!id.isEmpty())
            rows.append({id, kind, copy.year, copy.month, copy.day, mainNo});
    };
    const bool read = zem::forEachRow(PosCn, reads.join(QStringLiteral(" Union All ")), values,
        [&](const QSqlQuery &found) {
            const auto kind = zem::SentKind(found.value(0).toInt());
            const QString id = found.value(1).toString().trimmed();
            if (kind == zem::SentKind::Slip)
                add(id, kind, copy.slipNo);
            else if (kind == zem::SentKind::Rewrite)
                add(id, kind, copy.rewriteMainNo);
            for (const Kept &row : kept) {
                if (row.kind == kind) {
                    row.row->id = id;
                    add(id, kind, row.row->mainNo);
                }
            }
            return true;
        });
    return zem::marked(read) && zem::recordSent(rows);
}

// A copy the main database took, dropped here in the caller's local transaction.
bool dropCopy(const zem::OutboxCopy &copy)
{
    const QVariantList day {copy.year, copy.month, copy.day};
    const auto dropSlip = [&day](const char *table, const char *prefix, const char *sentFlag,
                              qint32 no) {
        if (no == 0)
            return true;
        return run(QStringLiteral(" Delete  From %1 "
                                  " Where   %2Year=? And %2Mon=? And %2Day=? And %2ChtNo=? "
                                  "   And   %3=0 ")
                       .arg(QLatin1String(table), QLatin1String(prefix), QLatin1String(sentFlag)),
            day + QVariantList {no});
    };
    // By its identity; a row the main database did not take stays for the send. Where it
    // stood finds the identity's record by its key.
    const auto drop = [](const char *table, const zem::OutboxRow &row) {
        if (row.mainNo == 0 || row.id.isEmpty())
            return true;
        return run(QStringLiteral(" Delete  From %1 Where rowid In "
                                  " (Select OidRow From OutIdCs Where OidTable='%1' "
                                  "  And OidRow=? And OidId=?) ")
                       .arg(QLatin1String(table)),
            {row.localRow, row.id});
    };
    return dropSlip("PanChit", "Pct", "PctJunsong", copy.slipNo)
        // The lines, summary and cards go with their slip whatever their own flags say.
        && dropSlip("PanGods", "Pcg", "0", copy.slipNo)
        && dropSlip("PanList", "Pcl", "0", copy.slipNo)
        && dropSlip("PanCard", "Pcd", "0", copy.slipNo) && drop("PanMoney", copy.money)
        && drop("DlvChit", copy.delivery) && drop("TemData", copy.closing)
        && drop("PosLogs", copy.completion)
        // A rewrite its slip's copy has not reached yet stays for the send.
        && (copy.rewriteNo == 0 || copy.rewriteMainNo == 0 || dropRewrite(copy.rewriteNo))
        && std::all_of(copy.sideNos.begin(), copy.sideNos.end(), dropRewrite)
        && (copy.slipNo == 0
            || zem::noteSlipOnMain(copy.year, copy.month, copy.day, copy.slipNo, copy.slipNo));
}

bool dropCopies(const QList<zem::OutboxCopy> &copies)
{
    return std::all_of(copies.cbegin(), copies.cend(), dropCopy);
}

bool holdsRows(const zem::OutboxCopy &copy)
{
    return copy.slipNo != 0 || (copy.rewriteNo != 0 && copy.rewriteMainNo != 0)
        || copy.money.mainNo != 0 || copy.delivery.mainNo != 0 || copy.closing.mainNo != 0
        || copy.completion.mainNo != 0 || !copy.sideNos.isEmpty();
}

// A copy whose drop was refused is left to the send, which finds it on the main database by
// its identity and only drops it.
void leaveToSend(QList<zem::OutboxCopy> &copies)
{
    copies.clear();
    state().waits = true;
    qWarning("outbox: a save's sent copy stays for the next send");
}

// One save at a time: the copies it drops are taken out of the state, put back unless its
// local commit went through.
class SaveDrops
{
public:
    SaveDrops()
        : m_dropping(std::exchange(state().taken, {}))
    {
        state().saving = true;
    }
    ~SaveDrops()
    {
        OutboxState &outbox = state();
        outbox.saving = false;
        if (!m_localCommitted)
            outbox.taken = m_dropping + outbox.taken;
    }
    SaveDrops(const SaveDrops &) = delete;
    SaveDrops &operator=(const SaveDrops &) = delete;

    // In the save's transaction; a refused drop is undone alone and leaves the save be.
    bool drop()
    {
        if (m_dropping.isEmpty())
            return true;
        if (!run(QStringLiteral(" Savepoint TakenCopies "), {}))
            return false;
        if (dropCopies(m_dropping))
            return run(QStringLiteral(" Release Savepoint TakenCopies "), {});
        if (!run(QStringLiteral(" Rollback To Savepoint TakenCopies "), {})
            || !run(QStringLiteral(" Release Savepoint TakenCopies "), {}))
            return false;
        leaveToSend(m_dropping);
        return true;
    }
    void localCommitted() { m_localCommitted = true; }

private:
    QList<zem::OutboxCopy> m_dropping;
    bool m_localCommitted = false;
};

// Whether a send in batches left rows behind.
bool anythingLeft(bool &left)
{
    zem::SqlRead read;
    if (!zem::rowsWaiting(left)
        || !zem::marked(read.run(PosCn,
            QStringLiteral(" Select  Count(*) From PctWaitCs Where ")
                + zem::notSetAside(QStringLiteral("PcwId"))))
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

bool keepRewrite(Rewrite kind, const ChitHead &head, qint32 mark, OutboxCopy &copy)
{
    SqlRead read;
    if (!marked(read.run(PosCn, QStringLiteral(" Select  Coalesce(Max(PcwNo), 0) + 1 From PctWaitCs ")))
        || !read.query().next())
        return false;
    const qint32 no = read.query().value(0).toInt();
    SlipIdentity slip;
    if (!readSlipIdentity(head.Year, head.Mon, head.Day, head.ChtNo, slip)
        || !run(QStringLiteral(" Insert Into PctWaitCs (PcwNo, PcwKind, PcwYear, PcwMon, PcwDay, "
                               "         PcwChtNo, PcwMark, PcwId, PcwSlipId) "
                               " Values  (?, ?, ?, ?, ?, ?, ?, ?, ?) "),
            {no, qint32(kind), head.Year, head.Mon, head.Day, head.ChtNo, mark, newIdentity(),
                slip.id}))
        return false;
    copy.rewriteNo = no;
    return true;
}

bool keepSideWrite(const SideWrite &write, OutboxCopy &copy, bool madeOnMain)
{
    SqlRead read;
    if (!marked(read.run(PosCn, QStringLiteral(" Select  Coalesce(Max(PcwNo), 0) + 1 From PctWaitCs ")))
        || !read.query().next())
        return false;
    const qint32 no = read.query().value(0).toInt();
    const QString id = newIdentity();
    if (!run(QStringLiteral(" Insert Into PctWaitCs (PcwNo, PcwKind, PcwYear, PcwMon, PcwDay, "
                            "         PcwChtNo, PcwMark, PcwId, PcwSlipId, PcwPosNo, PcwCstKey, "
                            "         PcwText, PcwStamp) "
                            " Values  (?, ?, ?, ?, ?, ?, ?, ?, '', ?, ?, ?, ?) "),
            {no, qint32(write.kind), write.year, write.month, write.day, write.number, write.mark,
                id, write.posNo, sqlParam(write.cstKey), write.text, write.stamp}))
        return false;
    if (write.kind == Rewrite::HeldMark) {
        // Its shared copy set aside, the slip of that key on the main database is another
        // program's: the mark goes aside with the copy, as the send sets it aside.
        bool aside = false;
        if (!heldCopySetAside(write.year, write.month, write.day, write.posNo, write.number,
                aside))
            return false;
        if (aside) {
            return setRecordAside({no, write.kind, write.year, write.month, write.day,
                write.number, write.mark, id, {}, write.posNo, write.cstKey, write.text,
                write.stamp, true});
        }
    }
    if (mainSharesLocal()) {
        // The shared copy of held slips is on the main database alone.
        return isHeldWrite(write.kind) || applySideWrite(write);
    }
    if (!(madeOnMain || applySideWrite(write))
        || !recordSent(id, SentKind::Rewrite, write.year, write.month, write.day, write.number))
        return false;
    copy.sideNos.append(no);
    return true;
}

bool rewriteOnMain(OutboxCopy &copy, const std::function<bool()> &rewrite)
{
    RewriteRecord record;
    record.year = gPanChitCs.Year;
    record.month = gPanChitCs.Mon;
    record.day = gPanChitCs.Day;
    record.chtNo = gPanChitCs.ChtNo;
    SlipIdentity slip;
    if (!readSlipIdentity(record.year, record.month, record.day, record.chtNo, slip))
        return false;
    record.slipId = slip.id;
    qint32 mainNo = 0;
    if (!rewrittenSlipOnMain(record, mainNo))
        return false;
    if (mainNo == 0)
        return true;
    ChitHead there = gPanChitCs;
    there.ChtNo = mainNo;
    const SlipInPlace inPlace(there);
    if (!rewrite())
        return false;
    copy.rewriteMainNo = mainNo;
    return true;
}

void keptInOutbox(OutboxRow &row)
{
    row = OutboxRow();
    row.localRow = lastLocalRowId();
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
        state().lastSaveWaits = true;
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
    // Off-line the rows are the off-line save's own, waiting for the send. Dropped with the
    // next local write: one commit per save; a copy left at a stop is found by the next send.
    if (!mainSharesLocal() && holdsRows(copy))
        state().taken.append(copy);
    return true;
}

bool saveToOutbox(qint32 onLine, const std::function<bool(OutboxCopy &copy)> &write,
    const std::function<void()> &beforeCheck, const std::function<void()> &beforeBegin)
{
    state().lastSaveWaits = false;
    // The copies earlier saves left go in this save's local transaction.
    SaveDrops drops;
    {
        BothTransaction both;
        OutboxCopy copy;
        bool written = false;
        {
            std::optional<LockWaitScope> bounded;
            if (!mainSharesLocal() && !mainMetBusy())
                bounded.emplace(MainCn, timings().busyWaitMs);
            if (beforeBegin)
                beforeBegin();
            // A payment waits for a busy main database once: met already, its save goes to
            // the outbox as one the busy main database refused.
            written = (mainSharesLocal() || !mainMetBusy()) && both.begin() && drops.drop()
                && write(copy) && (mainSharesLocal() || recordCopyOnMain(copy));
        }
        if (written) {
            if (!commitToOutbox(both, onLine, copy, beforeCheck))
                return false;
            drops.localCommitted();
            return true;
        }
        both.rollback();
        if (mainSharesLocal())
            return failed();
    }
    // Refused by the local database too, it fails here again and nothing is stored.
    BothTransaction local;
    {
        const OffLineWrite offLine;
        OutboxCopy waiting;
        if (!local.begin() || !drops.drop() || !write(waiting)) {
            local.rollback();
            return failed();
        }
    }
    qWarning("outbox: the main database did not take a save's rows; they wait for the send");
    state().lastSaveWaits = true;
    noteOutboxWaits();
    // Nothing of it stands on the main database: no copy to drop.
    if (!commitToOutbox(local, onLine, OutboxCopy(), beforeCheck))
        return false;
    drops.localCommitted();
    return true;
}

bool dropTakenCopies()
{
    OutboxState &outbox = state();
    if (outbox.taken.isEmpty())
        return true;
    if (outbox.saving || inTransaction(PosCn))
        return false;
    QSqlDatabase local = PosCn;
    if (local.transaction() && dropCopies(outbox.taken) && local.commit()) {
        outbox.taken.clear();
        return true;
    }
    local.rollback();
    leaveToSend(outbox.taken);
    return false;
}

bool lastSaveWaits()
{
    return state().lastSaveWaits;
}

bool sideWriteTaken(qint32 no)
{
    const QList<OutboxCopy> &taken = state().taken;
    return std::any_of(taken.cbegin(), taken.cend(),
        [no](const OutboxCopy &copy) { return copy.sideNos.contains(no); });
}

void noteOutboxWaits()
{
    state().waits = true;
}

namespace {

bool sendWaitingRows(qint32 batchRows)
{
    OutboxState &outbox = state();
    // A send of all finds nothing of what saves already delivered.
    if (batchRows == 0)
        (void)dropTakenCopies();
    if (OnOffLineSel != 1 || mainSharesLocal()) {
        // Off-line saves leave their rows unsent.
        outbox.waits = true;
        return false;
    }
    // Made before a save asks it, on a main database an earlier version set up.
    if (!ensureSentRecord()) {
        outbox.rest.setRemainingTime(RestAfterFailureMs);
        return false;
    }
    if (!outbox.waits) {
        // The closing's send too: what saves dropped since is forgotten on the main database.
        if (batchRows == 0)
            forgetDroppedNow();
        return true;
    }
    if (batchRows > 0 && !outbox.rest.hasExpired())
        return false;
    bool left = true;
    const QString mark = LastErrMark;
    // A send in passing holds the key no longer than a busy main database may.
    std::optional<LockWaitScope> bounded;
    if (batchRows > 0)
        bounded.emplace(MainCn, timings().busyWaitMs);
    // The held slips first: one sold here is taken at every checkout before the rest goes.
    const bool sent = sendRewrites(batchRows, true) && DataSend(batchRows)
        && sendRewrites(batchRows) && anythingLeft(left);
    LastErrMark = mark;
    if (!sent) {
        qWarning("outbox: waiting rows could not be sent yet");
        outbox.rest.setRemainingTime(RestAfterFailureMs);
        return false;
    }
    outbox.waits = left;
    if (batchRows == 0 && !outbox.held.isEmpty()) {
        CashierNotifier::inform(HeldRewritesText.arg(outbox.held.join(u'\n')),
            CashierMessage::Critical);
    }
    if (batchRows == 0)
        forgetDroppedNow();
    return !left;
}

} // namespace

bool sendWaiting(qint32 batchRows)
{
    const bool sent = sendWaitingRows(batchRows);
    if (batchRows == 0)
        tellSetAside();
    return sent;
}

bool forgetDroppedCopies(qint32 batches)
{
    // The copies saves left go first: their identities join what is forgotten.
    (void)dropTakenCopies();
    if (OnOffLineSel != 1 || mainSharesLocal() || mainInTransaction()
        || (batches > 0 && !state().rest.hasExpired()))
        return false;
    // A busy main database holds the key no longer than a key may wait.
    const LockWaitScope bounded(MainCn, timings().busyWaitMs);
    if (forgetDroppedNow(batches))
        return true;
    state().rest.setRemainingTime(RestAfterFailureMs);
    return false;
}

bool forgetDroppedCopiesAtTick()
{
    OutboxState &outbox = state();
    if (!outbox.upkeep.hasExpired())
        return false;
    outbox.upkeep.setRemainingTime(timings().tickUpkeepMs);
    return forgetDroppedCopies(1);
}

bool sendHeldWaiting()
{
    if (OnOffLineSel != 1 || mainSharesLocal() || !ensureSentRecord())
        return false;
    const QString mark = LastErrMark;
    const LockWaitScope bounded(MainCn, timings().busyWaitMs);
    QList<RewriteRecord> waiting;
    const bool sent = sendRewrites(0, true) && readRewrites(1, true, waiting);
    LastErrMark = mark;
    if (!sent)
        qWarning("outbox: the held slips' copies and marks could not be sent yet");
    return sent && waiting.isEmpty();
}

QStringList heldRewrites()
{
    return state().held;
}

} // namespace zem
