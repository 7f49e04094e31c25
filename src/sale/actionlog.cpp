#include "sale/actionlog.h"

#include "foundation/connections.h"
#include "foundation/dates.h"
#include "foundation/dialect.h"
#include "foundation/resets.h"
#include "foundation/runstate.h"
#include "foundation/settings.h"
#include "foundation/sqlrun.h"
#include "foundation/statements.h"
#include "foundation/timings.h"
#include "records/poslogs.h"
#include "records/recordsql.h"
#include "records/salestables.h"
#include "records/sentrecord.h"
#include "records/setaside.h"
#include "records/transfer.h"
#include "sale/outbox.h"
#include "sale/savehooks.h"

#include <optional>

namespace {

const QString KeptTable = QStringLiteral("PlgWaitCs");

struct KeptRows
{
    std::optional<qint32> count; // rows in the local table, read once
    bool refusalLogged = false;
    std::function<void()> handler;
};

KeptRows &kept()
{
    static KeptRows state;
    return state;
}

void forgetKeptRows()
{
    kept() = KeptRows();
}
ZEM_MODULE_RESET(forgetKeptRows);

void fillRow(qint32 kind, const QString &action, const QString &detail, const QString &date,
    qint32 chtNo, qint32 number, const QString &longText)
{
    ClearPosLogsInst();
    gPosLogsW.PlgYear = giPanYear;
    gPosLogsW.PlgMon = giPanMon;
    gPosLogsW.PlgDay = giPanDay;
    gPosLogsW.PlgDate = MakeYmd(giPanYear, giPanMon, giPanDay);
    gPosLogsW.PlgChtNo = chtNo;
    gPosLogsW.PlgTime = gsPanTimeNo;
    gPosLogsW.PlgNo = number;
    gPosLogsW.PlgSeq = 0;
    gPosLogsW.PlgPosNo = giSetPosNo;
    gPosLogsW.PlgPsnKey = LogPsnKey;
    gPosLogsW.PlgSel = kind;
    gPosLogsW.PlgText1 = detail;
    gPosLogsW.PlgText2 = action;
    gPosLogsW.PlgText3 = longText;
    gPosLogsW.PlgSetDate = date;
    gPosLogsW.PlgSss1 = OnOffLineSel == 1 ? 1 : 0;
}

qint32 keptCount()
{
    KeptRows &state = kept();
    if (state.count)
        return *state.count;
    qint32 rows = 0;
    zem::SqlRead read;
    // A row set aside waits for nothing: the rows after it go as they would without it.
    if (PosCn.isOpen() && zem::tableExists(PosCn, KeptTable)
        && read.run(PosCn,
            QStringLiteral(" Select  Count(*) From PlgWaitCs Where ")
                + zem::notSetAside(QStringLiteral("PlwId")))
        && read.query().next())
        rows = read.query().value(0).toInt();
    state.count = rows;
    return rows;
}

void countChanged(qint32 delta)
{
    KeptRows &state = kept();
    const qint32 before = keptCount();
    state.count = before + delta;
    if ((before == 0) != (*state.count == 0) && state.handler)
        state.handler();
}

// gPosLogsW after the rows kept before it, in the local database, under its identity id.
// tried: the row was tried on the main database under that identity, possibly there.
bool insertKept(const QString &id, bool tried)
{
    static const QStringList columns = zem::recordColumns<PosLogsRec>();
    QStringList marks;
    marks.fill(QStringLiteral("?"), columns.size());
    // Its identity tells whether a write cut short reached the main database.
    return zem::runWrite(PosCn,
        QStringLiteral(" Insert Into PlgWaitCs (PlwNo, PlwSent, PlwId, %1) "
                       " Select  Coalesce(Max(PlwNo), 0) + 1, ?, ?, %2 From PlgWaitCs ")
            .arg(columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
        QVariantList {tried ? 1 : 0, id} + zem::recordValues(gPosLogsW))
        .ok;
}

// gPosLogsW kept to be written later. A row tried on the main database under an identity
// keeps it, marked as possibly there.
bool keepRow(const QString &triedAs = {})
{
    const bool kept
        = insertKept(triedAs.isEmpty() ? zem::newIdentity() : triedAs, !triedAs.isEmpty());
    if (kept) {
        if (keptCount() == 0)
            qWarning("action log: the main database did not take a row; rows are kept to be "
                     "written later");
        countChanged(1);
    }
    return kept;
}

// 1 when the main database took the kept row of that identity (an attempt whose commit
// answer was lost, or a stop before its removal here), 0 when not, -1 when it cannot tell now.
int mainTookRow(const QString &id)
{
    const zem::LockWaitScope wait(MainCn, zem::timings().keptRowWaitMs);
    QHash<QString, qint32> found;
    if (!zem::findSent({id}, found))
        return -1;
    return found.contains(id) ? 1 : 0;
}

// Whether the main database refused the row for good (a constraint, a value it cannot
// hold): it is refused again at every try. A number taken is the writer's to step over.
bool refusedForGood(const QSqlError &refusal)
{
    return zem::isRefusedForGood(refusal) && !zem::isUniqueViolation(refusal);
}

// The row kept here under that identity (row: as it names its slip here) is set aside, as
// the send sets aside what the main database refuses for good: not tried again, named to
// the cashier.
bool setRowAside(const PosLogsRec &row, const QString &id, const QSqlError &refusal)
{
    return zem::setAside(id,
        zem::sentRowText(
            zem::SentKind::Action, row.PlgYear, row.PlgMon, row.PlgDay, row.PlgChtNo),
        zem::setAsideCause(refusal));
}

// gPosLogsW, refused for good when written, kept here and set aside, in one local
// transaction.
bool keepAside(const QSqlError &refusal)
{
    QSqlDatabase local = PosCn;
    if (!local.transaction())
        return false;
    const QString id = zem::newIdentity();
    if (!insertKept(id, false) || !setRowAside(gPosLogsW, id, refusal)) {
        local.rollback();
        return false;
    }
    return zem::commitOrRollback(local);
}

bool markSent(qint32 no)
{
    return zem::runWrite(PosCn, QStringLiteral(" Update  PlgWaitCs Set PlwSent=1 Where PlwNo=? "),
        {no})
        .ok;
}

bool deleteKept(qint32 no)
{
    return zem::runWrite(PosCn, QStringLiteral(" Delete  From PlgWaitCs Where PlwNo=? "), {no}).ok;
}

// The kept record of a row moved to the rows that wait for the send: no drop, so its
// identity is not queued to be forgotten on the main database. The moved row carries it
// until the send finds the main database holds it and drops it there.
bool moveOutOfKept(qint32 no)
{
    return zem::runWrite(PosCn, QStringLiteral(" Update  PlgWaitCs Set PlwId=Null Where PlwNo=? "),
               {no})
               .ok
        && deleteKept(no);
}

bool dropKept(qint32 no)
{
    if (!deleteKept(no))
        return false;
    countChanged(-1);
    return true;
}

struct KeptRow
{
    qint32 no = 0;
    bool sent = false; // an attempt may have reached the main database
    QString id;
    PosLogsRec row;
};

enum class KeptWrite {
    Written,
    NotWritten, // rolled back: nothing of it stands on the main database
    Refused, // the same, refused by the main database rather than for being busy
    Unknown, // its commit went unanswered: the next try asks the main database first
};

// gPosLogsW with its identity recorded, in one main transaction; the kept row is marked
// before the commit, whose answer may be lost.
KeptWrite insertWithIdentity(const KeptRow &waiting)
{
    const zem::LockWaitScope wait(MainCn, zem::timings().keptRowWaitMs);
    QSqlDatabase main = MainCn;
    if (!main.transaction())
        return KeptWrite::NotWritten;
    const PosLogsRec &row = gPosLogsW;
    // A busy main database is no refusal to log at every try.
    const zem::LogInsert inserted = [] {
        const zem::NumberRaceScope busyIsExpected;
        return zem::insertPosLogsWithin(zem::timings().keptRowWaitMs);
    }();
    const bool written = inserted == zem::LogInsert::Written
        && zem::recordSent(waiting.id, zem::SentKind::Action, row.PlgYear, row.PlgMon,
            row.PlgDay, row.PlgSeq)
        && (waiting.sent || markSent(waiting.no));
    if (!written) {
        main.rollback();
        if (inserted == zem::LogInsert::Refused && !kept().refusalLogged) {
            qWarning("action log: a kept row of kind %d was refused; it is tried again",
                row.PlgSel);
            kept().refusalLogged = true;
        }
        return inserted == zem::LogInsert::Refused ? KeptWrite::Refused : KeptWrite::NotWritten;
    }
    zem::reachSavePoint(zem::SavePoint::KeptRowCommit);
    // A commit refused is rolled back: no transaction stays open behind it.
    if (!zem::commitOrRollback(main)) {
        qWarning("action log: the main database did not answer a kept row's commit; it is "
                 "looked for there before it is written again");
        return KeptWrite::Unknown;
    }
    kept().refusalLogged = false;
    return KeptWrite::Written;
}

// Off-line the kept row joins the rows that wait in the local database for the send, under
// the identity it was kept with, in one local transaction.
bool moveKeptHere(const KeptRow &waiting)
{
    const zem::OffLineWrite offLine;
    const zem::LockWaitScope wait(PosCn, zem::timings().keptRowWaitMs);
    QSqlDatabase local = PosCn;
    if (!local.transaction())
        return false;
    gPosLogsW.PlgSss1 = 0;
    const bool moved = InsertPosLogs(0)
        && zem::runWrite(PosCn,
            QStringLiteral(" Update  OutIdCs Set OidId=? Where OidTable='PosLogs' And OidRow=? "),
            {waiting.id, zem::lastLocalRowId()})
               .ok
        && moveOutOfKept(waiting.no);
    if (!moved)
        local.rollback();
    if (!moved || !zem::commitOrRollback(local))
        return false;
    zem::noteOutboxWaits();
    countChanged(-1);
    return true;
}

// One written to the main connection: false when it has to wait for a later try.
bool writeKept(const KeptRow &row)
{
    gPosLogsW = row.row;
    if (zem::mainSharesLocal())
        return moveKeptHere(row);
    if (row.sent) {
        const int took = mainTookRow(row.id);
        if (took < 0)
            return false;
        if (took > 0)
            return dropKept(row.no);
    }
    // A sale slip's row goes at the slip's number there; while the slip waits here, the row
    // joins it, and the send follows the slip.
    if (zem::namesSaleSlip(gPosLogsW)) {
        qint32 slipOnMain = 0;
        if (!zem::slipOfActionOnMain(gPosLogsW, slipOnMain))
            return false;
        if (slipOnMain == 0)
            return moveKeptHere(row);
        gPosLogsW.PlgChtNo = slipOnMain;
    }
    const zem::RefusalWatch refusals(MainCn);
    switch (insertWithIdentity(row)) {
    case KeptWrite::Written:
        return dropKept(row.no);
    case KeptWrite::Refused:
        if (refusedForGood(refusals.last())) {
            if (!setRowAside(row.row, row.id, refusals.last()))
                return false;
            countChanged(-1);
            return true;
        }
        // Refused for another cause, behind the others from now: it keeps its place here,
        // but holds none of those kept after it.
        (void)zem::runWrite(PosCn,
            QStringLiteral(" Update  PlgWaitCs Set PlwNo=(Select Max(PlwNo) + 1 From PlgWaitCs) "
                           " Where   PlwNo=? "),
            {row.no});
        return false;
    case KeptWrite::NotWritten:
    case KeptWrite::Unknown:
        break;
    }
    return false;
}

// An on-line row of a sale slip that has not reached the main database yet waits with it,
// unsent here, for the send that follows the slip.
bool waitWithSlip()
{
    const zem::OffLineWrite offLine;
    gPosLogsW.PlgSss1 = 0;
    if (!InsertPosLogs(0))
        return false;
    zem::noteOutboxWaits();
    return true;
}

// gPosLogsW, filled, stored the one way every action row goes: false when it is stored
// nowhere, neither on the main connection nor kept locally.
bool storeRow()
{
    if (!zem::isDated(gPosLogsW.PlgYear, gPosLogsW.PlgMon, gPosLogsW.PlgDay))
        return true;
    // Inside a transaction on MainCn the row is the transaction's: committed or rolled back
    // with what the caller writes there, so an attempt made again does not log it twice.
    // So it is inside a save's local one: the save writes it again where it keeps its rows.
    const bool inTransaction = zem::mainInTransaction() || zem::inTransaction(PosCn);
    // Behind rows that wait, a row waits too: they are written in the order they were made.
    if (!inTransaction && keptCount() > 0)
        return keepRow();
    // A sale slip's row names the slip at its number on the main database.
    const qint32 localNo = gPosLogsW.PlgChtNo;
    if (!inTransaction && !zem::mainSharesLocal() && zem::namesSaleSlip(gPosLogsW)) {
        qint32 slipOnMain = 0;
        if (!zem::slipOfActionOnMain(gPosLogsW, slipOnMain))
            return keepRow();
        if (slipOnMain == 0)
            return waitWithSlip() || keepRow();
        gPosLogsW.PlgChtNo = slipOnMain;
    }
    // On its own on a PostgreSQL server the row carries an identity, recorded in its
    // statement: a row whose answer was lost is looked for there before it is written again.
    // SQLite either commits a statement or reports it undone.
    QString identity;
    if (!inTransaction && !zem::mainSharesLocal() && zem::isPostgres(MainCn)) {
        if (!zem::ensureSentRecord())
            return keepRow();
        identity = zem::newIdentity();
    }
    const zem::RefusalWatch refusals(MainCn);
    // An action row is no sale: its commit need not wait for the server's disk.
    const zem::LogInsert result = zem::insertPosLogsWithin(
        zem::timings().busyWaitMs, zem::LogCommit::Unflushed, identity);
    if (result == zem::LogInsert::Written) {
        if (!identity.isEmpty())
            zem::forgetWritten(identity);
        return true;
    }
    // Kept under the number it names here: its write later looks the slip up again.
    gPosLogsW.PlgChtNo = localNo;
    // Refused for good, it is refused at every try: set aside, it holds none behind it.
    if (!inTransaction && !zem::mainSharesLocal() && result == zem::LogInsert::Refused
        && refusedForGood(refusals.last()))
        return keepAside(refusals.last());
    // Refused, whatever the cause (busy, the connection gone, its disk), the row is kept to
    // be written later. Off-line the main connection is the local database: keeping the
    // row there would meet the same refusal again. A busy server undid the statement.
    return !inTransaction && !zem::mainSharesLocal()
        && keepRow(result == zem::LogInsert::Busy ? QString() : identity);
}

} // namespace

bool PosLogWrite(qint32 kind, const QString &action, const QString &detail, const QString &date,
    qint32 chtNo, qint32 number, const QString &longText)
{
    fillRow(kind, action, detail, date, chtNo, number, longText);
    return storeRow();
}

void PosLogNote(qint32 kind, const QString &action, const QString &detail, const QString &date,
    qint32 chtNo, qint32 number, const QString &longText)
{
    fillRow(kind, action, detail, date, chtNo, number, longText);
    if (!storeRow())
        qWarning("action log: a row of kind %d was not stored", kind);
}

namespace zem {

void noteHeldSlipSold(const QString &date, qint32 chtNo)
{
    PosLogNote(PlgHoldAutoDelete, QStringLiteral("대기삭제"), QStringLiteral("대기삭제(자동)"),
        date, chtNo, 0, {});
}

bool actionRowsKept()
{
    return keptCount() > 0;
}

bool writeKeptActionRows()
{
    if (keptCount() == 0)
        return true;
    if (!MainCn.isOpen() || !PosCn.isOpen() || mainInTransaction()
        || (!mainSharesLocal() && !ensureSentRecord()))
        return false;
    QList<KeptRow> rows;
    const bool read = forEachRow(PosCn,
        QStringLiteral(" Select  * From PlgWaitCs Where %1 Order By PlwNo LIMIT 100 ")
            .arg(notSetAside(QStringLiteral("PlwId"))),
        {},
        [&rows](const QSqlQuery &query) {
            KeptRow row;
            row.no = query.value(QStringLiteral("PlwNo")).toInt();
            row.sent = query.value(QStringLiteral("PlwSent")).toInt() != 0;
            row.id = query.value(QStringLiteral("PlwId")).toString().trimmed();
            if (!loadRecord(row.row, query, ""))
                return false;
            rows.append(row);
            return true;
        });
    if (!read)
        return false;
    const PosLogsRec caller = gPosLogsW;
    const qint32 before = keptCount();
    for (const KeptRow &row : std::as_const(rows)) {
        if (!writeKept(row))
            break;
    }
    gPosLogsW = caller;
    if (before > 0 && keptCount() == 0)
        qInfo("action log: %d kept rows written to the main database", before);
    return keptCount() == 0;
}

void setKeptActionRowsHandler(std::function<void()> handler)
{
    kept().handler = std::move(handler);
}

} // namespace zem
