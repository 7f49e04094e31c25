#pragma once

#include <QDate>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QStringList>

// What differs between SQLite and PostgreSQL; all other SQL is written once for both.
namespace zem {

enum class Engine { SQLite, PostgreSQL };

Engine engineOf(const QSqlDatabase &db);
inline bool isPostgres(const QSqlDatabase &db)
{
    return engineOf(db) == Engine::PostgreSQL;
}

// Whether a permanent table of this name exists (names compare without letter case).
bool tableExists(const QSqlDatabase &db, const QString &table);
// Whether this connection has a temporary table of this name.
bool tempTableExists(const QSqlDatabase &db, const QString &table);
// The name a temporary table goes by here: the other engine's leading "#" dropped.
QString tempTableName(const QString &table);
// "CREATE TABLE " or "CREATE TEMP TABLE ".
QString createTableKeyword(bool temporary);

// Column types of the table catalogue.
enum class ColumnType { Money, Decimal, Char, VarChar, Int, SmallInt, Bit, DateTime };
// The type name for CREATE TABLE; length is the width of Char/VarChar or the precision of
// Decimal, scale the decimals of Decimal.
QString columnTypeName(const QSqlDatabase &db, ColumnType type, int length = 0, int scale = 0);

// "upper(rtrim(column)) = upper(rtrim(?))": equal without regard to letter case or trailing
// blanks, as the old char columns compared.
QString equalsIgnoringCaseSql(const QString &column);

// INSERT ... ON CONFLICT (keys) DO UPDATE: one row by bound values, in column order;
// a row whose keys exist is updated in its other columns.
QString upsertSql(const QString &table, const QStringList &columns, const QStringList &keys);

// A condition that always holds and, on PostgreSQL, lets the transaction of the statement
// that holds it commit without waiting for the server's disk. Only for a statement run
// outside any transaction: inside one it would hold for the caller's whole transaction.
QString commitUnflushedCondition(const QSqlDatabase &db);

// The main database's date as a number yyyymmdd (daysAfter days on), for a statement that
// must not take "today" from one checkout's clock. PostgreSQL: the server's clock in the
// session's time zone, the shop's (set at the connection). SQLite has no clock of its own:
// the clock of the machine running the statement, the till's, read in the shop's zone.
QString serverDateSql(const QSqlDatabase &db, qint32 daysAfter = 0);
// Tests: the server's date taken as day instead; an invalid date puts the server's back.
void setServerDateForTest(const QDate &day);

} // namespace zem
