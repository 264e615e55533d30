#pragma once
// The commands that add files to the file list.
#include "filelist/filelistmodel.h"
#include "filelist/folderscan.h"
#include "platform/services.h"

#include <QMimeData>
#include <QStringList>
#include <vector>

namespace corvane {

class StepRunner;

void PushButton6_Click(Services &services, FileListModel &files); // Add Text File(s)
// Add All File(s) In Folder. A stop request during its scan lists the folders found so far.
void PushButton1_Click(Services &services, FileListModel &files, ScanStop *stop = nullptr);

// Drag and drop on the file list. DragOver: false refuses the drop (no local file URLs).
bool ListView1_OLEDragOver(const QMimeData &data);
void ListView1_OLEDragDrop(Services &services, FileListModel &files, const QMimeData &data);

// Appends the paths in order: a folder becomes the files of its whole tree whose names match
// the pattern (as "Add All File(s) In Folder" lists them), anything else is taken as it is. A
// failure of a folder's walk is reported under the given step and the next path follows.
void AppendPathsAndFolders(Services &services, FileListModel &files,
                           const std::vector<QString> &paths, const QString &pattern,
                           StepRunner &steps, int walkStep);

// The folder browser opening at startFolder: the chosen folder, or the empty text on cancel.
QString BrowseForFolder(Services &services, const QString &title, const QString &startFolder);

} // namespace corvane
