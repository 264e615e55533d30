#pragma once
// The commands that add files to the file list.
#include "filelist/filelistmodel.h"
#include "platform/services.h"

#include <QStringList>

namespace corvane {

void PushButton6_Click(Services &services, FileListModel &files); // Add Text File(s)
void PushButton1_Click(Services &services, FileListModel &files); // Add All File(s) In Folder
// A drop of local paths on the file list, in drop order.
void dropPaths(Services &services, FileListModel &files, const QStringList &paths);

} // namespace corvane
