#include "filelist/commands.h"

namespace corvane {

// Placeholders until the add commands land.
void PushButton6_Click(Services &, FileListModel &) {}
void PushButton1_Click(Services &, FileListModel &) {}
void dropPaths(Services &, FileListModel &files, const QStringList &paths) { files.append(paths); }

} // namespace corvane
