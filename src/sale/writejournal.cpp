#include "sale/writejournal.h"

#include "foundation/numbers.h"
#include "foundation/runstate.h"
#include "sale/savehooks.h"
#include "store/storequery.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

namespace zem {

// The rename of a journal kept through a power loss too, not only a crash.
bool syncFolder(const QString &path)
{
#ifdef Q_OS_UNIX
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
#else
    Q_UNUSED(path);
    return true;
#endif
}

QString WriteJournal::path() const
{
    return PosCn.databaseName() + QLatin1String(m_suffix);
}

bool WriteJournal::exists() const
{
    return QFile::exists(path());
}

bool WriteJournal::write(const QByteArray &bytes) const
{
    const QString name = path();
    QSaveFile file(name);
    if (!file.open(QIODevice::WriteOnly)
        || !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return false;
    return file.write(bytes) == bytes.size() && file.commit() && syncFolder(name);
}

bool WriteJournal::read(QByteArray &bytes) const
{
    QFile file(path());
    if (!file.open(QIODevice::ReadOnly))
        return false;
    bytes = file.readAll();
    return true;
}

void WriteJournal::remove() const
{
    QFile::remove(path());
}

JournaledCommit commitJournaled(BothTransaction &both, qint32 onLine, const WriteJournal &journal,
    const QByteArray &bytes, const std::function<void()> &beforeCheck)
{
    const bool kept = !bytes.isEmpty() && !mainSharesLocal();
    if (kept && !journal.write(bytes))
        return JournaledCommit::Failed;
    if (beforeCheck)
        beforeCheck();
    if (OnOffLineSel != onLine) {
        both.rollback();
        if (kept)
            journal.remove();
        return JournaledCommit::OnLineChanged;
    }
    if (!both.commit([] { reachSavePoint(SavePoint::BetweenCommits); }))
        return JournaledCommit::Failed;
    reachSavePoint(SavePoint::Committed);
    if (kept)
        journal.remove();
    return JournaledCommit::Committed;
}

SaveRecovery settleWriteJournal(const WriteJournal &journal,
    const std::function<bool(const QByteArray &)> &read,
    const std::function<bool(JournalFound &)> &find, const std::function<bool()> &writeLocal)
{
    if (!journal.exists())
        return SaveRecovery::None;
    if (OnOffLineSel != 1 || mainSharesLocal())
        return SaveRecovery::Pending;
    QByteArray bytes;
    if (!journal.read(bytes) || !read(bytes)) {
        journal.remove();
        return SaveRecovery::Dropped;
    }
    JournalFound found;
    if (!find(found))
        return SaveRecovery::Failed;
    if (!found.local && found.main) {
        QSqlDatabase local = PosCn;
        const bool written = local.transaction() && writeLocal();
        if (written)
            reachSavePoint(SavePoint::RecoveryWritten);
        if (!written || !local.commit()) {
            local.rollback();
            return SaveRecovery::Failed;
        }
    }
    journal.remove();
    return found.local || found.main ? SaveRecovery::Finished : SaveRecovery::Dropped;
}

bool readNumber(
    const QSqlDatabase &db, const QString &statement, const QVariantList &values, qint32 &number)
{
    qint32 rows = 0;
    number = 0;
    return forEachRow(db, statement, values, rows, [&number](const QSqlQuery &row) {
        number = VarToLng2(row.value(0));
        return true;
    });
}

} // namespace zem
