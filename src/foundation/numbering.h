#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QtGlobal>

#include <functional>

namespace zem {

// Numbers handed out as "largest plus one" on tables that several checkouts share.
// largest() reads the largest number in use (0 when none); insert(number) writes the row
// or rows under that number and returns the error of the statement that failed (no error
// on success). When another checkout took the number first (a unique-key violation), the
// write is undone to a savepoint and tried again with the next number; PostgreSQL would
// otherwise abort the whole transaction. Runs inside the caller's transaction, or in one
// of its own when there is none. Returns the number written, or 0 on any other failure
// (LastErrMark "?").
qint32 insertNumbered(const QSqlDatabase &db, const std::function<qint32()> &largest,
    const std::function<QSqlError(qint32 number)> &insert);

// A prepared statement refused inside a PostgreSQL transaction cannot be freed on the
// server until that transaction is rolled back: freeing it earlier fails and leaves it
// there for the rest of the session. keepFailedStatement holds it (a copy of the query)
// until releaseFailedStatements runs after the rollback on its connection.
void keepFailedStatement(const QSqlQuery &query);
void releaseFailedStatements(const QSqlDatabase &db);
// Why a statement kept for db was refused on a key of another transaction: the key is
// taken (a unique-key violation), or held by an insert not yet committed (an insert that
// waited for its lock past the bound); None for any other refusal.
enum class KeyRefusal { None, Taken, Held };
KeyRefusal keyRefusal(const QSqlDatabase &db);

} // namespace zem
