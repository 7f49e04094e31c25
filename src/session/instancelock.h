#pragma once

#include <QLockFile>
#include <QString>

#include <memory>

namespace zem {

// One running copy of the program per home folder: a lock file there, held for the run.
// The system lets go of it on any exit; a lock left by a copy that crashed names a process
// that no longer runs and is taken over.
class InstanceLock
{
public:
    explicit InstanceLock(const QString &path = defaultPath());
    // False when another running copy holds the lock.
    bool tryLock();
    void unlock();
    static QString defaultPath();

private:
    std::unique_ptr<QLockFile> m_lock;
};

} // namespace zem
