#include "foundation/sqlrun.h"

#include "foundation/connections.h"
#include "foundation/errorlog.h"

#include <QtDebug>

namespace zem {

namespace {

thread_local int numberRaces = 0;
thread_local RefusalWatch *watches = nullptr;

// How many characters of the statement the log names it by: enough for its verb and table.
constexpr qsizetype StatementHead = 60;

void logRefusal(const QSqlDatabase &db, const QString &sql, const QSqlError &error)
{
    // Before the quiet races: the watch tells why a write failed, whatever was logged.
    if (watches)
        watches->note(db, error);
    // A key another checkout holds is stepped over: no busy main database.
    if (numberRaces > 0 && (isUniqueViolation(error) || isLockTimeout(error)))
        return;
    noteRefusal(db, error);
    // The first line only: PostgreSQL's detail lines repeat the values of a key.
    QString words = error.databaseText().section(QLatin1Char('\n'), 0, 0).trimmed();
    if (words.isEmpty())
        words = error.driverText();
    // The text holds only our names and placeholders: every value is bound.
    const QString head = sql.simplified().left(StatementHead);
    const LogConnectionScope about(db.connectionName());
    qWarning().noquote() << "statement refused on" << db.connectionName()
                         << QLatin1Char('(') + head + QLatin1String("...):") << words;
}

} // namespace

RefusalWatch::RefusalWatch(const QSqlDatabase &db)
    : m_connection(db.connectionName())
    , m_outer(watches)
{
    watches = this;
}

RefusalWatch::~RefusalWatch()
{
    watches = m_outer;
}

void RefusalWatch::note(const QSqlDatabase &db, const QSqlError &error)
{
    if (db.connectionName() == m_connection)
        m_last = error;
    if (m_outer)
        m_outer->note(db, error);
}

NumberRaceScope::NumberRaceScope()
{
    ++numberRaces;
}

NumberRaceScope::~NumberRaceScope()
{
    --numberRaces;
}

bool SqlRead::run(
    const QSqlDatabase &db, const QString &sql, const QVariantList &values, Caching caching)
{
    m_statement.reset(); // back to the cache first: the same text again takes it
    m_statement.emplace(db, sql, caching);
    m_ok = m_statement->exec(values);
    if (m_ok)
        connectionWorks(db.connectionName());
    else
        logRefusal(db, sql, m_statement->lastError());
    return m_ok;
}

SqlWritten runWrite(
    const QSqlDatabase &db, const QString &sql, const QVariantList &values, Caching caching)
{
    CachedStatement statement(db, sql, caching);
    SqlWritten written;
    written.ok = statement.execWrite(values);
    if (written.ok) {
        written.affected = statement.rowsAffected();
        giRecordsAffected = written.affected;
        connectionWorks(db.connectionName());
    } else {
        written.error = statement.lastError();
        logRefusal(db, sql, written.error);
    }
    return written;
}

} // namespace zem
