#pragma once

#include <QSqlError>
#include <QString>

// Why a file or a folder of the home folder cannot be used, as the cashier is told it: one
// set of causes for the databases, the settings file, the lock and the journals.

namespace zem {

enum class FileFault {
    CannotOpen,
    Folder, // the path names a folder
    ReadOnly,
    Damaged, // not what it should be: not a database, a corrupt one, binary garbage
    DiskFull,
    ReadWrite, // the disk refused a read or write
    NoRight, // the user may not write (or read) there
};
// "디스크 공간 부족" and so on.
QString fileFaultText(FileFault fault);

// From the file and its disk as they stand now.
FileFault fileFault(const QString &path);
// Why nothing can be made in the folder.
FileFault folderFault(const QString &folder);
// From the engine's error, else from the file.
FileFault sqliteFault(const QString &path, const QSqlError &error);

} // namespace zem
