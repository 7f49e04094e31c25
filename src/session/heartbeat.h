#pragma once

#include <QSqlDatabase>

namespace zem {

// One round trip to a PostgreSQL connection that gives up after timeoutMs, also against a
// server that takes the query and never answers. On a time-out the connection's socket is
// shut, so the next statement on it fails at once instead of waiting. Connections of
// another engine are not probed here (true).
bool probeWithin(QSqlDatabase db, int timeoutMs);

} // namespace zem
