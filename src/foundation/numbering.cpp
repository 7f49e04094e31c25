#include "foundation/numbering.h"

#include "foundation/dialect.h"
#include "foundation/runstate.h"

#include <QSqlQuery>

namespace zem {

namespace {

// Enough for every checkout of a shop taking numbers at the same moment; a violation that
// never goes away comes from another key and must not loop for ever.
constexpr int MaxAttempts = 100;

bool run(const QSqlDatabase &db, const QString &sql, QSqlError *error = nullptr)
{
    QSqlQuery query(db);
    const bool done = query.exec(sql);
    if (!done && error)
        *error = query.lastError();
    return done;
}

} // namespace

qint32 insertNumbered(const QSqlDatabase &db, const std::function<qint32()> &largest,
    const std::function<QSqlError(qint32 number)> &insert)
{
    const QString savepoint = QStringLiteral("SAVEPOINT zem_number");
    // A savepoint needs a transaction on PostgreSQL (SQLite makes one by itself).
    QSqlDatabase connection = db;
    bool ownTransaction = false;
    if (!run(connection, savepoint)) {
        ownTransaction = connection.transaction();
        if (!ownTransaction || !run(connection, savepoint)) {
            if (ownTransaction)
                connection.rollback();
            LastErrMark = QStringLiteral("?");
            return 0;
        }
    }
    qint32 number = largest() + 1;
    for (int attempt = 1; number > 0; ++attempt, ++number) {
        const QSqlError error = insert(number);
        if (error.type() == QSqlError::NoError) {
            const bool kept = run(connection, QStringLiteral("RELEASE SAVEPOINT zem_number"))
                && (!ownTransaction || connection.commit());
            if (kept)
                return number;
            // Not kept: take the rows back, so a failure leaves nothing behind.
            run(connection, QStringLiteral("ROLLBACK TO SAVEPOINT zem_number"));
            break;
        }
        run(connection, QStringLiteral("ROLLBACK TO SAVEPOINT zem_number"));
        if (!isUniqueViolation(error) || attempt >= MaxAttempts) {
            qWarning("insertNumbered: %s", qPrintable(error.text()));
            break;
        }
    }
    if (ownTransaction)
        connection.rollback();
    else
        run(connection, QStringLiteral("RELEASE SAVEPOINT zem_number"));
    LastErrMark = QStringLiteral("?");
    return 0;
}

} // namespace zem
