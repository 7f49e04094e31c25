#include "session/instancelock.h"

#include "foundation/settings.h"

namespace zem {

InstanceLock::InstanceLock(const QString &path)
    : m_lock(std::make_unique<QLockFile>(path))
{
    // Never stale by age: a copy that runs for weeks keeps its lock. A crashed copy's
    // lock is recognised by its process being gone.
    m_lock->setStaleLockTime(0);
}

bool InstanceLock::tryLock()
{
    if (m_lock->isLocked())
        return true;
    // A lock whose process is gone (a crash) is taken over by tryLock itself.
    return m_lock->tryLock(0);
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
