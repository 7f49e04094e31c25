#include "session/heartbeat.h"

#include <QDeadlineTimer>
#include <QSqlDriver>

#include <libpq-fe.h>

#include <poll.h>
#include <sys/socket.h>

namespace zem {

bool probeWithin(QSqlDatabase db, int timeoutMs)
{
    if (!db.isOpen())
        return false;
    const QVariant handle = db.driver()->handle();
    // The driver hands out the libpq connection under its struct name.
    if (qstrcmp(handle.typeName(), "PGconn*") != 0 && qstrcmp(handle.typeName(), "pg_conn*") != 0)
        return true;
    PGconn *connection = *static_cast<PGconn *const *>(handle.data());
    if (!connection || PQstatus(connection) != CONNECTION_OK)
        return false;
    if (!PQsendQuery(connection, "Select SldSaleSel from SleDate Where SldNo=1 Order by SldNo"))
        return false;
    const int socket = PQsocket(connection);
    QDeadlineTimer deadline(timeoutMs);
    bool failed = false;
    while (PQisBusy(connection)) {
        pollfd wait {socket, POLLIN, 0};
        const int ready = poll(&wait, 1, int(qMax<qint64>(0, deadline.remainingTime())));
        if (ready <= 0 || !PQconsumeInput(connection)) {
            // Silent server: cut the line, so the driver's next call fails instead of waiting.
            shutdown(socket, SHUT_RDWR);
            return false;
        }
    }
    while (PGresult *result = PQgetResult(connection)) {
        const ExecStatusType status = PQresultStatus(result);
        failed = failed || (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK);
        PQclear(result);
    }
    return !failed;
}

} // namespace zem
