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
    // False when another running copy holds the lock, or when the lock cannot be made.
    bool tryLock();
    void unlock();
    // After a failed tryLock: why the lock file could not be made, naming its folder
    // ("* 실행 잠금 오류 (디스크 공간 부족) [folder] !"); empty when another copy holds it.
    QString failure() const { return m_failure; }
    static QString defaultPath();

private:
    // The lock found names a process of this machine that is gone: not another copy.
    bool heldByNoCopy() const;

    std::unique_ptr<QLockFile> m_lock;
    QString m_path;
    QString m_failure;
};

} // namespace zem
