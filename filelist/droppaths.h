#pragma once
// The paths a drop offers: the full local paths of its URL list, in the order the drag source
// gave. The drag-over answer (ListView1_OLEDragOver, declared with the other commands) accepts a
// drop exactly when this list is not empty.
#include <QMimeData>
#include <QString>
#include <vector>

namespace corvane {

std::vector<QString> DroppedPaths(const QMimeData &data);

} // namespace corvane
