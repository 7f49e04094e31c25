#pragma once

// Points inside the writes on both connections where tests step in: flip the on-line flag,
// make a commit fail, or stop the program there. The program itself never sets them.

#include <functional>

namespace zem {

// The sale save, the cash receipt and the delivery slip have written their rows (and the
// journal), just before the on-line check and the commits.
inline std::function<void()> beforeOnLineCheck;

enum class SavePoint {
    MainCommit, // both sides written, the main commit about to be sent
    BetweenCommits, // the main database has committed, the local one not yet
    Committed, // both have committed; the journal is still there
    RecoveryWritten, // a journal's local rows are written, not yet committed
};
inline std::function<void(SavePoint)> atSavePoint;

inline void reachSavePoint(SavePoint point)
{
    if (atSavePoint)
        atSavePoint(point);
}

} // namespace zem
