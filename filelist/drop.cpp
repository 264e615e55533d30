#include "filelist/commands.h"

#include "filelist/droppaths.h"
#include "filelist/folderscan.h"
#include "platform/paths.h"
#include "platform/steps.h"

#include <utility>

namespace corvane {

void ListView1_OLEDragDrop(Services &services, FileListModel &files, const QMimeData &data)
{
    StepRunner steps(services.dialogs, formLocation(QStringLiteral("ListView1_OLEDragDrop")));
    std::vector<QString> pending;
    for (const QString &path : DroppedPaths(data)) {
        if (!IsFolder(path)) {
            pending.push_back(path); // a file is taken exactly as dropped, without any test
            continue;
        }
        // The walk yields: whatever was dropped before this folder is listed already by then.
        files.append(std::exchange(pending, {}));
        steps.step(100, [&] {
            FolderList folders{path + kSep};
            FolderScan scan(services, QStringLiteral("*.*"));
            scan.walk(folders);
            scan.listFiles(folders, pending);
        });
    }
    files.append(std::move(pending));
}

} // namespace corvane
