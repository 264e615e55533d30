#pragma once
#include "engine/pathlist.h"
#include "engine/textlistmodel.h"

#include <functional>

namespace corvane {

// The file list: one column headed "Text File(s)", each entry the path of one source file.
class FileListModel : public TextListModel, public PathList
{
    Q_OBJECT
public:
    explicit FileListModel(QObject *parent = nullptr) : TextListModel(QString(), parent) {}

    int pathCount() const override { return count(); }
    QString pathAt(int i) const override { return text(i); }

    // What a screen reader hears as an entry's description (1-based entry): the window gives
    // each entry's outcome of the last run. None by default.
    void setDescriptions(std::function<QString(int entry)> describe)
    {
        m_describe = std::move(describe);
    }

    // Exact, case-sensitive membership.
    bool contains(const QString &path) const;

    // The view and a screen reader get each path as shownPath writes it: one line, every byte
    // readable; text(i) stays the exact path. An entry's description is its outcome.
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    std::function<QString(int)> m_describe;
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
