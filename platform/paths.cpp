#include "platform/paths.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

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
    if (path.isEmpty() || path.contains(QChar(0)))
        return false;
    out = QFile::encodeName(path);
    return true;
}

} // namespace corvane
