#pragma once
// The commands that add files to the file list.
#include "filelist/filelistmodel.h"
#include "filelist/folderscan.h"
#include "platform/services.h"

#include <QMimeData>
#include <QStringList>

namespace corvane {

void PushButton6_Click(Services &services, FileListModel &files); // Add Text File(s)
// Add All File(s) In Folder. A stop request during its scan lists the folders found so far.
void PushButton1_Click(Services &services, FileListModel &files, ScanStop *stop = nullptr);

// Drag and drop on the file list. DragOver: false refuses the drop (no local file URLs).
bool ListView1_OLEDragOver(const QMimeData &data);
void ListView1_OLEDragDrop(Services &services, FileListModel &files, const QMimeData &data);

// The folder browser opening at startFolder: the chosen folder, or the empty text on cancel.
QString BrowseForFolder(Services &services, const QString &title, const QString &startFolder);

} // namespace corvane
