/*
 * Shows each listed path through shownPath for display and screen readers, and asks the window's
 * callback for an entry's description.
 */
#include "filelist/filelistmodel.h"

#include "platform/paths.h"

namespace corvane {

QVariant FileListModel::data(const QModelIndex &index, int role) const
{
    // Rows count from 0 but the callback counts entries from 1, so row 0 asks for entry 1.
    if (role == Qt::AccessibleDescriptionRole && m_describe && index.isValid() &&
        index.row() < count())
        return m_describe(index.row() + 1);
    QVariant value = TextListModel::data(index, role);
    // Only these two roles are rewritten; other roles keep the exact path.
    if (value.isValid() && (role == Qt::DisplayRole || role == Qt::AccessibleTextRole))
        return shownPath(value.toString());
    return value;
}

} // namespace corvane
