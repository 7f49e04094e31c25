#pragma once

#include <QString>
#include <QtGlobal>

// Technical errors kept in a file of the home folder, so that a shop can send what went wrong
// at a till where nobody reads the error stream.

namespace zem {

// The file's size before it is set aside as "<name>.1" (one older file is kept).
inline constexpr qint64 ErrorLogMaxBytes = 1024 * 1024;

// "ZemPanme.log" in the home folder.
QString errorLogPath();

// From now on Qt's messages (information and above) are also appended to the file, mode
// 0600 (an existing file and its older one made so), a line each, scrubbed; they still reach the
// handler installed before (the error stream). Safe from any thread. Installing again replaces the
// file and bound.
void installErrorLog(const QString &path = errorLogPath(), qint64 maxBytes = ErrorLogMaxBytes);
// Back to the handler installed before.
void removeErrorLog();

// A lost database connection is one state in the file, per connection: a line names the
// loss, the first words of it are kept, and the lines that repeat it (every statement freed
// on a dead connection says so; Qt's own such lines raised outside any LogConnectionScope
// count for the connection lost last, and are written only while none is lost) are left
// out until that connection works again: a statement goes through on it, or it opens
// again. Then one line names it back and says how many were left out. The main connection that falls back to the local database off-line is not back.
// Cheap when nothing is lost.
void connectionWorks(const QString &connection);
// The connection is found lost (the till gave it up): one line names it, unless the loss is
// known already (a statement on it said so first, which names it as well).
void connectionLost(const QString &connection);

// While one lives, the messages this thread raises are about that connection: a loss they
// tell counts for it. A loss told outside any is written each time.
class LogConnectionScope
{
public:
    explicit LogConnectionScope(const QString &connection);
    ~LogConnectionScope();
    LogConnectionScope(const LogConnectionScope &) = delete;
    LogConnectionScope &operator=(const LogConnectionScope &) = delete;

private:
    const QString m_connection;
    const QString *m_previous;
};

// A message as it may be kept: card-shaped digit runs masked, connection texts and
// passwords taken out.
QString scrubLogText(const QString &text);

} // namespace zem
