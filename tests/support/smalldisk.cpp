/*
 * Runs a test's work in a forked child that mounts a size-limited tmpfs in its own mount
 * namespace, while the parent reads the answer from a pipe. The child sends one message: 'N' when
 * no disk could be mounted, or 'R' followed by the work's text. The functions that fill the disk,
 * remount it or change the user act on the calling process and its mounts, so they belong inside
 * the work.
 */
#include "support/smalldisk.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace zemtest {

namespace {

bool writeText(const char *path, const QByteArray &text)
{
    const int fd = ::open(path, O_WRONLY);
    if (fd < 0)
        return false;
    // The kernel takes an id map in a single write, so a short write counts as a failure and is
    // not continued.
    const bool done = ::write(fd, text.constData(), size_t(text.size())) == text.size();
    ::close(fd);
    return done;
}

// A mount namespace of this (single-threaded, forked) process; without root, inside a
// user namespace where this user is root.
bool ownMountNamespace()
{
    // Both ids are read before unshare(): in a new user namespace that has no map yet they would
    // read as the overflow id.
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    if (uid == 0)
        return ::unshare(CLONE_NEWNS) == 0;
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
        return false;
    // Without root the kernel accepts a gid_map only once setgroups is denied. User 1000 then
    // writes "0 1000 1": id 0 inside is 1000 outside, for a range of one.
    writeText("/proc/self/setgroups", "deny");
    return writeText("/proc/self/uid_map", "0 " + QByteArray::number(uid) + " 1")
        && writeText("/proc/self/gid_map", "0 " + QByteArray::number(gid) + " 1");
}

// _exit() skips the exit handlers and the unflushed stdio buffers that the child inherited from
// the test program.
void sendAndExit(int fd, char status, const QByteArray &text)
{
    const QByteArray message = status + text;
    qsizetype at = 0;
    while (at < message.size()) {
        const ssize_t sent = ::write(fd, message.constData() + at, size_t(message.size() - at));
        if (sent <= 0)
            break;
        at += sent;
    }
    ::_exit(0);
}

} // namespace

std::optional<QString> onSmallDisk(
    qint64 bytes, const std::function<QString(const QString &folder)> &work)
{
    // Made out here, so that it goes whatever the child does.
    char folder[] = "/tmp/zem-smalldisk-XXXXXX";
    int pipeFds[2];
    if (!::mkdtemp(folder))
        return QStringLiteral("child failed");
    if (::pipe(pipeFds) != 0) {
        ::rmdir(folder);
        return QStringLiteral("child failed");
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeFds[0]);
        const QByteArray size = "size=" + QByteArray::number(bytes) + ",mode=0700";
        // Propagation is turned off before the tmpfs goes up, so that the mount cannot spread to
        // the parent's namespace.
        if (!ownMountNamespace()
            || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
            || ::mount("tmpfs", folder, "tmpfs", 0, size.constData()) != 0)
            sendAndExit(pipeFds[1], 'N', {});
        ::setenv("TMPDIR", folder, 1);
        sendAndExit(pipeFds[1], 'R', work(QString::fromLocal8Bit(folder)).toUtf8());
    }
    ::close(pipeFds[1]);
    if (child < 0) {
        ::close(pipeFds[0]);
        ::rmdir(folder);
        return QStringLiteral("child failed");
    }
    // The answer is read to its end before waitpid(): a long one would fill the pipe and block the
    // child in write() while the parent waited for it.
    QByteArray received;
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(pipeFds[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        received.append(buffer, got);
    }
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // The mount went with the child's namespace.
    ::rmdir(folder);
    if (received.startsWith('N'))
        return std::nullopt;
    if (!received.startsWith('R'))
        return QStringLiteral("child failed");
    return QString::fromUtf8(received.mid(1));
}

bool fillSmallDisk(const QString &folder)
{
    QFile filler(QDir(folder).filePath(QStringLiteral("filler")));
    if (!filler.open(QIODevice::WriteOnly))
        return false;
    const QByteArray block(4096, 'f');
    // QFile buffers, so a write alone can succeed with no room left; the flush makes the disk
    // answer.
    while (filler.write(block) == block.size() && filler.flush()) { }
    // Smaller writes take what the blocks left.
    while (filler.write("f", 1) == 1 && filler.flush()) { }
    return true;
}

bool makeSmallDiskReadOnly(const QString &folder)
{
    return ::mount(nullptr, QFile::encodeName(folder).constData(), nullptr, MS_REMOUNT | MS_RDONLY,
               nullptr)
        == 0;
}

bool becomeNobody()
{
    constexpr id_t Nobody = 65534;
    // The groups go before the user id, because without root's uid the first two calls would be
    // refused.
    return ::setgroups(0, nullptr) == 0 && ::setresgid(Nobody, Nobody, Nobody) == 0
        && ::setresuid(Nobody, Nobody, Nobody) == 0;
}

} // namespace zemtest
