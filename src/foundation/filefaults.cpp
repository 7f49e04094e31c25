/*
 * Works out why a file, folder or SQLite database could not be used, and words the reason for
 * display. The checks look at the disk after the failure, so they tell its state now. sqliteFault
 * goes by the error code first and falls back on fileFault, which hands a path that does not exist
 * to folderFault.
 */
#include "foundation/filefaults.h"

#include <QFileInfo>
#include <QStorageInfo>

namespace zem {

namespace {

// Below this the disk is taken as full: a failed write there is the space, not the disk.
constexpr qint64 FewBytes = 1024 * 1024;

bool diskFull(const QString &folder)
{
    const QStorageInfo volume(folder);
    // A volume that cannot be determined counts as not full.
    return volume.isValid() && volume.bytesAvailable() < FewBytes;
}

} // namespace

QString fileFaultText(FileFault fault)
{
    // In the order of FileFault.
    static const char *const texts[] = {"열 수 없음", "파일이 아닌 폴더", "읽기 전용", "파일 손상",
        "디스크 공간 부족", "읽기/쓰기 오류", "권한 없음"};
    // The enum value is the index, so a new FileFault needs its text at the same position.
    return QString::fromUtf8(texts[int(fault)]);
}

FileFault fileFault(const QString &path)
{
    const QFileInfo info(path);
    if (info.isDir())
        return FileFault::Folder;
    // Tested before the space, so a write-protected file on a full disk is reported as read-only.
    if (info.exists() && !info.isWritable())
        return FileFault::ReadOnly;
    if (diskFull(info.absolutePath()))
        return FileFault::DiskFull;
    // For a missing file the reason must lie in its folder.
    return info.exists() ? FileFault::CannotOpen : folderFault(info.absolutePath());
}

FileFault folderFault(const QString &folder)
{
    const QFileInfo info(folder);
    if (!info.isDir())
        return FileFault::CannotOpen;
    // Must come before the isWritable test, since a folder on a read-only volume could otherwise
    // be reported as a missing right.
    if (QStorageInfo(folder).isReadOnly())
        return FileFault::ReadOnly;
    if (!info.isWritable())
        return FileFault::NoRight;
    return diskFull(folder) ? FileFault::DiskFull : FileFault::CannotOpen;
}

FileFault sqliteFault(const QString &path, const QSqlError &error)
{
    // SQLite's primary result codes, as the driver reports them.
    constexpr int ReadOnly = 8;
    constexpr int IoError = 10;
    constexpr int Corrupt = 11;
    constexpr int Full = 13;
    constexpr int NotADatabase = 26;
    // An empty or non-numeric code becomes 0 and takes the default branch.
    switch (error.nativeErrorCode().toInt()) {
    case Corrupt:
    case NotADatabase:
        return FileFault::Damaged;
    case Full:
        return FileFault::DiskFull;
    case ReadOnly:
        return FileFault::ReadOnly;
    case IoError:
        return diskFull(QFileInfo(path).absolutePath()) ? FileFault::DiskFull
                                                        : FileFault::ReadWrite;
    default:
        return fileFault(path);
    }
}

} // namespace zem
