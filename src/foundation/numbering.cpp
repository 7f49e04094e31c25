#include "foundation/numbering.h"

#include "foundation/answerwatch.h"
#include "foundation/errorlog.h"
#include "foundation/runstate.h"
#include "foundation/sqlrun.h"

#include <QSqlDriver>
#include <QSqlQuery>

#include <libpq-fe.h>

namespace zem {

namespace {

// Enough for every checkout of a shop taking numbers at the same moment; a violation that
// never goes away comes from another key and must not loop for ever.
constexpr int MaxAttempts = 100;
// Numbers held without a claim (by a writer that does not claim) each cost a lock wait:
// a few, not the whole bound again and again.
constexpr int MaxHeld = 3;

// A 32-bit hash of the scope that stays the same in every program and build (FNV-1a).
qint32 scopeKey(const QString &scope)
{
    quint32 hash = 2166136261u;
    for (const char byte : scope.toUtf8()) {
        hash ^= quint8(byte);
        hash *= 16777619u;
    }
    return qint32(hash);
}

bool run(const QSqlDatabase &db, const QString &sql, QSqlError *error = nullptr)
{
    QSqlQuery query(db);
    const bool done = query.exec(sql);
    if (!done && error)
        *error = query.lastError();
    return done;
}

} // namespace

QString dayScope(const QString &table, qint32 year, qint32 month, qint32 day)
{
    return QStringLiteral("%1 %2 %3 %4").arg(table).arg(year).arg(month).arg(day);
}

Claim claimNumber(
    const QSqlDatabase &db, const QString &scope, qint32 number, const QString &savepoint)
{
    const QString setSavepoint
        = savepoint.isEmpty() ? QString() : QStringLiteral("SAVEPOINT ") + savepoint;
    if (scope.isEmpty() || !db.driver() || db.driver()->dbmsType() != QSqlDriver::PostgreSQL)
        return setSavepoint.isEmpty() || run(db, setSavepoint) ? Claim::Claimed : Claim::Failed;
    // Two whole numbers of our own, no text of the caller: one round trip, nothing prepared.
    // Sent as one text, the claim first: its answer is the one a query sees.
    QSqlQuery query(db);
    const QString claim = QStringLiteral("SELECT pg_try_advisory_xact_lock(%1, %2)")
                              .arg(scopeKey(scope))
                              .arg(number);
    if (!query.exec(setSavepoint.isEmpty() ? claim : claim + QStringLiteral("; ") + setSavepoint)
        || !query.next()) {
        const LogConnectionScope about(db.connectionName());
        qWarning("claimNumber: %s", qPrintable(query.lastError().text()));
        return Claim::Failed;
    }
    return query.value(0).toBool() ? Claim::Claimed : Claim::Held;
}

QString claimCondition(
    const QSqlDatabase &db, const QString &scope, const QString &number, QVariantList &values)
{
    if (scope.isEmpty() || !db.driver() || db.driver()->dbmsType() != QSqlDriver::PostgreSQL)
        return QStringLiteral("1=1");
    // Bound, so the statement's text stays the same and its prepared form is reused.
    values << scopeKey(scope);
    return QStringLiteral("pg_try_advisory_xact_lock(Cast(? As Integer), %1)").arg(number);
}

qint32 insertNumbered(const QSqlDatabase &db, const std::function<qint32()> &largest,
    const std::function<QSqlError(qint32 number)> &insert, const QString &scope)
{
    const QString savepoint = QStringLiteral("SAVEPOINT zem_number");
    // A savepoint needs a transaction on PostgreSQL (SQLite makes one by itself). Its
    // connection tells whether one is open: trying the savepoint first would cost a
    // refused statement, and a line in the server's log, for every row.
    QSqlDatabase connection = db;
    bool ownTransaction = false;
    if (PGconn *postgres = postgresConnection(connection);
        postgres && PQtransactionStatus(postgres) == PQTRANS_IDLE) {
        ownTransaction = connection.transaction();
        if (!ownTransaction) {
            LastErrMark = QStringLiteral("?");
            return 0;
        }
    }
    if (!run(connection, savepoint)) {
        const bool began = !ownTransaction && connection.transaction();
        ownTransaction = ownTransaction || began;
        if (!began || !run(connection, savepoint)) {
            if (ownTransaction)
                connection.rollback();
            LastErrMark = QStringLiteral("?");
            return 0;
        }
    }
    qint32 number = largest() + 1;
    int heldNumbers = 0;
    for (int attempt = 1; number > 0 && attempt <= MaxAttempts; ++number) {
        const Claim claim = claimNumber(connection, scope, number);
        // Surely another's for now, not a try: checkouts sending at once hold hundreds.
        if (claim == Claim::Held)
            continue;
        const QSqlError error = [&] {
            if (claim == Claim::Failed)
                return QSqlError(
                    QStringLiteral("number not claimed"), {}, QSqlError::StatementError);
            const NumberRaceScope race;
            return insert(number);
        }();
        if (error.type() == QSqlError::NoError) {
            const bool kept = run(connection, QStringLiteral("RELEASE SAVEPOINT zem_number"))
                && (!ownTransaction || connection.commit());
            if (kept)
                return number;
            // Not kept: take the rows back, so a failure leaves nothing behind.
            run(connection, QStringLiteral("ROLLBACK TO SAVEPOINT zem_number"));
            releaseFailedStatements(connection);
            break;
        }
        run(connection, QStringLiteral("ROLLBACK TO SAVEPOINT zem_number"));
        releaseFailedStatements(connection);
        // Held by an open transaction that did not claim it: seen as taken once it waited.
        const bool held = isLockTimeout(error) && ++heldNumbers <= MaxHeld;
        if ((!isUniqueViolation(error) && !held) || attempt >= MaxAttempts) {
            const LogConnectionScope about(connection.connectionName());
            qWarning("insertNumbered: %s", qPrintable(error.text()));
            break;
        }
        // Taken meanwhile, most likely with a run of others (a send's batch committed): the
        // next number asked again past them. Not a try when the table shows it taken: only
        // a violation that leaves the number free (of another key) must not loop for ever.
        if (!held) {
            const qint32 known = largest();
            if (known >= number) {
                number = known;
                continue;
            }
        }
        ++attempt;
    }
    if (ownTransaction)
        connection.rollback();
    else
        run(connection, QStringLiteral("RELEASE SAVEPOINT zem_number"));
    LastErrMark = QStringLiteral("?");
    return 0;
}

} // namespace zem
