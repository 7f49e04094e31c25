#pragma once

// Points inside the writes on both connections where tests step in: flip the on-line flag,
// make a commit fail, or stop the program there. The program itself never sets them.

#include <functional>

namespace zem {

// The sale save, the cash receipt, the delivery slip and the closing have written their
// rows, just before the on-line check and the commits.
inline std::function<void()> beforeOnLineCheck;

enum class SavePoint {
    LocalCommit, // both sides written, the local commit about to be sent
    BetweenCommits, // the local database has committed, the main one not yet
    Committed, // both have committed; the outbox copy is still there
    KeptRowCommit, // a kept action row written on the main database, its commit about to go
};
inline std::function<void(SavePoint)> atSavePoint;

inline void reachSavePoint(SavePoint point)
{
    if (atSavePoint)
        atSavePoint(point);
}

} // namespace zem
