/*
 * Holds the rows as a vector of texts in one column and keeps attached views in step through Qt's
 * begin/end notifications. The public methods count rows from 1 and throw StepFailure outside
 * 1..count, while data and headerData use Qt's 0-based indexes. A batch goes in as one insertion,
 * and removeEntries chooses between one contiguous removal and one reset for scattered rows.
 */
#include "engine/textlistmodel.h"

#include "engine/shownrow.h"
#include "platform/steps.h"

#include <algorithm>

namespace corvane {

TextListModel::TextListModel(QString header, QObject *parent)
    : QAbstractListModel(parent), m_header(std::move(header))
{
}

const QString &TextListModel::text(int row) const
{
    if (row < 1 || row > count())
        throw StepFailure(QStringLiteral("Index out of bounds"));
    return m_rows[size_t(row - 1)];
}

void TextListModel::setText(int row, const QString &text)
{
    if (row < 1 || row > count())
        throw StepFailure(QStringLiteral("Index out of bounds"));
    m_rows[size_t(row - 1)] = text;
    const QModelIndex at = index(row - 1);
    // Only the display role is reported as changed.
    emit dataChanged(at, at, {Qt::DisplayRole});
}

void TextListModel::append(const QString &text)
{
    beginInsertRows(QModelIndex(), count(), count());
    m_rows.push_back(text);
    endInsertRows();
}

void TextListModel::append(std::vector<QString> texts)
{
    if (texts.empty())
        return;
    beginInsertRows(QModelIndex(), count(), count() + int(texts.size()) - 1);
    // An empty list takes the batch's vector whole, with no texts moved one by one.
    if (m_rows.empty()) {
        m_rows = std::move(texts);
    } else {
        m_rows.reserve(m_rows.size() + texts.size());
        std::move(texts.begin(), texts.end(), std::back_inserter(m_rows));
    }
    endInsertRows();
}

void TextListModel::append(const QStringList &texts)
{
    append(std::vector<QString>(texts.begin(), texts.end()));
}

void TextListModel::removeAt(int row)
{
    if (row < 1 || row > count())
        throw StepFailure(QStringLiteral("Index out of bounds"));
    beginRemoveRows(QModelIndex(), row - 1, row - 1);
    m_rows.erase(m_rows.begin() + (row - 1));
    endRemoveRows();
}

void TextListModel::removeEntries(std::vector<int> rows)
{
    // Sorting and dropping duplicates lets rows come in any order and repeated: {5, 3, 5} becomes
    // {3, 5}.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    if (rows.empty())
        return;
    // Once sorted, only the two ends need checking.
    if (rows.front() < 1 || rows.back() > count())
        throw StepFailure(QStringLiteral("Index out of bounds"));
    const int first = rows.front();
    const int last = rows.back();
    // Sorted distinct rows are contiguous exactly when their span equals their count: {3, 4, 5} is
    // one removal, while {3, 5} spans 3 rows but holds 2 and takes the reset path.
    if (last - first + 1 == int(rows.size())) {
        beginRemoveRows(QModelIndex(), first - 1, last - 1);
        m_rows.erase(m_rows.begin() + (first - 1), m_rows.begin() + last);
        endRemoveRows();
        return;
    }
    // One pass over the list: removing scattered rows one at a time would move the rest of
    // the list once per row.
    emit entriesAboutToBeRemoved(rows);
    beginResetModel();
    // Rows before the first removed one stay in place, so compaction starts there.
    size_t out = size_t(first - 1);
    auto gone = rows.begin();
    for (size_t in = out; in < m_rows.size(); ++in) {
        // gone walks the sorted rows beside in; each match is skipped and every other row moves
        // down to out. Removing {2, 4} from 5 rows moves rows 3 and 5 to places 2 and 3 and leaves
        // 3 rows.
        if (gone != rows.end() && size_t(*gone - 1) == in) {
            ++gone;
            continue;
        }
        m_rows[out++] = std::move(m_rows[in]);
    }
    m_rows.resize(out);
    endResetModel();
}

void TextListModel::exchange(int a, int b)
{
    if (a < 1 || a > count() || b < 1 || b > count())
        throw StepFailure(QStringLiteral("Index out of bounds"));
    std::swap(m_rows[size_t(a - 1)], m_rows[size_t(b - 1)]);
    // Both rows are reported; when a equals b the same row is reported twice.
    for (const int row : {a, b}) {
        const QModelIndex at = index(row - 1);
        emit dataChanged(at, at, {Qt::DisplayRole});
    }
    emit rowsExchanged(a, b);
}

void TextListModel::clear()
{
    if (m_rows.empty())
        return;
    beginResetModel();
    m_rows.clear();
    // Releases the vector's capacity as well, which clear alone keeps.
    m_rows.shrink_to_fit();
    endResetModel();
}

void TextListModel::setHeaderText(const QString &header)
{
    m_header = header;
    emit headerDataChanged(Qt::Horizontal, 0, 0);
}

int TextListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant TextListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= count() || index.column() != 0)
        return {};
    // Display and edit give the full text; accessible text is cut by shownText.
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return m_rows[size_t(index.row())];
    if (role == Qt::AccessibleTextRole) // read as it is drawn
        return shownText(m_rows[size_t(index.row())]);
    return {};
}

QVariant TextListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (section == 0 && orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return m_header;
    return {};
}

} // namespace corvane
