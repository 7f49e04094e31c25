/*
 * Copies rows between databases and runs cached prepared statements straight on an engine. Rows
 * are first read through Qt into a Table, whose column names become the text of an Insert; Sqlite
 * or Postgres then prepares that text and writes the rows through it. Both classes keep their
 * statements in a map keyed by the exact SQL text, and these live as long as the connection.
 * Construction does not throw on a failed connection, so ok() has to be checked before anything
 * else is called.
 */
#pragma once

// The floor the benchmarks compare against: the engine's own C interface (sqlite3,
// libpq) on the same database, one prepared statement per table reused for every row,
// one transaction per database. SQLite keeps WAL and synchronous=FULL.

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <map>
#include <string>
#include <vector>

namespace bare {

// Rows of one table as their columns' values (null or text/number as Qt read them).
struct Table
{
    QString name;
    QStringList columns;
    // Each row holds its values in the order of columns, so row[i] belongs to columns[i]; the
    // inserts bind by that position alone.
    std::vector<QVariantList> rows;
};

// The rows of table selected by where (values bound), read with Qt outside any timing.
inline Table readRows(const QSqlDatabase &db, const QString &table, const QString &where,
    const QVariantList &values)
{
    Table read {table, {}, {}};
    QSqlQuery query(db);
    query.setForwardOnly(true);
    // Numerics that a double could not hold exactly arrive as text, so their digits survive the
    // copy.
    query.setNumericalPrecisionPolicy(QSql::HighPrecision);
    query.prepare(QStringLiteral("Select * From ") + table + where);
    for (const QVariant &value : values)
        query.addBindValue(value);
    // A failed read leaves columns empty, while a query that matches nothing still fills them.
    // Inserting a table without columns then fails at prepare, because its column list is empty.
    if (!query.exec())
        return read;
    const QSqlRecord record = query.record();
    for (int index = 0; index < record.count(); ++index)
        read.columns << record.fieldName(index);
    while (query.next()) {
        QVariantList row;
        for (int index = 0; index < record.count(); ++index)
            row << query.value(index);
        read.rows.push_back(row);
    }
    return read;
}

// For columns a and b this gives "Insert Into T (a,b) Values ($1,$2)" with dollars, the form libpq
// needs, and "(?,?)" without.
inline QString insertText(const Table &table, bool dollars)
{
    QStringList marks;
    for (int index = 1; index <= table.columns.size(); ++index)
        marks << (dollars ? QStringLiteral("$%1").arg(index) : QStringLiteral("?"));
    return QStringLiteral("Insert Into %1 (%2) Values (%3)")
        .arg(table.name, table.columns.join(u','), marks.join(u','));
}

class Sqlite
{
public:
    explicit Sqlite(const QString &file)
    {
        // Without the create flag a missing file is an error instead of a new, empty database.
        if (sqlite3_open_v2(file.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr)
            != SQLITE_OK)
            return;
        // A statement that meets another connection's lock retries for up to 5000 ms before it
        // reports busy.
        m_ok = exec("PRAGMA journal_mode=WAL") && exec("PRAGMA synchronous=FULL")
            && sqlite3_busy_timeout(m_db, 5000) == SQLITE_OK;
    }
    ~Sqlite()
    {
        // Statements are finalized first, since a connection with live statements would stay open
        // after sqlite3_close_v2.
        for (auto &[text, statement] : m_statements)
            sqlite3_finalize(statement);
        sqlite3_close_v2(m_db);
    }
    bool ok() const { return m_ok; }

    bool exec(const char *sql) { return sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

    // Inserts the tables' rows in one transaction.
    bool insert(const std::vector<Table> &tables)
    {
        if (!exec("BEGIN"))
            return false;
        for (const Table &table : tables) {
            sqlite3_stmt *statement = prepared(insertText(table, false).toStdString());
            // The "&& false" makes the result false whether or not the rollback itself succeeds.
            if (!statement)
                return exec("ROLLBACK") && false;
            for (const QVariantList &row : table.rows) {
                for (int index = 0; index < row.size(); ++index)
                    bind(statement, index + 1, row[index]);
                const int done = sqlite3_step(statement);
                // The step's result is kept first, then the statement is reset on success and
                // failure alike, so it can be bound again for the next row and is not left active
                // at the rollback.
                sqlite3_reset(statement);
                if (done != SQLITE_DONE)
                    return exec("ROLLBACK") && false;
            }
        }
        return exec("COMMIT");
    }

    // The returned statement belongs to the map, so callers reset it but must not finalize it. A
    // failed prepare gives null and is not cached.
    sqlite3_stmt *prepared(const std::string &sql)
    {
        auto found = m_statements.find(sql);
        if (found != m_statements.end())
            return found->second;
        sqlite3_stmt *statement = nullptr;
        if (sqlite3_prepare_v2(m_db, sql.c_str(), int(sql.size()), &statement, nullptr) != SQLITE_OK)
            return nullptr;
        m_statements.emplace(sql, statement);
        return statement;
    }

    // Positions count from 1, hence the index + 1 in insert.
    static void bind(sqlite3_stmt *statement, int at, const QVariant &value)
    {
        if (value.isNull()) {
            sqlite3_bind_null(statement, at);
        } else if (value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int) {
            sqlite3_bind_int64(statement, at, value.toLongLong());
        } else if (value.typeId() == QMetaType::Double) {
            sqlite3_bind_double(statement, at, value.toDouble());
        } else {
            const QByteArray text = value.toString().toUtf8();
            // SQLite has to take its own copy, because text is destroyed at the end of this
            // branch, before the step runs.
            sqlite3_bind_text(statement, at, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        }
    }

    sqlite3 *handle() const { return m_db; }

private:
    sqlite3 *m_db = nullptr;
    bool m_ok = false;
    std::map<std::string, sqlite3_stmt *> m_statements;
};

class Postgres
{
public:
    explicit Postgres(const QSqlDatabase &like)
    {
        const QByteArray info = QStringLiteral("host=%1 port=%2 dbname=%3 user=%4 password=%5")
                                    .arg(like.hostName())
                                    .arg(like.port() > 0 ? like.port() : 5432)
                                    .arg(like.databaseName(), like.userName(),
                                        like.password().isEmpty() ? QStringLiteral("''") : like.password())
                                    .toUtf8();
        m_conn = PQconnectdb(info.constData());
        m_ok = PQstatus(m_conn) == CONNECTION_OK;
    }
    // A failed connection attempt also returns an object that must be released here.
    ~Postgres() { PQfinish(m_conn); }
    bool ok() const { return m_ok; }

    bool command(const char *sql)
    {
        PGresult *result = PQexec(m_conn, sql);
        // Both statuses count as success, so a statement that returns rows can be run here too;
        // the rows are discarded.
        const bool done = PQresultStatus(result) == PGRES_COMMAND_OK
            || PQresultStatus(result) == PGRES_TUPLES_OK;
        PQclear(result);
        return done;
    }

    // The name of sql's server-side statement, prepared on first use.
    std::string prepared(const std::string &sql, int parameters)
    {
        auto found = m_statements.find(sql);
        if (found != m_statements.end())
            return found->second;
        // Names run bare0, bare1 and so on. The map grows only after a successful prepare, so a
        // name is not given to two statements; failure returns an empty name.
        const std::string name = "bare" + std::to_string(m_statements.size());
        PGresult *result = PQprepare(m_conn, name.c_str(), sql.c_str(), parameters, nullptr);
        const bool done = PQresultStatus(result) == PGRES_COMMAND_OK;
        PQclear(result);
        if (!done)
            return {};
        m_statements.emplace(sql, name);
        return name;
    }

    // Runs the prepared statement with values as text parameters; true when it succeeded.
    bool run(const std::string &name, const QVariantList &row, bool tuples = false)
    {
        // The texts own the bytes that values points to, so they must outlive the call below. A
        // null pointer sends SQL null, whereas an empty string stays an empty string.
        std::vector<QByteArray> texts;
        std::vector<const char *> values;
        texts.reserve(size_t(row.size()));
        for (const QVariant &value : row) {
            texts.push_back(value.isNull() ? QByteArray() : value.toString().toUtf8());
            values.push_back(value.isNull() ? nullptr : texts.back().constData());
        }
        PGresult *result = PQexecPrepared(
            m_conn, name.c_str(), int(values.size()), values.data(), nullptr, nullptr, 0);
        // The caller states which outcome it expects: a Select run without tuples set counts as
        // failed even when the server executed it.
        const bool done = PQresultStatus(result) == (tuples ? PGRES_TUPLES_OK : PGRES_COMMAND_OK);
        PQclear(result);
        return done;
    }

    bool insert(const std::vector<Table> &tables)
    {
        if (!command("BEGIN"))
            return false;
        for (const Table &table : tables) {
            const std::string name
                = prepared(insertText(table, true).toStdString(), int(table.columns.size()));
            if (name.empty())
                return command("ROLLBACK") && false;
            for (const QVariantList &row : table.rows) {
                // After an error the server refuses further commands in the transaction, so the
                // rollback is what makes the connection usable again.
                if (!run(name, row))
                    return command("ROLLBACK") && false;
            }
        }
        return command("COMMIT");
    }

    // The connection stays owned by this object, so the pointer must not be finished by the caller
    // or used after destruction.
    PGconn *handle() const { return m_conn; }

private:
    PGconn *m_conn = nullptr;
    bool m_ok = false;
    // Maps SQL text to the statement's name on the server; those names are valid only in this
    // connection's session.
    std::map<std::string, std::string> m_statements;
};

} // namespace bare
