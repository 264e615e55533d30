#include "filelist/commands.h"

#include "filelist/folderscan.h"
#include "filelist/rawfolder.h"
#include "platform/paths.h"
#include "platform/steps.h"

#include <QUrl>

#include <utility>

namespace corvane {

namespace {

// The local path a link names, or false when it names no file: an empty path, a NUL inside it,
// or bytes that are not valid UTF-8 (QUrl would put U+FFFD in their place, a name nothing on
// disk has). The folder listing leaves out such names the same way.
bool droppedPath(const QUrl &url, QString &path)
{
    // Only paths of this machine's file system can be listed; anything else is skipped.
    if (!url.isLocalFile())
        return false;
    const QByteArray raw = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    QString decoded;
    if (raw.isEmpty() || raw.contains('\0') || !decodeName(raw, decoded))
        return false;
    path = url.toLocalFile();
    return true;
}

} // namespace

bool ListView1_OLEDragOver(const QMimeData &data)
{
    const QList<QUrl> urls = data.urls();
    return std::any_of(urls.begin(), urls.end(), [](const QUrl &url) { return url.isLocalFile(); });
}

void ListView1_OLEDragDrop(Services &services, FileListModel &files, const QMimeData &data)
{
    StepRunner steps(services.dialogs, formLocation(QStringLiteral("ListView1_OLEDragDrop")));
    std::vector<QString> pending;
    const QList<QUrl> urls = data.urls();
    QString path;
    for (const QUrl &url : urls) {
        if (!droppedPath(url, path))
            continue;
        if (!IsFolder(path)) {
            pending.push_back(path); // a file is taken exactly as dropped, without any test
            continue;
        }
        // The walk yields: whatever was dropped before this folder is listed already by then.
        files.append(std::exchange(pending, {}));
        steps.step(100, [&] {
            FolderList folders{path + kSep};
            GetSubDirectories2016(services, folders, true);
            ListFolderFiles(folders, QStringLiteral("*.*"), pending);
        });
    }
    files.append(std::move(pending));
}

} // namespace corvane
