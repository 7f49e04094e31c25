/*
 * Finds the leftover journal files beside the local database by name pattern, then renames them
 * one at a time, syncing the folder after each rename. The log and the cashier hear of a file only
 * once both steps succeed. One failure turns the overall result false but does not stop the loop.
 */
#include "sale/oldjournals.h"

#include "foundation/connections.h"
#include "foundation/notifier.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

const QString UnreadJournalText = QStringLiteral(
    "* 저장기록 파일을 읽을 수 없어 따로 보관했습니다 (%1) - 관리자에게 알리세요 !");

// The rename outlives a power loss too, not only a crash.
bool syncFolder(const QString &path)
{
#ifdef Q_OS_UNIX
    // A rename changes the folder's entries, not the file's contents, so the parent folder is what
    // gets synced.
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

bool keepAside(const QString &path)
{
    QString kept = path + QStringLiteral(".unread");
    // Takes the first free name: with "x.closing.unread" present, the next is
    // "x.closing.unread-2".
    for (int n = 2; QFile::exists(kept); ++n)
        kept = path + QStringLiteral(".unread-") + QString::number(n);
    const QString name = QFileInfo(kept).fileName();
    if (!QFile::rename(path, kept) || !syncFolder(kept)) {
        qWarning("old journal: %s cannot be moved aside", qPrintable(QFileInfo(path).fileName()));
        return false;
    }
    qWarning("old journal: kept as %s; its write may be on the main database only",
        qPrintable(name));
    zem::CashierNotifier::inform(UnreadJournalText.arg(name), zem::CashierMessage::Critical);
    return true;
}

} // namespace

bool zem::keepOldJournals()
{
    const QFileInfo local(PosCn.databaseName());
    // With no file name, the patterns would shrink to bare suffixes such as ".closing".
    if (local.fileName().isEmpty())
        return true;
    const QString base = local.fileName();
    const QStringList patterns {base + QStringLiteral(".salesave"),
        base + QStringLiteral(".salesave-*"), base + QStringLiteral(".closing"),
        base + QStringLiteral(".delivery")};
    bool kept = true;
    const QDir folder = local.absoluteDir();
    for (const QString &name : folder.entryList(patterns, QDir::Files, QDir::Name)) {
        // The ".salesave-*" pattern also matches "x.salesave-1.unread", which would otherwise be
        // renamed again at each run.
        if (name.contains(QStringLiteral(".unread")))
            continue;
        // keepAside stands left of && so it still runs after an earlier failure.
        kept = keepAside(folder.filePath(name)) && kept;
    }
    return kept;
}
