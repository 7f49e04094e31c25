#pragma once

// The one way a statement runs: taken from the connection's statement cache (or
// prepared for the one run), its values bound in order, run, and a refusal logged once
// with the connection's name, the statement's start and the database's words, never the
// values (a card number may be among them).

#include "foundation/sqlrow.h"
#include "foundation/statements.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

#include <optional>
#include <utility>

namespace zem {

// A read: run() runs the statement, query() then walks its rows (forward only, amounts
// exact). The statement goes back to the cache when the read goes or runs again.
class SqlRead
{
public:
    // False (logged) when the database refused the statement.
    [[nodiscard]] bool run(const QSqlDatabase &db, const QString &sql,
        const QVariantList &values = {}, Caching caching = Caching::Cached);
    bool ok() const { return m_ok; }
    // Only after run().
    QSqlQuery &query() { return m_statement->query(); }
    QSqlError error() const { return m_statement ? m_statement->lastError() : QSqlError(); }

private:
    std::optional<CachedStatement> m_statement;
    bool m_ok = false;
};

// Runs a read and hands every row to fetch, which returns false to stop on a row it
// cannot read; count ends as the number of rows handed over. False when the database
// refused the statement or fetch stopped.
template<class Fetch>
[[nodiscard]] bool forEachRow(const QSqlDatabase &db, const QString &sql,
    const QVariantList &values, qint32 &count, Fetch fetch, Caching caching = Caching::Cached)
{
    count = 0;
    SqlRead read;
    if (!read.run(db, sql, values, caching))
        return false;
    QSqlQuery &query = read.query();
    const ResultScope walk(query);
    while (query.next()) {
        ++count;
        if (!fetch(std::as_const(query)))
            return false;
    }
    return true;
}

template<class Fetch>
[[nodiscard]] bool forEachRow(const QSqlDatabase &db, const QString &sql,
    const QVariantList &values, Fetch fetch, Caching caching = Caching::Cached)
{
    qint32 count = 0;
    return forEachRow(db, sql, values, count, std::move(fetch), caching);
}

// What a write did: whether it ran, the rows it changed, the database's refusal.
struct SqlWritten
{
    bool ok = false;
    int affected = 0;
    QSqlError error;

    explicit operator bool() const { return ok; }
};

// While one lives on this thread, the refusals a numbered insert retries (a key another
// checkout took, or holds in an open transaction) are not logged: they are the normal
// course of checkouts meeting, and the retrying caller logs the one it gives up on.
class NumberRaceScope
{
public:
    NumberRaceScope();
    ~NumberRaceScope();
    NumberRaceScope(const NumberRaceScope &) = delete;
    NumberRaceScope &operator=(const NumberRaceScope &) = delete;
};

// While one lives on this thread, it keeps the last statement that db's connection refused
// (a read or a write through this runner): a write that failed tells why.
class RefusalWatch
{
public:
    explicit RefusalWatch(const QSqlDatabase &db);
    ~RefusalWatch();
    RefusalWatch(const RefusalWatch &) = delete;
    RefusalWatch &operator=(const RefusalWatch &) = delete;

    // The last refusal since the watch began or was cleared; no error when none.
    QSqlError last() const { return m_last; }
    void clear() { m_last = QSqlError(); }
    void note(const QSqlDatabase &db, const QSqlError &error);

private:
    QString m_connection;
    QSqlError m_last;
    RefusalWatch *m_outer;
};

// Runs a statement that returns no rows (insert, update, delete, schema); the rows it
// changed go to giRecordsAffected as well.
[[nodiscard]] SqlWritten runWrite(const QSqlDatabase &db, const QString &sql,
    const QVariantList &values = {}, Caching caching = Caching::Cached);

} // namespace zem
