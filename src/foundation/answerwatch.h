#pragma once

#include <QSqlDatabase>
#include <QtGlobal>

namespace zem {

// A PostgreSQL server that stops answering without closing the connection (its process
// frozen) leaves a statement waiting for ever: TCP keeps acknowledging, so neither the
// keepalives nor the socket's user time-out fire, and a server-side time-out never runs.
// A thread of ours watches each connection handed here: when a command has been in progress
// and no byte of answer has come in for silenceMs, it shuts the socket down, so
// the waiting statement fails at once and the caller goes on (the heartbeat switches to
// off-line). Only TCP connections are watched.
void watchAnswers(const QSqlDatabase &db, qint32 silenceMs);
// Stops watching the connection; call before it is closed.
void unwatchAnswers(const QSqlDatabase &db);

} // namespace zem
