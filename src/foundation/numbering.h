#pragma once

#include <QSqlDatabase>
#include <QSqlError>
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

} // namespace zem
