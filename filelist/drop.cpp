#include "filelist/commands.h"

#include "filelist/folderscan.h"
#include "platform/paths.h"
#include "platform/steps.h"

#include <QUrl>

#include <utility>

namespace corvane {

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
    for (const QUrl &url : urls) {
        // Only paths of this machine's file system can be listed; anything else is skipped.
        if (!url.isLocalFile())
            continue;
        const QString path = url.toLocalFile();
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
