#pragma once

#include "support/testsupport.h"

#include <QString>

#include <functional>
#include <optional>

// A disk that runs full or read-only, for the tests of what the cashier is told then. The
// work runs in a child process with a mount namespace of its own (a user namespace as
// well when not root), so nothing is left mounted whatever happens to it.

namespace zemtest {

// Runs `work` in a child process on a tmpfs of `bytes` mounted at a fresh folder, with
// TMPDIR there (so TempHome and the databases land on it). What `work` returns comes back;
// nullopt when this machine cannot mount one. A child that dies gives "child failed".
std::optional<QString> onSmallDisk(
    qint64 bytes, const std::function<QString(const QString &folder)> &work);
// Inside onSmallDisk: fills the disk until a write fails for want of space.
bool fillSmallDisk(const QString &folder);
// Inside onSmallDisk: the disk turns read-only, its files kept.
bool makeSmallDiskReadOnly(const QString &folder);
// Inside onSmallDisk, as root: the child goes on as the user nobody, without root's groups,
// so that rights count for it.
bool becomeNobody();

} // namespace zemtest

// A disk case this machine cannot make is skipped on a developer's run and fails in CI.
#define ZEM_REQUIRE_SMALL_DISK(result)                                                             \
    do {                                                                                           \
        if (!(result))                                                                             \
            ZEM_SKIP_OR_FAIL_IN_CI("no small disk can be mounted here (needs root or user "        \
                                   "namespaces)");                                                 \
    } while (false)
