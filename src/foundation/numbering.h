#pragma once

#include "foundation/statements.h"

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
// write is undone to a savepoint and tried again with the next number, or past largest()
// asked again when that is higher; PostgreSQL would otherwise abort the whole
// transaction. A number another checkout holds in its open
// transaction is stepped over: claimed under scope (see claimNumber) it is passed at once,
// inserted without a claim it costs one lock wait. Runs inside the caller's transaction,
// or in one of its own when there is none. Returns the number written, or 0 on any other
// failure (LastErrMark "?").
qint32 insertNumbered(const QSqlDatabase &db, const std::function<qint32()> &largest,
    const std::function<QSqlError(qint32 number)> &insert, const QString &scope = {});

// The scope of numbers counted within one day of a table (the key columns before the
// number); more key columns follow as " " + value.
QString dayScope(const QString &table, qint32 year, qint32 month, qint32 day);

// Claims number within scope for the rest of the caller's transaction on db, so that
// another checkout about to write the same number passes over it instead of waiting for
// the key until its lock bound fails. Held: another transaction claimed it; Failed: the
// statement was refused (the caller's transaction, or savepoint, must be rolled back).
// Always Claimed off PostgreSQL, where the database has one writer at a time. With
// savepoint, that savepoint is set first, in the same round trip, whatever the claim.
enum class Claim { Claimed, Held, Failed };
Claim claimNumber(
    const QSqlDatabase &db, const QString &scope, qint32 number, const QString &savepoint = {});

// The same claim as a condition of the statement that writes the number (number: an
// expression of it there), so the claim costs no round trip of its own; "1=1" off
// PostgreSQL. Its one parameter is appended to values.
QString claimCondition(
    const QSqlDatabase &db, const QString &scope, const QString &number, QVariantList &values);

} // namespace zem
