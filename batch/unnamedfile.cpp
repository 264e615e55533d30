/*
 * Creates files that have no directory entry through O_TMPFILE, fills one from a descriptor, and
 * opens a second, independent descriptor to it through /proc.
 */
#include "batch/unnamedfile.h"

#include "platform/paths.h"
#include "platform/rawfile.h"

#include <QByteArray>
#include <QDir>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace corvane {

namespace {

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

} // namespace

int unnamedFile(QString *failure)
{
    for (const QString &folder :
         {QDir::tempPath(), QStringLiteral("/tmp"), QStringLiteral("/var/tmp")}) {
        // Each folder is tried in turn; when all of them fail, *failure holds the error of the
        // last attempt, the one in /var/tmp.
        const int fd = ::open(nativePath(folder).constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
        if (fd >= 0)
            return fd;
    }
    *failure = systemError();
    return -1;
}

int copyIntoUnnamedFile(int from, QString *failure)
{
    const int fd = unnamedFile(failure);
    if (fd < 0)
        return -1;
    char chunk[1 << 16];
    for (;;) {
        const ssize_t got = ::read(from, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR)
            continue;
        // At the end of input the copy is rewound, so its readers start at byte 0; got == 0 on the
        // next line therefore means the rewind failed.
        if (got == 0 && ::lseek(fd, 0, SEEK_SET) == 0)
            return fd;
        if (got < 0 || (got > 0 && !writeAll(fd, chunk, got)) || got == 0) {
            *failure = systemError();
            ::close(fd);
            return -1;
        }
    }
}

int reopen(int fd)
{
    // Opening the /proc link gives a new open file description, so its offset does not move with
    // fd's; the new descriptor is read-only.
    return ::open(QByteArray("/proc/self/fd/" + QByteArray::number(fd)).constData(),
                  O_RDONLY | O_CLOEXEC);
}

} // namespace corvane
