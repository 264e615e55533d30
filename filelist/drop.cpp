#include "filelist/commands.h"

#include "filelist/droppaths.h"
#include "filelist/folderscan.h"
#include "platform/paths.h"
#include "platform/steps.h"

#include <utility>

namespace corvane {

void AppendPathsAndFolders(Services &services, FileListModel &files,
                           const std::vector<QString> &paths, const QString &pattern,
                           StepRunner &steps, int walkStep)
{
    std::vector<QString> pending;
    for (const QString &path : paths) {
        if (!IsFolder(path)) {
            pending.push_back(path); // a file is taken exactly as given, without any test
            continue;
        }
        // The walk yields: whatever came before this folder is listed already by then.
        files.append(std::exchange(pending, {}));
        steps.step(walkStep, [&] {
            FolderList folders{path + kSep};
            FolderScan scan(services, pattern);
            scan.walk(folders);
            scan.listFiles(std::move(folders), pending);
        });
    }
    files.append(std::move(pending));
}

void ListView1_OLEDragDrop(Services &services, FileListModel &files, const QMimeData &data)
{
    StepRunner steps(services.dialogs, formLocation(QStringLiteral("ListView1_OLEDragDrop")));
    AppendPathsAndFolders(services, files, DroppedPaths(data), QStringLiteral("*.*"), steps, 100);
}

} // namespace corvane
