/*
 * Supplies the SQL wording that depends on whether a connection is PostgreSQL or SQLite, plus a
 * few forms both engines share. Most functions only build text for the caller to run; the two
 * table checks query the database themselves. Table and column names go into the text as given,
 * while values are left as ? marks to be bound. The only state kept is a date set by tests, which
 * serverDateSql uses before it looks at the engine.
 */
#include "foundation/dialect.h"

#include "foundation/resets.h"
#include "foundation/shopzone.h"
#include "foundation/sqlrun.h"

#include <QDateTime>
#include <QSqlQuery>

namespace zem {

namespace {

// A default QDate is invalid, which here means that no test date is set. Being a local static, it
// is built on first use, whatever the order of static initialisation.
QDate &serverDateForTest()
{
    static QDate day;
    return day;
}

void forgetServerDateForTest()
{
    serverDateForTest() = QDate();
}
ZEM_MODULE_RESET(forgetServerDateForTest);

} // namespace

Engine engineOf(const QSqlDatabase &db)
{
    // Any driver but QPSQL counts as SQLite, even the empty name of an invalid connection.
    return db.driverName() == QLatin1String("QPSQL") ? Engine::PostgreSQL : Engine::SQLite;
}

static bool anyRow(const QSqlDatabase &db, const QString &sql, const QString &table)
{
    SqlRead read;
    // A failed query gives false just as an empty result does, so callers cannot tell a missing
    // table from a failed lookup.
    return read.run(db, sql, {table}) && read.query().next();
}

bool tableExists(const QSqlDatabase &db, const QString &table)
{
    // PostgreSQL folds unquoted names to lower case, so only the parameter is lowered; a table
    // created under a quoted mixed-case name is not found. SQLite keeps the case as written, so
    // there both sides are lowered.
    if (isPostgres(db))
        return anyRow(db,
            QStringLiteral("SELECT 1 FROM pg_catalog.pg_tables"
                           " WHERE schemaname = current_schema() AND tablename = lower(?)"),
            table);
    return anyRow(db,
        QStringLiteral("SELECT 1 FROM sqlite_master"
                       " WHERE type = 'table' AND lower(name) = lower(?)"),
        table);
}

bool tempTableExists(const QSqlDatabase &db, const QString &table)
{
    // Both catalogues are narrowed to this session's own temporary tables, so one of the same name
    // on another connection does not count.
    if (isPostgres(db))
        return anyRow(db,
            QStringLiteral("SELECT 1 FROM pg_catalog.pg_class"
                           " WHERE relnamespace = pg_my_temp_schema()"
                           " AND relkind = 'r' AND relname = lower(?)"),
            tempTableName(table));
    return anyRow(db,
        QStringLiteral("SELECT 1 FROM sqlite_temp_master"
                       " WHERE type = 'table' AND lower(name) = lower(?)"),
        tempTableName(table));
}

QString tempTableName(const QString &table)
{
    // Drops one "#" only: "#work" becomes "work", a name without it stays as it is.
    return table.startsWith(u'#') ? table.mid(1) : table;
}

QString createTableKeyword(bool temporary)
{
    return temporary ? QStringLiteral("CREATE TEMP TABLE ") : QStringLiteral("CREATE TABLE ");
}

QString columnTypeName(const QSqlDatabase &db, ColumnType type, int length, int scale)
{
    const bool pg = isPostgres(db);
    // SQLite's NUMERIC takes no precision here, so length and scale matter only to PostgreSQL for
    // Decimal. For Char and VarChar the length must be given: the default 0 would make varchar(0),
    // which PostgreSQL refuses.
    switch (type) {
    case ColumnType::Money:
        return pg ? QStringLiteral("numeric(19,4)") : QStringLiteral("NUMERIC");
    case ColumnType::Decimal:
        return pg ? QStringLiteral("numeric(%1,%2)").arg(length).arg(scale)
                  : QStringLiteral("NUMERIC");
    case ColumnType::Char:
    case ColumnType::VarChar:
        // Texts are stored right-trimmed, so the padding of char(n) buys nothing.
        return QStringLiteral("varchar(%1)").arg(length);
    case ColumnType::Int:
        return pg ? QStringLiteral("integer") : QStringLiteral("INTEGER");
    case ColumnType::SmallInt:
    case ColumnType::Bit:
        // A bit stays a number on both engines, so it reads back as 0 or 1 everywhere.
        return pg ? QStringLiteral("smallint") : QStringLiteral("INTEGER");
    case ColumnType::DateTime:
        // The program writes its own date-time texts; compared as texts on both.
        return pg ? QStringLiteral("varchar(23)") : QStringLiteral("TEXT");
    }
    return {};
}

QString equalsIgnoringCaseSql(const QString &column)
{
    // Holds one ? to bind. The functions around the column keep a plain index on it from being
    // used.
    return QStringLiteral("upper(rtrim(%1)) = upper(rtrim(?))").arg(column);
}

QString upsertSql(const QString &table, const QStringList &columns, const QStringList &keys)
{
    // Columns a, b with key a give "(a, b) VALUES (?, ?) ON CONFLICT (a) DO UPDATE SET b =
    // excluded.b". The keys need a unique index or primary key on exactly those columns. If every
    // column is a key, nothing is left to update and an existing row stays untouched.
    QStringList marks, updates;
    for (const QString &column : columns) {
        marks << QStringLiteral("?");
        if (!keys.contains(column, Qt::CaseInsensitive))
            updates << column + QStringLiteral(" = excluded.") + column;
    }
    const QString action = updates.isEmpty() ? QStringLiteral("NOTHING")
                                             : QStringLiteral("UPDATE SET ") + updates.join(u", ");
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) ON CONFLICT (%4) DO %5")
        .arg(table, columns.join(u", "), marks.join(u", "), keys.join(u", "), action);
}

QString commitUnflushedCondition(const QSqlDatabase &db)
{
    // Read at the commit, so it holds for the statement's own transaction alone.
    return isPostgres(db)
        ? QStringLiteral("set_config('synchronous_commit', 'off', true) Is Not Null")
        : QStringLiteral("1=1");
}

QString serverDateSql(const QSqlDatabase &db, qint32 daysAfter)
{
    // A test date yields a bare number such as 20240131 instead of an expression, on either
    // engine.
    const QDate &day = serverDateForTest();
    if (day.isValid())
        return day.addDays(daysAfter).toString(QStringLiteral("yyyyMMdd"));
    if (isPostgres(db))
        return daysAfter == 0
            ? QStringLiteral("Cast(to_char(localtimestamp, 'YYYYMMDD') As Integer)")
            : QStringLiteral("Cast(to_char(localtimestamp + interval '%1 day', 'YYYYMMDD') As "
                             "Integer)")
                  .arg(daysAfter);
    // No clock of its own: this till's, read in the shop's zone, so that a till whose own
    // zone is wrong or unset still dates the shop's day.
    const qint32 offset = shopTimeZone().offsetFromUtc(QDateTime::currentDateTimeUtc());
    // SQLite's 'now' is UTC, so the zone's offset is added as a modifier: 32400 gives '+32400
    // seconds', -18000 gives '-18000 seconds'. The offset is fixed when the text is built, so a
    // text kept across a change of offset would go on using the old one.
    const QString shift
        = QStringLiteral("'%1%2 seconds'")
              .arg(QLatin1String(offset < 0 ? "-" : "+"), QString::number(qAbs(offset)));
    return daysAfter == 0
        ? QStringLiteral("Cast(strftime('%Y%m%d', 'now', %1) As Integer)").arg(shift)
        : QStringLiteral("Cast(strftime('%Y%m%d', 'now', %1, '%2 day') As Integer)")
              .arg(shift, QString::number(daysAfter));
}

void setServerDateForTest(const QDate &day)
{
    serverDateForTest() = day;
}

} // namespace zem
