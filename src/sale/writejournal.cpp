/*
 * Brings one write to two databases and makes up for a stop between their commits. commitJournaled
 * puts the caller's bytes in a file beside the local database, commits main and then local, and
 * deletes the file. settleWriteJournal picks up a file left behind, asks the caller's callbacks
 * where that write stands, writes the local side if main alone has it, and deletes the file. Both
 * heed OnOffLineSel and mainSharesLocal(). The file has to be on disk before main commits and must
 * outlast the local commit, or a stop between the two leaves no trace.
 */
#include "sale/writejournal.h"

#include "foundation/notifier.h"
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

namespace {

const QString UnreadJournalText = QStringLiteral(
    "* 저장기록 파일을 읽을 수 없어 따로 보관했습니다 (%1) - 관리자에게 알리세요 !");

} // namespace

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
    // There is no folder sync on this branch; the step counts as done, so write() does not fail
    // for it.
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
    // A short write leaves before commit(), so the old journal stands. When the folder sync alone
    // fails, the new file is already in place and false still comes back; a later settle finds
    // that write on neither side and drops it.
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

bool WriteJournal::remove() const
{
    return removeJournalFile(path());
}

bool removeJournalFile(const QString &path)
{
    // A failed remove still counts as success when no file is there, so removing twice does no
    // harm.
    if (QFile::remove(path) || !QFile::exists(path))
        return true;
    qWarning("write journal: %s could not be removed", qPrintable(QFileInfo(path).fileName()));
    return false;
}

bool keepUnreadJournal(const QString &path)
{
    QString kept = path + QStringLiteral(".unread");
    for (int n = 2; QFile::exists(kept); ++n)
        kept = path + QStringLiteral(".unread-") + QString::number(n);
    const QString name = QFileInfo(kept).fileName();
    if (!QFile::rename(path, kept) || !syncFolder(kept)) {
        qWarning("write journal: %s cannot be read nor moved aside",
            qPrintable(QFileInfo(path).fileName()));
        return false;
    }
    // Its write may stand on the main database alone: someone has to compare by hand.
    qWarning("write journal: unreadable, kept as %s; its write may be on the main database only",
        qPrintable(name));
    CashierNotifier::inform(UnreadJournalText.arg(name), CashierMessage::Critical);
    return true;
}

JournaledCommit commitJournaled(BothTransaction &both, qint32 onLine, const WriteJournal &journal,
    const QByteArray &bytes, const std::function<void()> &beforeCheck)
{
    const bool kept = !bytes.isEmpty() && !mainSharesLocal();
    if (kept && !journal.write(bytes))
        return JournaledCommit::Failed;
    if (beforeCheck)
        beforeCheck();
    // Tested after the journal is written, just before the commits. Nothing is committed yet on
    // this path, so the journal stands for no write and has to go with the rollback.
    if (OnOffLineSel != onLine) {
        both.rollback();
        if (kept && !journal.remove())
            return JournaledCommit::Failed;
        return JournaledCommit::OnLineChanged;
    }
    reachSavePoint(SavePoint::MainCommit);
    if (!both.commit([] { reachSavePoint(SavePoint::BetweenCommits); }))
        return JournaledCommit::Failed;
    reachSavePoint(SavePoint::Committed);
    // A journal left after both commits would be settled again: the caller's repeat finds
    // its write on both sides and removes it.
    if (kept && !journal.remove())
        return JournaledCommit::Failed;
    return JournaledCommit::Committed;
}

SaveRecovery settleWriteJournal(const WriteJournal &journal,
    const std::function<bool(const QByteArray &)> &read,
    const std::function<bool(JournalFound &)> &find, const std::function<bool()> &writeLocal,
    bool *localWritten)
{
    if (localWritten)
        *localWritten = false;
    if (!journal.exists())
        return SaveRecovery::None;
    if (OnOffLineSel != 1 || mainSharesLocal())
        return SaveRecovery::Pending;
    QByteArray bytes;
    if (!journal.read(bytes) || !read(bytes))
        return keepUnreadJournal(journal.path()) ? SaveRecovery::Unreadable : SaveRecovery::Failed;
    JournalFound found;
    if (!find(found))
        return SaveRecovery::Failed;
    // Main commits first, so main alone is the half-done state that needs writing; a write found
    // locally is taken as finished.
    if (!found.local && found.main) {
        QSqlDatabase local = PosCn;
        const bool written = local.transaction() && writeLocal();
        if (written)
            reachSavePoint(SavePoint::RecoveryWritten);
        // A refused commit needs the rollback as well, and the journal stays for the next try.
        if (!written || !local.commit()) {
            local.rollback();
            return SaveRecovery::Failed;
        }
        if (localWritten)
            *localWritten = true;
    }
    if (!journal.remove())
        return SaveRecovery::Failed;
    // found still holds the state before the repair: main alone gives Finished, because the local
    // side has just been written. With neither side set nothing was committed, hence Dropped.
    return found.local || found.main ? SaveRecovery::Finished : SaveRecovery::Dropped;
}

bool readNumber(
    const QSqlDatabase &db, const QString &statement, const QVariantList &values, qint32 &number)
{
    qint32 rows = 0;
    // Zeroed first, so a statement without rows gives 0 and not the caller's old value.
    number = 0;
    return forEachRow(db, statement, values, rows, [&number](const QSqlQuery &row) {
        number = VarToLng2(row.value(0));
        return true;
    });
}

} // namespace zem
