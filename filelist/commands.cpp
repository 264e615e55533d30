#include "filelist/commands.h"

#include <QUrl>

namespace corvane {

// Placeholders until the add commands land.
void PushButton6_Click(Services &, FileListModel &) {}
void PushButton1_Click(Services &, FileListModel &) {}
bool ListView1_OLEDragOver(const QMimeData &data) { return data.hasUrls(); }
void ListView1_OLEDragDrop(Services &, FileListModel &files, const QMimeData &data)
{
    for (const QUrl &url : data.urls())
        if (url.isLocalFile())
            files.append(url.toLocalFile());
}

} // namespace corvane
