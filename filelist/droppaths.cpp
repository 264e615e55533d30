#include "filelist/droppaths.h"

#include "filelist/commands.h"
#include "platform/paths.h"

#include <QDir>
#include <QSysInfo>
#include <QUrl>

namespace corvane {

namespace {

// Whether a link's host names this machine: none, "localhost" or this machine's own name. A
// link of another machine names no file here, even when a file of that path exists here.
bool namesThisMachine(const QUrl &url)
{
    const QString host = url.host();
    return host.isEmpty() || host.compare(u"localhost", Qt::CaseInsensitive) == 0 ||
           host.compare(QSysInfo::machineHostName(), Qt::CaseInsensitive) == 0;
}

// The local path a link names, or false when it names no file: an empty path or a NUL inside
// it. The path's bytes are kept as they are, also those that are not UTF-8 (QUrl's own
// decoding would put U+FFFD in their place, a name nothing on disk has). A file manager hands
// over full paths; a relative one would name something in the program's working folder.
bool droppedPath(const QUrl &url, QString &path)
{
    // Only paths of this machine's file system can be listed; anything else is skipped.
    if (!url.isLocalFile() || !namesThisMachine(url))
        return false;
    const QByteArray raw = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    if (raw.isEmpty() || raw.contains('\0'))
        return false;
    // The path alone, decoded losslessly: with its host, Qt would give "//host/path", which
    // Linux reads as "/host/path".
    path = pathFromNative(raw);
    return QDir::isAbsolutePath(path);
}

} // namespace

std::vector<QString> DroppedPaths(const QMimeData &data)
{
    std::vector<QString> paths;
    const QList<QUrl> urls = data.urls();
    QString path;
    for (const QUrl &url : urls) {
        if (droppedPath(url, path))
            paths.push_back(path);
    }
    return paths;
}

bool ListView1_OLEDragOver(const QMimeData &data)
{
    return !DroppedPaths(data).empty();
}

} // namespace corvane
