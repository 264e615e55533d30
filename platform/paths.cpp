#include "platform/paths.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <cstring>

namespace corvane {

bool FileExistsByDate(const QString &path)
{
    if (path.isEmpty() || path.contains(QChar(0)))
        return false;
    const QFileInfo info(path);
    return info.exists() && info.lastModified().isValid();
}

bool nativePath(const QString &path, QByteArray &out)
{
    if (path.isEmpty())
        return false;
    // Most paths are ASCII, and the general conversion makes room for three bytes a character:
    // on the thousands of long paths of a deep folder scan that room cost more than the scan.
    out = QtPrivate::isAscii(QStringView(path)) ? path.toLatin1() : QFile::encodeName(path);
    // A NUL would end the path early in every system call: such a path names no file.
    return std::memchr(out.constData(), 0, size_t(out.size())) == nullptr;
}

} // namespace corvane
