#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

#include <memory>
#include <optional>

namespace zem {

// Whether a statement is kept in its connection's cache. A text built anew on each call
// (an IN list of varying length) would only push the kept ones out: such a text is
// prepared for the one run.
enum class Caching { Cached, Uncached };

// A statement taken from its connection's cache: prepared the first time its text is
// seen on that connection and run again with new values afterwards, so rows written
// one after another are not parsed (SQLite) nor prepared again on the server
// (PostgreSQL). The cache belongs to the open connection: closing or dropping it
// forgets every statement. A text already in use (a read still open further up) gets a
// statement of its own for the time being. Reads come with numerics exact and forward
// only; the statement is reset when this object goes.
class CachedStatement
{
public:
    CachedStatement(const QSqlDatabase &db, const QString &sql, Caching caching = Caching::Cached);
    ~CachedStatement();
    CachedStatement(const CachedStatement &) = delete;
    CachedStatement &operator=(const CachedStatement &) = delete;

    // Binds values in order and runs the statement; false with lastError() set.
    bool exec(const QVariantList &values);
    // The same for a statement that returns no rows (an insert, update or delete). On
    // SQLite the statement Qt prepared is bound and stepped through the engine's own
    // interface: Qt names every value again on each run, which costs a row group's
    // insert more than the insert itself.
    bool execWrite(const QVariantList &values);
    // Rows the last run changed.
    int rowsAffected() const;
    QSqlQuery &query() { return *m_query; }
    QSqlError lastError() const;

    struct Entry; // one cached statement

private:
    QString m_connection; // the name the log counts a lost connection's lines under
    std::shared_ptr<Entry> m_entry; // borrowed from the cache, or null
    std::optional<QSqlQuery> m_own; // when nothing could be borrowed
    QSqlQuery *m_query = nullptr;
    QSqlError m_prepareError;
    std::optional<QSqlError> m_writeError; // of the last write run past Qt
    std::optional<int> m_written; // rows it changed
    bool m_prepared = false;
};

// The statement failed on a unique or primary key.
bool isUniqueViolation(const QSqlError &error);
// The statement gave up waiting for a lock another transaction holds (the lock wait bound).
bool isLockTimeout(const QSqlError &error);
// The database refused the statement for what it writes, not for how it stands now: a key
// taken, another constraint, a value the column cannot hold. The same write is refused
// again at every try, where a lost connection or a lock goes by.
bool isRefusedForGood(const QSqlError &error);

// A prepared statement refused inside a PostgreSQL transaction cannot be freed on the
// server until that transaction is rolled back: freeing it earlier fails and leaves it
// there for the rest of the session. Such a statement is held here (a copy of the query)
// until releaseFailedStatements runs after the rollback on its connection.
void releaseFailedStatements(const QSqlDatabase &db);
// Why a statement kept for db was refused on a key of another transaction: the key is
// taken (a unique-key violation), or held by an insert not yet committed (an insert that
// waited for its lock past the bound); None for any other refusal.
enum class KeyRefusal { None, Taken, Held };
KeyRefusal keyRefusal(const QSqlDatabase &db);

// Forgets the statements of db's connection (called before the connection is closed).
void forgetStatements(const QSqlDatabase &db);

// Statements cached on db's connection now (for checks).
qsizetype cachedStatementCount(const QSqlDatabase &db);

} // namespace zem
