#include "foundation/sqlrun.h"

#include <QtDebug>

namespace zem {

namespace {

thread_local int numberRaces = 0;

void logRefusal(const QSqlDatabase &db, const QSqlError &error)
{
    if (numberRaces > 0 && (isUniqueViolation(error) || isLockTimeout(error)))
        return;
    // The first line only: PostgreSQL's detail lines repeat the values of a key.
    QString words = error.databaseText().section(QLatin1Char('\n'), 0, 0).trimmed();
    if (words.isEmpty())
        words = error.driverText();
    qWarning().noquote() << "statement refused on" << db.connectionName() + QLatin1Char(':')
                         << words;
}

} // namespace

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
    if (!m_ok)
        logRefusal(db, m_statement->lastError());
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
    } else {
        written.error = statement.lastError();
        logRefusal(db, written.error);
    }
    return written;
}

} // namespace zem
