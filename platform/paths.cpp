#include "platform/paths.h"

#include <QDateTime>
#include <QFileInfo>

namespace corvane {

bool FileExistsByDate(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    return info.exists() && info.lastModified().isValid();
}

} // namespace corvane
