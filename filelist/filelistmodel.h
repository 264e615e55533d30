#pragma once
#include "engine/pathlist.h"
#include "engine/textlistmodel.h"

namespace corvane {

// The file list: one column headed "Text File(s)", each entry the path of one source file.
class FileListModel : public TextListModel, public PathList
{
    Q_OBJECT
public:
    explicit FileListModel(QObject *parent = nullptr) : TextListModel(QString(), parent) {}

    int pathCount() const override { return count(); }
    QString pathAt(int i) const override { return text(i); }

    // Exact, case-sensitive membership.
    bool contains(const QString &path) const;

    // The view and a screen reader get each path as shownPath writes it: one line, every byte
    // readable; text(i) stays the exact path.
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
};

// True when an entry of the list equals the text exactly.
inline bool ListViewContains(const TextListModel &list, const QString &text)
{
    for (const QString &row : list.rows())
        if (row == text)
            return true;
    return false;
}

inline bool FileListModel::contains(const QString &path) const
{
    return ListViewContains(*this, path);
}

} // namespace corvane
