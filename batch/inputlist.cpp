/*
 * Reads a --files-from list whole into memory, from standard input or a named file, and splits it
 * into paths at LF or NUL. A missing file or a folder fails early with a message. Splitting strips
 * a CR before LF, skips empty entries and rejects a NUL inside a line list, naming the line.
 */
#include "batch/inputlist.h"

#include "platform/paths.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace corvane {

namespace {

// Must be called right after the failing call, before anything else can change errno.
QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// Reads the whole stream; the empty text, or why it failed.
QString readAllFrom(int fd, QByteArray &bytes)
{
    // A 64 KiB stack buffer; each read's bytes are appended, so the whole stream ends up in memory
    // before any splitting.
    char chunk[1 << 16];
    for (;;) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got == 0)
            return QString();
        // A read cut short by a signal is retried rather than reported.
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return systemError();
        bytes.append(chunk, got);
    }
}

QString readListBytes(const QString &list, QByteArray &bytes)
{
    if (list == QLatin1String("-"))
        return readAllFrom(STDIN_FILENO, bytes);
    const QByteArray name = nativePath(list);
    struct stat info
    {
    };
    // stat follows links, so a link to a folder is refused as a folder too.
    if (::stat(name.constData(), &info) != 0)
        return systemError();
    if (S_ISDIR(info.st_mode))
        return QStringLiteral("is a folder, not a list of paths");
    // A FIFO waits here for its writer, as a pipeline expects (`grep -f` does the same).
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return systemError();
    const QString problem = readAllFrom(fd, bytes);
    ::close(fd);
    return problem;
}

} // namespace

QString readInputList(const QString &list, bool nulSeparated, std::vector<QString> &paths)
{
    const QString shown =
        list == QLatin1String("-") ? QStringLiteral("standard input") : shownPath(list);
    QByteArray bytes;
    const QString failure = readListBytes(list, bytes);
    if (!failure.isEmpty())
        return shown + QStringLiteral(": ") + failure;
    const char separator = nulSeparated ? '\0' : '\n';
    qsizetype number = 0;
    // at moves one past each separator, and a last entry without one ends at the buffer's end. For
    // "a\n\nb" the entries are "a", "" and "b", numbered 1 to 3; the empty one is skipped but
    // still counted, so a later error names the right line.
    for (qsizetype at = 0; at < bytes.size();) {
        qsizetype end = bytes.indexOf(separator, at);
        if (end < 0)
            end = bytes.size();
        QByteArrayView entry(bytes.constData() + at, end - at);
        at = end + 1;
        ++number;
        if (!nulSeparated && entry.endsWith('\r'))
            entry.chop(1);
        if (entry.isEmpty())
            continue;
        // The whole read fails at the first such line, though the paths before it were already
        // appended to paths.
        if (!nulSeparated && entry.contains('\0'))
            return QStringLiteral("%1: line %2 holds a NUL byte; a list of NUL-separated paths "
                                  "needs -0.")
                .arg(shown)
                .arg(number);
        paths.push_back(pathFromNative(entry));
    }
    return QString();
}

} // namespace corvane
