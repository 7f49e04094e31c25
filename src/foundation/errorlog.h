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

// A lost database connection is one state in the file: its first line is kept, and the lines
// that repeat it (every statement freed on a dead connection says so) are left out until
// this is called, when a connection opens again; it writes one line saying how many.
void connectionBack();

// A message as it may be kept: card-shaped digit runs masked, connection texts and
// passwords taken out.
QString scrubLogText(const QString &text);

} // namespace zem
