#include "foundation/statements.h"

#include "foundation/errorlog.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QSqlDriver>
#include <QSqlResult>

#include <libpq-events.h>
#include <libpq-fe.h>
#include <sqlite3.h>

namespace zem {

struct CachedStatement::Entry
{
    QSqlQuery query;
    bool busy = false;
};

namespace {

// More texts than a run uses; past it the idle statements are dropped.
constexpr qsizetype MaxStatements = 256;

struct Connection
{
    const void *handle = nullptr; // the engine's handle the statements were prepared on
    QHash<QString, std::shared_ptr<CachedStatement::Entry>> statements;
};

QMutex registryLock;
QHash<const QSqlDriver *, Connection> registry;

const void *engineHandle(const QSqlDriver *driver)
{
    const QVariant handle = driver->handle();
    // Both drivers hand out a plain pointer (sqlite3 *, PGconn *).
    return handle.isValid() ? *static_cast<const void *const *>(handle.constData()) : nullptr;
}

// The prepared statement under a SQLite query, or null (another engine, not prepared).
sqlite3_stmt *sqliteStatementOf(const QSqlQuery &query)
{
    const QSqlDriver *driver = query.driver();
    if (!driver || driver->dbmsType() != QSqlDriver::SQLite || !query.result())
        return nullptr;
    const QVariant handle = query.result()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3_stmt*") != 0)
        return nullptr;
    return *static_cast<sqlite3_stmt *const *>(handle.constData());
}

// Marks a PostgreSQL session the cache has seen. The mark lives and dies with the PGconn.
int sessionMark(PGEventId, void *, void *)
{
    return 1;
}

// Marks the PostgreSQL session under handle seen; whether it was before.
bool markSession(const void *handle)
{
    static char mark;
    PGconn *connection = static_cast<PGconn *>(const_cast<void *>(handle));
    if (PQinstanceData(connection, sessionMark) == &mark)
        return true;
    if (PQregisterEventProc(connection, sessionMark, "zem statements", nullptr))
        PQsetInstanceData(connection, sessionMark, &mark);
    return false;
}

// Whether the statements kept for connection were prepared on the session open now. The
// handle alone cannot tell: a session opened after a close may be given the old one's
// memory. A PostgreSQL session is marked when first seen; SQLite's close finalizes every
// statement, and all kept ones come from one session, so any one of them tells.
bool sameSession(const Connection &connection, const QSqlDriver *driver, const void *handle)
{
    if (driver->dbmsType() == QSqlDriver::PostgreSQL)
        return handle && markSession(handle) && connection.handle == handle;
    if (connection.handle != handle)
        return false;
    if (connection.statements.isEmpty())
        return true;
    sqlite3_stmt *statement = sqliteStatementOf(connection.statements.begin().value()->query);
    return statement && sqlite3_db_handle(statement) == handle;
}

// The cache of db's open connection, made on first use; null when db is not open.
Connection *connectionOf(const QSqlDatabase &db)
{
    const QSqlDriver *driver = db.driver();
    if (!driver || !driver->isOpen())
        return nullptr;
    const void *handle = engineHandle(driver);
    auto found = registry.find(driver);
    if (found == registry.end()) {
        found = registry.insert(driver, {});
        QObject::connect(driver, &QObject::destroyed, [driver] {
            const QMutexLocker lock(&registryLock);
            registry.remove(driver);
        });
    }
    // Closed and opened again since: those statements belong to the old session.
    if (!sameSession(*found, driver, handle)) {
        found->statements.clear();
        found->handle = handle;
    }
    return &*found;
}

// Refused statements waiting for their connection's rollback, by the connection's driver.
QMultiHash<const QSqlDriver *, QSqlQuery> &failedStatements()
{
    static QMultiHash<const QSqlDriver *, QSqlQuery> statements;
    return statements;
}

void keepFailedStatement(const QSqlQuery &query)
{
    const QSqlDriver *driver = query.driver();
    if (driver && driver->dbmsType() == QSqlDriver::PostgreSQL)
        failedStatements().insert(driver, query);
}

} // namespace

// Freeing or running a statement on a dead connection is logged: the lines count for its
// connection (zem::LogConnectionScope).
CachedStatement::CachedStatement(const QSqlDatabase &db, const QString &sql, Caching caching)
    : m_connection(db.connectionName())
{
    const LogConnectionScope about(m_connection);
    if (caching == Caching::Cached) {
        const QMutexLocker lock(&registryLock);
        Connection *connection = connectionOf(db);
        if (connection) {
            const auto found = connection->statements.constFind(sql);
            if (found != connection->statements.constEnd() && !found.value()->busy) {
                m_entry = found.value();
                m_entry->busy = true;
                m_query = &m_entry->query;
                m_prepared = true;
                return;
            }
        }
    }
    QSqlQuery query(db);
    query.setForwardOnly(true);
    query.setNumericalPrecisionPolicy(QSql::HighPrecision);
    m_prepared = query.prepare(sql);
    if (!m_prepared)
        m_prepareError = query.lastError();
    const QMutexLocker lock(&registryLock);
    Connection *connection = m_prepared && caching == Caching::Cached ? connectionOf(db) : nullptr;
    if (connection && !connection->statements.contains(sql)) {
        if (connection->statements.size() >= MaxStatements)
            connection->statements.removeIf([](const auto &item) { return !item.value()->busy; });
        m_entry = std::make_shared<Entry>(Entry {std::move(query), true});
        connection->statements.insert(sql, m_entry);
        m_query = &m_entry->query;
    } else {
        m_own.emplace(std::move(query));
        m_query = &*m_own;
    }
}

CachedStatement::~CachedStatement()
{
    const LogConnectionScope about(m_connection);
    m_own.reset();
    if (!m_entry)
        return;
    // Reset: a read left open would hold SQLite's snapshot and PostgreSQL's portal.
    m_entry->query.finish();
    {
        const QMutexLocker lock(&registryLock);
        m_entry->busy = false;
    }
    m_entry.reset(); // the last hold on a statement the cache dropped frees it here
}

bool CachedStatement::exec(const QVariantList &values)
{
    m_writeError.reset();
    m_written.reset();
    if (!m_prepared)
        return false;
    const LogConnectionScope about(m_connection);
    for (qsizetype index = 0; index < values.size(); ++index)
        m_query->bindValue(int(index), values[index]);
    if (m_query->exec())
        return true;
    // Inside a PostgreSQL transaction a refused statement cannot be freed before the
    // rollback: it is held until then, or it would stay on the server.
    keepFailedStatement(*m_query);
    if (m_entry) {
        // Prepared again next time: a failure may come from a plan the server dropped.
        const QMutexLocker lock(&registryLock);
        for (Connection &connection : registry) {
            connection.statements.removeIf(
                [this](const auto &item) { return item.value() == m_entry; });
        }
    }
    return false;
}

namespace {

// Binds value as Qt's SQLite driver would; false for a type it is left to bind.
bool bindLikeQt(sqlite3_stmt *statement, int at, const QVariant &value)
{
    if (value.isNull()) // a typed null too, as read from a NULL column
        return sqlite3_bind_null(statement, at) == SQLITE_OK;
    switch (value.typeId()) {
    case QMetaType::UnknownType:
        return sqlite3_bind_null(statement, at) == SQLITE_OK;
    case QMetaType::Int:
    case QMetaType::Bool:
        return sqlite3_bind_int(statement, at, value.toInt()) == SQLITE_OK;
    case QMetaType::UInt:
    case QMetaType::LongLong:
        return sqlite3_bind_int64(statement, at, value.toLongLong()) == SQLITE_OK;
    case QMetaType::Double:
        return sqlite3_bind_double(statement, at, value.toDouble()) == SQLITE_OK;
    case QMetaType::QString: {
        const QString *text = static_cast<const QString *>(value.constData());
        if (text->isNull())
            return sqlite3_bind_null(statement, at) == SQLITE_OK;
        // The values outlive the step: no copy.
        return sqlite3_bind_text16(statement, at, text->utf16(),
                   int(text->size() * qsizetype(sizeof(QChar))), SQLITE_STATIC)
            == SQLITE_OK;
    }
    default:
        return false;
    }
}

} // namespace

bool CachedStatement::execWrite(const QVariantList &values)
{
    m_writeError.reset();
    m_written.reset();
    sqlite3_stmt *statement = m_prepared ? sqliteStatementOf(*m_query) : nullptr;
    if (!statement || sqlite3_bind_parameter_count(statement) != values.size())
        return exec(values);
    sqlite3_reset(statement);
    for (qsizetype index = 0; index < values.size(); ++index) {
        if (!bindLikeQt(statement, int(index) + 1, values[index])) {
            sqlite3_clear_bindings(statement);
            return exec(values);
        }
    }
    sqlite3 *db = sqlite3_db_handle(statement);
    const int stepped = sqlite3_step(statement);
    const int reset = sqlite3_reset(statement); // the step's code, extended as Qt asks
    if (stepped == SQLITE_DONE || stepped == SQLITE_ROW) {
        sqlite3_clear_bindings(statement);
        m_written = stepped == SQLITE_DONE ? sqlite3_changes(db) : 0;
        return true;
    }
    // Worded as the driver words it, the code as its native one.
    m_writeError = QSqlError(QStringLiteral("Unable to fetch row"),
        QString::fromUtf8(sqlite3_errmsg(db)), QSqlError::ConnectionError,
        QString::number(reset != SQLITE_OK ? reset : sqlite3_extended_errcode(db)));
    sqlite3_clear_bindings(statement);
    return false;
}

int CachedStatement::rowsAffected() const
{
    return m_written ? *m_written : m_query->numRowsAffected();
}

QSqlError CachedStatement::lastError() const
{
    if (m_writeError)
        return *m_writeError;
    return m_prepared ? m_query->lastError() : m_prepareError;
}

bool isUniqueViolation(const QSqlError &error)
{
    const QString code = error.nativeErrorCode();
    // PostgreSQL's SQLSTATE; SQLite's extended codes for UNIQUE and PRIMARY KEY.
    return code == QLatin1String("23505") || code == QLatin1String("2067")
        || code == QLatin1String("1555");
}

bool isLockTimeout(const QSqlError &error)
{
    // PostgreSQL's lock_not_available; SQLite's busy codes.
    const QString code = error.nativeErrorCode();
    return code == QLatin1String("55P03") || code == QLatin1String("5")
        || code == QLatin1String("6");
}

bool isRefusedForGood(const QSqlError &error)
{
    const QString code = error.nativeErrorCode();
    // PostgreSQL's SQLSTATE classes 23 (integrity) and 22 (data); SQLite's constraint,
    // type and size codes, extended codes by their primary code.
    if (code.size() == 5)
        return code.startsWith(QLatin1String("23")) || code.startsWith(QLatin1String("22"));
    bool number = false;
    const int sqlite = code.toInt(&number) & 0xff;
    return number && (sqlite == SQLITE_CONSTRAINT || sqlite == SQLITE_MISMATCH
        || sqlite == SQLITE_TOOBIG);
}

KeyRefusal keyRefusal(const QSqlDatabase &db)
{
    KeyRefusal refusal = KeyRefusal::None;
    const auto kept = failedStatements().equal_range(db.driver());
    for (auto statement = kept.first; statement != kept.second; ++statement) {
        const QSqlError error = statement.value().lastError();
        // An insert waits only on a key another transaction is writing; an update on a
        // row lock, which no other number avoids.
        const bool insert = statement.value().lastQuery().trimmed().startsWith(
            QLatin1String("insert"), Qt::CaseInsensitive);
        if (isUniqueViolation(error))
            return KeyRefusal::Taken;
        if (insert && isLockTimeout(error))
            refusal = KeyRefusal::Held;
    }
    return refusal;
}

void releaseFailedStatements(const QSqlDatabase &db)
{
    const LogConnectionScope about(db.connectionName());
    failedStatements().remove(db.driver());
}

void forgetStatements(const QSqlDatabase &db)
{
    const LogConnectionScope about(db.connectionName());
    const QMutexLocker lock(&registryLock);
    const auto found = registry.find(db.driver());
    if (found != registry.end()) {
        found->statements.clear();
        found->handle = nullptr;
    }
}

qsizetype cachedStatementCount(const QSqlDatabase &db)
{
    const QMutexLocker lock(&registryLock);
    const auto found = registry.constFind(db.driver());
    return found == registry.constEnd() ? 0 : found->statements.size();
}

} // namespace zem
