#include "session/instancelock.h"

#include "foundation/filefaults.h"
#include "foundation/settings.h"

#include <QDir>
#include <QFileInfo>
#include <QSysInfo>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#endif

namespace zem {

InstanceLock::InstanceLock(const QString &path)
    : m_lock(std::make_unique<QLockFile>(path))
    , m_path(path)
{
    // Never stale by age: a copy that runs for weeks keeps its lock. A crashed copy's
    // lock is recognised by its process being gone.
    m_lock->setStaleLockTime(0);
}

bool InstanceLock::heldByNoCopy() const
{
#ifdef Q_OS_UNIX
    // Taking over a crashed copy's lock writes beside it: a full disk leaves the old one.
    qint64 pid = 0;
    QString host;
    QString application;
    return m_lock->getLockInfo(&pid, &host, &application) && pid > 0
        && host == QSysInfo::machineHostName() && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
#else
    return false;
#endif
}

bool InstanceLock::tryLock()
{
    m_failure.clear();
    if (m_lock->isLocked())
        return true;
    // A lock whose process is gone (a crash) is taken over by tryLock itself.
    if (m_lock->tryLock(0))
        return true;
    if (m_lock->error() != QLockFile::LockFailedError || heldByNoCopy()) {
        // Not another copy: the file could not be made (a full disk, a read-only folder).
        const QString folder = QFileInfo(m_path).absolutePath();
        m_failure = QStringLiteral("* 실행 잠금 오류 (%1) [%2] !")
                        .arg(fileFaultText(folderFault(folder)), QDir::toNativeSeparators(folder));
        qWarning("instance lock: the lock file cannot be made (error %d)", int(m_lock->error()));
    }
    return false;
}

void InstanceLock::unlock()
{
    m_lock->unlock();
}

QString InstanceLock::defaultPath()
{
    return homeFilePath(QStringLiteral("zempos.lock"));
}

} // namespace zem
