#include "records/poslogs.h"

#include "records/salestables.h"
#include "records/sentrecord.h"

#include "foundation/answerwatch.h"
#include "foundation/dialect.h"
#include "foundation/runstate.h"

#include "foundation/connections.h"

#include <QSqlDriver>

#include <libpq-fe.h>
#include <sqlite3.h>

ZEM_SALES_LAYOUT(PosLogsRec, ZEM_POS_LOGS_COLUMNS, "PosLogs")

namespace {

QString posLogsTable(qint32 useLocal)
{
    return zem::salesTable(
        QStringLiteral("PosLogs"), useLocal, gPosLogsW.PlgYear, gPosLogsW.PlgMon);
}

// " From PosLogs... Where <the row's key group>", with its values appended.
QString groupFromWhere(qint32 useLocal, QVariantList &values)
{
    const PosLogsRec &row = gPosLogsW;
    values << row.PlgYear << row.PlgMon << row.PlgDay << row.PlgChtNo << row.PlgNo
           << zem::textParameter(row.PlgTime);
    return QStringLiteral(" From    %1 "
                          " Where   PlgYear=? "
                          "   And   PlgMon=? "
                          "   And   PlgDay=? "
                          "   And   PlgChtNo=? "
                          "   And   PlgNo=? "
                          "   And   PlgTime=? ")
        .arg(posLogsTable(useLocal));
}

// The first sequence number of the group that no row holds yet.
bool freeSequence(qint32 useLocal)
{
    if (!NextPlgSeq(useLocal))
        return false;
    for (;;) {
        const qint32 taken = PlgSeqCount(useLocal);
        if (taken < 0)
            return false;
        if (taken == 0)
            return true;
        ++gPosLogsW.PlgSeq;
    }
}

// Enough for every checkout of a shop writing the same group at the same moment; a refusal
// that never goes away must not loop for ever.
constexpr int MaxAttempts = 100;
// A number held by an open transaction costs a lock wait each time: a few, not many.
constexpr int MaxHeld = 3;

// Inside a transaction of the caller a refused insert would abort it on PostgreSQL: that
// road numbers under a savepoint. SQLite keeps its transaction over a refused statement.
// A read left unfinished (fetched row by row) keeps the connection busy, and busy it
// cannot tell: the rest of that read is dropped first, as the driver drops it before its
// next statement.
bool inPostgresTransaction(const QSqlDatabase &db)
{
    PGconn *postgres = zem::postgresConnection(db);
    if (!postgres)
        return false;
    if (PQtransactionStatus(postgres) == PQTRANS_ACTIVE) {
        while (PGresult *rest = PQgetResult(postgres))
            PQclear(rest);
    }
    // A connection that broke holds no transaction any more (the server ended it).
    const PGTransactionStatusType status = PQtransactionStatus(postgres);
    return status != PQTRANS_IDLE && status != PQTRANS_UNKNOWN;
}

// Inserts gPosLogsW under its group's largest sequence plus one, and at least floor, in
// one statement that the database numbers; the number written goes to PlgSeq. With a claim
// scope (inside a PostgreSQL transaction) the number is claimed in the same statement and a
// number taken or claimed meanwhile writes nothing (NotNumbered) instead of failing, which
// would abort the transaction.
const QString NotNumbered = QStringLiteral("no sequence returned");

// With an identity (PostgreSQL, outside a transaction) the same statement records it, so a
// row whose answer was lost is known on the main database by it.
QSqlError insertNumberedRow(const QSqlDatabase &db, qint32 useLocal, qint32 floor,
    zem::LogCommit commit, const QString &claimScope = {}, const QString &identity = {})
{
    static const QStringList columns = zem::recordColumns<PosLogsRec>();
    QStringList marks;
    for (const QString &column : columns)
        marks << (column == QLatin1String("PlgSeq") ? QStringLiteral("n.Seq") : QStringLiteral("?"));
    QVariantList values = zem::recordValues(gPosLogsW, {QStringLiteral("PlgSeq")});
    values << floor - 1;
    const QString group = groupFromWhere(useLocal, values);
    values << floor - 1;
    zem::SqlRead insert;
    // Unflushed only as its own transaction: inside the caller's one the setting would hold
    // for the caller's whole commit (a sale's, which the till then drops).
    const bool unflushed = commit == zem::LogCommit::Unflushed && !inPostgresTransaction(db);
    QString condition = unflushed ? zem::commitUnflushedCondition(db) : QStringLiteral("1=1");
    // Under a snapshot older than the statement a conflict would be an error that aborts the
    // transaction: there the road under a savepoint numbers the row.
    if (!claimScope.isEmpty()) {
        condition += QStringLiteral(" And ")
            + zem::claimCondition(db, claimScope, QStringLiteral("n.Seq"), values)
            + QStringLiteral(" And current_setting('transaction_isolation') = 'read committed'");
    }
    QString sql = QStringLiteral("Insert Into %1 (%2) Select %3 "
                                 " From (Select Coalesce(Max(PlgSeq), ?) + 1 As Seq %4 "
                                 "         And PlgSeq >= ?) n "
                                 " Where %5 %6"
                                 " Returning PlgSeq")
                      .arg(posLogsTable(useLocal), columns.join(QStringLiteral(", ")),
                          marks.join(QStringLiteral(", ")), group, condition,
                          claimScope.isEmpty() ? QString()
                                               : QStringLiteral(" On Conflict Do Nothing "));
    if (!identity.isEmpty()) {
        const PosLogsRec &row = gPosLogsW;
        sql = QStringLiteral("With r As (%1), s As (%2) Select PlgSeq From r")
                  .arg(sql,
                      zem::recordSentFrom({identity, zem::SentKind::Action, row.PlgYear,
                                              row.PlgMon, row.PlgDay},
                          QStringLiteral("r"), QStringLiteral("PlgSeq"), values));
    }
    const bool ran = insert.run(db, sql, values);
    // A statement the connection could not even run (closed under it) is no success.
    if (!ran) {
        const QSqlError error = insert.error();
        return error.type() != QSqlError::NoError
            ? error
            : QSqlError(QStringLiteral("statement not run"), {}, QSqlError::ConnectionError);
    }
    if (!insert.query().next())
        return QSqlError(NotNumbered, {}, QSqlError::StatementError);
    gPosLogsW.PlgSeq = zem::SqlRow(insert.query()).number(QStringLiteral("PlgSeq"));
    // Run to its end: SQLite commits the statement's own transaction there.
    while (insert.query().next()) { }
    return {};
}

// The last insert was refused because the database was busy: not logged, the caller keeps
// the row for a later try.
bool lastInsertBusy = false;

// Retries only when another checkout wrote the number first (the next run sees its row)
// or holds it in an open transaction (the next run starts past it).
bool insertInOneStatement(qint32 useLocal, zem::LogCommit commit)
{
    lastInsertBusy = false;
    const QSqlDatabase db = zem::salesConnection(useLocal);
    qint32 floor = 1;
    int held = 0;
    for (int attempt = 1; attempt <= MaxAttempts; ++attempt) {
        const QSqlError error = [&] {
            const zem::NumberRaceScope race;
            return insertNumberedRow(db, useLocal, floor, commit);
        }();
        if (error.type() == QSqlError::NoError)
            return true;
        // On SQLite the lock is the whole database's: no other number avoids it.
        if (zem::isLockTimeout(error) && zem::isPostgres(db) && ++held <= MaxHeld) {
            // The held number is the largest one visible plus one, or the floor tried.
            if (!NextPlgSeq(useLocal)) {
                lastInsertBusy = true;
                return false;
            }
            floor = std::max(floor, gPosLogsW.PlgSeq) + 1;
            continue;
        }
        if (zem::isBusyRefusal(db, error)) {
            lastInsertBusy = true;
            return zem::marked(false);
        }
        if (!zem::isUniqueViolation(error))
            return zem::reported(error);
    }
    return zem::reported(
        QSqlError(QStringLiteral("no free sequence"), {}, QSqlError::StatementError));
}

// One statement, retried only on a number another checkout wrote first.
zem::LogInsert insertUnlessBusy(qint32 waitMs, zem::LogCommit commit, const QString &identity)
{
    const QSqlDatabase db = MainCn;
    const zem::LockWaitScope wait(db, waitMs);
    for (int attempt = 1; attempt <= MaxAttempts; ++attempt) {
        const QSqlError error = [&] {
            const zem::NumberRaceScope race;
            return insertNumberedRow(db, 0, 1, commit, {}, identity);
        }();
        if (error.type() == QSqlError::NoError)
            return zem::LogInsert::Written;
        if (zem::isBusyRefusal(db, error))
            return zem::LogInsert::Busy;
        if (!zem::isUniqueViolation(error)) {
            (void)zem::reported(error);
            return zem::LogInsert::Refused;
        }
    }
    (void)zem::reported(
        QSqlError(QStringLiteral("no free sequence"), {}, QSqlError::StatementError));
    return zem::LogInsert::Refused;
}

} // namespace

namespace zem {

bool isBusyRefusal(const QSqlDatabase &db, const QSqlError &error)
{
    if (isLockTimeout(error))
        return true;
    if (isPostgres(db))
        return false;
    // SQLite's extended busy and locked codes (a snapshot another writer moved on, ...).
    bool number = false;
    const int code = error.nativeErrorCode().toInt(&number);
    return number && ((code & 0xFF) == 5 || (code & 0xFF) == 6);
}

bool namesSaleSlip(const PosLogsRec &row)
{
    if (row.PlgChtNo <= 0)
        return false;
    switch (row.PlgSel) {
    case PlgCheckout:
    case PlgPoints:
        return true;
    case PlgSaleRestore:
        // "판매복원M" loaded the slip from the main database's log, by its number there.
        return row.PlgText2.trimmed() == QStringLiteral("판매복원");
    default:
        return false;
    }
}

void slipDayOfAction(const PosLogsRec &row, qint32 &year, qint32 &month, qint32 &day)
{
    const QString date = row.PlgSetDate.trimmed();
    bool dated = date.size() == 8;
    year = dated ? date.left(4).toInt(&dated) : 0;
    month = dated ? date.mid(4, 2).toInt() : 0;
    day = dated ? date.mid(6, 2).toInt() : 0;
    if (!dated || !isDated(year, month, day)) {
        year = row.PlgYear;
        month = row.PlgMon;
        day = row.PlgDay;
    }
}

bool slipOfActionOnMain(const PosLogsRec &row, qint32 &mainNo)
{
    mainNo = row.PlgChtNo;
    if (!namesSaleSlip(row))
        return true;
    qint32 year = 0, month = 0, day = 0;
    slipDayOfAction(row, year, month, day);
    return slipNumberOnMain(year, month, day, row.PlgChtNo, mainNo);
}

bool inTransaction(const QSqlDatabase &db)
{
    if (postgresConnection(db))
        return inPostgresTransaction(db);
    const QVariant handle = db.isOpen() && db.driver() ? db.driver()->handle() : QVariant();
    sqlite3 *sqlite = handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0
        ? *static_cast<sqlite3 *const *>(handle.constData())
        : nullptr;
    return sqlite && sqlite3_get_autocommit(sqlite) == 0;
}

bool mainInTransaction()
{
    return inTransaction(MainCn);
}

LogInsert insertPosLogsWithin(qint32 waitMs, LogCommit commit, const QString &identity)
{
    if (!isDated(gPosLogsW.PlgYear, gPosLogsW.PlgMon, gPosLogsW.PlgDay))
        return LogInsert::Written;
    if (mainInTransaction()) {
        if (InsertPosLogs(0, commit))
            return LogInsert::Written;
        return lastInsertBusy ? LogInsert::Busy : LogInsert::Refused;
    }
    return insertUnlessBusy(waitMs, commit, identity);
}

} // namespace zem

bool ReadPosLogs(const QSqlQuery &rs)
{
    return zem::loadRecord(gPosLogsR, rs, "");
}

bool NextPlgSeq(qint32 useLocal)
{
    QVariantList values;
    const QString sql
        = QLatin1String(" Select  Max(PlgSeq) As PlgSeq ") + groupFromWhere(useLocal, values);
    zem::SqlRead largest;
    if (!zem::marked(largest.run(zem::salesConnection(useLocal), sql, values)))
        return false;
    QSqlQuery &query = largest.query();
    gPosLogsW.PlgSeq = (query.next() ? zem::SqlRow(query).number(QStringLiteral("PlgSeq")) : 0) + 1;
    return true;
}

qint32 PlgSeqCount(qint32 useLocal)
{
    QVariantList values;
    const QString sql = QLatin1String(" Select  PlgSeq ") + groupFromWhere(useLocal, values)
        + QLatin1String("   And   PlgSeq=? ");
    values << gPosLogsW.PlgSeq;
    zem::SqlRead taken;
    if (!zem::marked(taken.run(zem::salesConnection(useLocal), sql, values)))
        return -1;
    qint32 rows = 0;
    while (taken.query().next())
        ++rows;
    return rows;
}

bool InsertPosLogs(qint32 useLocal, zem::LogCommit commit)
{
    PosLogsRec &row = gPosLogsW;
    // A row without business date is never written, so it needs no sequence either (and
    // its monthly table would not exist).
    if (!zem::isDated(row.PlgYear, row.PlgMon, row.PlgDay))
        return true;
    const QSqlDatabase db = zem::salesConnection(useLocal);
    if (!inPostgresTransaction(db))
        return insertInOneStatement(useLocal, commit);
    // The sequence counts within the row's group: slip, number and second of its day.
    const QString group = zem::dayScope(QStringLiteral("PosLogs"), row.PlgYear, row.PlgMon,
                              row.PlgDay)
        + QStringLiteral(" %1 %2 %3").arg(row.PlgChtNo).arg(row.PlgNo).arg(row.PlgTime);
    // Mostly the group's next number is free and unclaimed: one round trip. Otherwise the
    // road under a savepoint steps past what others took or hold.
    lastInsertBusy = false;
    const QSqlError error = [&] {
        const zem::NumberRaceScope race;
        return insertNumberedRow(db, useLocal, 1, commit, group);
    }();
    if (error.type() == QSqlError::NoError)
        return true;
    if (zem::isBusyRefusal(db, error)) {
        lastInsertBusy = true;
        return zem::marked(false);
    }
    if (error.driverText() != NotNumbered)
        return zem::reported(error);
    if (!freeSequence(useLocal))
        return false;
    return zem::insertFrom(db, posLogsTable(useLocal), row, &PosLogsRec::PlgSeq, group);
}

void ClearPosLogs()
{
    zem::clearColumns(gPosLogsR);
}

void ClearPosLogsInst()
{
    zem::clearColumns(gPosLogsW);
}
