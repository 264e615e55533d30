/*
 * A Qt table model that merges the rows of runs with different options under one header. Each
 * column key gets a lasting id the first time it is seen (idsOf). Rows live in stretches; each
 * stretch holds a cell store for its run's columns and a map from column id to store column.
 * order() sorts the ids into m_shown, the display order. The public accessors count from 1 and
 * throw StepFailure when out of range; the Qt overrides count from 0. TableListRows gathers a
 * run's rows and appends them when the run ends.
 */
#include "engine/filetablemodel.h"

#include "engine/shownrow.h"
#include "platform/steps.h"

#include <algorithm>
#include <numeric>

namespace corvane {

void appendTableRow(CellStore &store, const TableOptions &options, const FileRow &row)
{
    std::vector<QString> cells = tableCells(options, row);
    store.appendRow(cells);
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
        // emplace keeps the rank of a group already known, so ranks follow first appearance: the
        // first group seen gets 0, the next new one 1.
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
    CellStore cells(int(tableColumns(options).size()));
    for (const FileRow &row : rows)
        appendTableRow(cells, options, row);
    append(options, std::move(cells));
}

void FileTableModel::append(const TableOptions &options, CellStore &&rows)
{
    // An empty store returns before any signal, so no empty insertion is announced.
    if (rows.isEmpty())
        return;
    std::vector<int> ids;
    const bool newColumns = idsOf(options, ids);
    const int added = int(rows.rowCount());
    // New columns may stand between old ones: the view learns the whole shape anew, once.
    if (newColumns)
        beginResetModel();
    else
        beginInsertRows(QModelIndex(), m_count, m_count + added - 1);
    // Consecutive runs with the same column ids share one stretch: its store grows, and first
    // stays where the stretch began.
    if (!m_stretches.empty() && m_stretches.back().ids == ids) {
        m_stretches.back().cells.appendRows(std::move(rows));
    } else {
        // place is sized to the ids known now. Ids the run lacks stay -1, and their cells read as
        // empty.
        Stretch stretch{m_count, ids, std::vector<int>(m_keys.size(), -1), std::move(rows)};
        for (size_t i = 0; i < ids.size(); ++i)
            stretch.place[size_t(ids[i])] = int(i);
        m_stretches.push_back(std::move(stretch));
    }
    m_count += added;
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
    // Swapping with an empty vector frees the stretches' memory instead of only emptying them.
    std::vector<Stretch>().swap(m_stretches);
    m_count = 0;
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
    return cellString(row - 1, m_shown[size_t(column - 1)]);
}

QAnyStringView FileTableModel::cellView(int row, int column) const
{
    if (row < 1 || row > count() || column < 1 || column > shownColumnCount())
        throw StepFailure(QStringLiteral("Index out of bounds"));
    return cell(row - 1, m_shown[size_t(column - 1)]);
}

FileTableModel::Place FileTableModel::placeOf(int row, int id) const
{
    // upper_bound finds the first stretch that starts after the row, and the row lies in the
    // stretch before it. With stretches starting at 0 and 40, row 39 falls in the first and row 40
    // in the second.
    const auto after = std::upper_bound(m_stretches.begin(), m_stretches.end(), row,
                                        [](int r, const Stretch &s) { return r < s.first; });
    const Stretch &stretch = *(after - 1);
    // A stretch made before a column id existed has a shorter place vector; the size check makes
    // such cells empty.
    const int place = size_t(id) < stretch.place.size() ? stretch.place[size_t(id)] : -1;
    return place < 0 ? Place() : Place{&stretch.cells, row - stretch.first, place};
}

QAnyStringView FileTableModel::cell(int row, int id) const
{
    const Place at = placeOf(row, id);
    return at.cells ? at.cells->cell(at.row, at.column) : QAnyStringView();
}

QString FileTableModel::cellString(int row, int id) const
{
    const Place at = placeOf(row, id);
    return at.cells ? at.cells->text(at.row, at.column) : QString();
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
    if (!index.isValid())
        return QVariant();
    // The Qt column is 0-based and maps through m_shown to a column id.
    const QString text = cellString(index.row(), m_shown[size_t(index.column())]);
    // A screen reader reads a cell as it is drawn: a cell of many megabytes by its start.
    if (role == Qt::AccessibleTextRole)
        return shownText(text);
    return role == Qt::DisplayRole || role == Qt::ToolTipRole ? QVariant(text) : QVariant();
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
    // A new store begins whenever the options differ from the previous file's, so rows keep their
    // order across changes. Each store has as many columns as its options give.
    if (m_held.empty() || !(m_held.back().first == options))
        m_held.emplace_back(options, CellStore(int(tableColumns(options).size())));
    appendTableRow(m_held.back().second, options, row);
}

void TableListRows::runEnded()
{
    // Each held run is appended on its own. Adjacent runs with the same column ids still end up in
    // one stretch.
    for (auto &[options, rows] : m_held)
        m_table.append(options, std::move(rows));
    m_held.clear();
}

} // namespace corvane
