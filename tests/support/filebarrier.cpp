/*
 * Lets test processes wait for each other through marker files, and runs an agent program whose
 * port is read from its first output line.
 */
#include "support/filebarrier.h"

#include "support/windowdriver.h"

#include <QDir>
#include <QFile>

namespace zemtest {

FileBarrier::FileBarrier(const QString &folder, int own, int other)
    : m_folder(folder)
    , m_own(own)
    , m_other(other)
{
}

// With own 1 and other 2, meet("ready") creates ready.1, then waits for ready.2. Markers stay
// behind, so a reused name no longer waits.
bool FileBarrier::meet(const QString &name, int timeoutMs) const
{
    QFile mine(path(name, m_own));
    if (!mine.open(QIODevice::WriteOnly))
        return false;
    mine.close();
    const QString theirs = path(name, m_other);
    return waitUntil([&] { return QFile::exists(theirs); }, timeoutMs);
}

QString FileBarrier::path(const QString &name, int side) const
{
    return QDir(m_folder).filePath(QStringLiteral("%1.%2").arg(name).arg(side));
}

AgentProcess::AgentProcess(const QString &program, const QStringList &arguments, int timeoutMs)
{
    m_process.start(program, QStringList {QStringLiteral("--port"), QStringLiteral("0")} + arguments);
    // "listening 40123" gives 40123; text that is no number gives 0.
    if (m_process.waitForStarted(timeoutMs) && m_process.waitForReadyRead(timeoutMs))
        m_port = quint16(
            QString::fromUtf8(m_process.readLine()).trimmed().section(u' ', 1).toUInt());
}

AgentProcess::~AgentProcess()
{
    m_process.kill();
    m_process.waitForFinished(10000);
}

} // namespace zemtest
