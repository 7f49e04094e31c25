/*
 * Sends one small query over the raw libpq connection beneath a QSqlDatabase, waits a bounded time
 * for the answer, and reports whether it came back without an error.
 */
#include "session/heartbeat.h"

#include "foundation/answerwatch.h"

#include <QSqlDriver>

#include <libpq-fe.h>

namespace zem {

bool probeWithin(QSqlDatabase db, int timeoutMs)
{
    if (!db.isOpen())
        return false;
    if (db.driver()->dbmsType() != QSqlDriver::PostgreSQL)
        return true;
    PGconn *connection = postgresConnection(db);
    if (!connection || PQstatus(connection) != CONNECTION_OK)
        return false;
    if (!PQsendQuery(connection, "Select SldSaleSel from SleDate Where SldNo=1 Order by SldNo"))
        return false;
    if (!awaitAnswer(connection, timeoutMs))
        return false;
    bool failed = false;
    // libpq takes a new query only after PQgetResult has returned null, so the results are drained
    // to the end even once one has failed.
    while (PGresult *result = PQgetResult(connection)) {
        const ExecStatusType status = PQresultStatus(result);
        failed = failed || (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK);
        PQclear(result);
    }
    return !failed;
}

} // namespace zem
