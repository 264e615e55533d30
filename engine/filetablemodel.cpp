#include "engine/filetablemodel.h"

#include "platform/steps.h"

#include <algorithm>
#include <numeric>

namespace corvane {

void TableStore::append(const std::vector<int> &columns, const std::vector<QString> &cells)
{
    m_rowStart.push_back(qsizetype(m_cells.size()));
    for (size_t i = 0; i < cells.size(); ++i) {
        if (cells[i].isEmpty())
            continue;
        m_cells.push_back(Cell{m_text.size(), int(cells[i].size()), columns[i]});
        m_text += cells[i];
    }
}

QString TableStore::cell(int row, int column) const
{
    const qsizetype end = size_t(row) + 1 < m_rowStart.size() ? m_rowStart[size_t(row) + 1]
                                                              : qsizetype(m_cells.size());
    for (qsizetype i = m_rowStart[size_t(row)]; i < end; ++i)
        if (m_cells[size_t(i)].column == column)
            return m_text.mid(m_cells[size_t(i)].offset, m_cells[size_t(i)].length);
    return QString();
}

void TableStore::clear()
{
    std::vector<Cell>().swap(m_cells);
    std::vector<qsizetype>().swap(m_rowStart);
    m_text = QString();
}

FileTableModel::FileTableModel(QObject *parent) : QAbstractTableModel(parent) {}

bool FileTableModel::idsOf(const TableOptions &options, std::vector<int> &ids)
{
    bool added = false;
    for (const ColumnKey &key : tableColumns(options)) {
        const auto known = std::find(m_keys.begin(), m_keys.end(), key);
        if (known != m_keys.end()) {
            ids.push_back(int(known - m_keys.begin()));
            continue;
        }
        if (key.kind != ColumnKey::Kind::File && key.kind != ColumnKey::Kind::Outcome)
            m_groups.emplace(key.group, int(m_groups.size()));
        ids.push_back(int(m_keys.size()));
        m_keys.push_back(key);
        m_names.push_back(columnName(key));
        added = true;
    }
    return added;
}

void FileTableModel::order()
{
    m_shown.resize(m_keys.size());
    std::iota(m_shown.begin(), m_shown.end(), 0);
    // File and Outcome come first whatever their group says.
    auto rank = [this](int id) {
        const auto group = m_groups.find(m_keys[size_t(id)].group);
        return group == m_groups.end() ? 0 : group->second;
    };
    std::stable_sort(m_shown.begin(), m_shown.end(), [&](int a, int b) {
        return columnBefore(m_keys[size_t(a)], rank(a), m_keys[size_t(b)], rank(b));
    });
}

void FileTableModel::append(const TableOptions &options, const std::vector<FileRow> &rows)
{
    if (rows.empty())
        return;
    std::vector<int> ids;
    const bool newColumns = idsOf(options, ids);
    // New columns may stand between old ones: the view learns the whole shape anew, once.
    if (newColumns)
        beginResetModel();
    else
        beginInsertRows(QModelIndex(), count(), count() + int(rows.size()) - 1);
    for (const FileRow &row : rows)
        m_store.append(ids, tableCells(options, row));
    if (newColumns) {
        order();
        endResetModel();
    } else {
        endInsertRows();
    }
}

void FileTableModel::clear()
{
    beginResetModel();
    m_store.clear();
    m_keys.clear();
    m_names.clear();
    m_groups.clear();
    m_shown.clear();
    endResetModel();
}

QString FileTableModel::shownHeader(int column) const
{
    if (column < 1 || column > shownColumnCount())
        throw StepFailure(QStringLiteral("Index out of bounds"));
    return m_names[size_t(m_shown[size_t(column - 1)])];
}

QString FileTableModel::cellText(int row, int column) const
{
    if (row < 1 || row > count() || column < 1 || column > shownColumnCount())
        throw StepFailure(QStringLiteral("Index out of bounds"));
    return m_store.cell(row - 1, m_shown[size_t(column - 1)]);
}

int FileTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

int FileTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : shownColumnCount();
}

QVariant FileTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return QVariant();
    return m_store.cell(index.row(), m_shown[size_t(index.column())]);
}

QVariant FileTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= shownColumnCount())
        return QVariant();
    return m_names[size_t(m_shown[size_t(section)])];
}

void TableListRows::fileRow(const TableOptions &options, FileRow row)
{
    m_hits += rowHit(row) ? 1 : 0;
    if (m_held.empty() || !(m_held.back().first == options))
        m_held.emplace_back(options, std::vector<FileRow>());
    m_held.back().second.push_back(std::move(row));
}

void TableListRows::runEnded()
{
    for (const auto &[options, rows] : m_held)
        m_table.append(options, rows);
    m_held.clear();
}

} // namespace corvane
