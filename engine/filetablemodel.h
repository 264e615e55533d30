#pragma once
// The results list in the table layout: a row per file, cells kept under their column names.
// Rows of runs with other options keep their cells under the same names; the header is the
// union of the names, in the fixed order of columnBefore. Cells live in cell stores, one per
// stretch of rows asked alike (with that run's columns), so a table of 100,000 files costs
// about its texts, a byte or two a cell and 8 bytes a row, not a string object a cell; and a
// run's rows are put into such a store as each file is done, never held as rows of strings.
#include "engine/cellstore.h"
#include "engine/filetable.h"
#include "engine/tablerun.h"

#include <QAbstractTableModel>
#include <map>
#include <vector>

namespace corvane {

class FileTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit FileTableModel(QObject *parent = nullptr);

    // Appends the rows of one run, all at once: one insertion (or one reset when the run
    // brings columns the table did not have).
    void append(const TableOptions &options, const std::vector<FileRow> &rows);
    // The same with the rows already made cells: a store of tableColumns(options) columns,
    // left empty.
    void append(const TableOptions &options, CellStore &&rows);
    void clear();

    // As the output procedures read a list: rows and columns count from 1.
    int count() const { return m_count; }
    int shownColumnCount() const { return int(m_shown.size()); }
    QString shownHeader(int column) const;
    QString cellText(int row, int column) const;
    // The cell without a copy, valid until rows are added or cleared.
    QAnyStringView cellView(int row, int column) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    // Rows from `first` (0-based) on, with the cells of `ids.size()` columns of those ids.
    struct Stretch
    {
        int first = 0;
        std::vector<int> ids;
        std::vector<int> place; // by column id: the stretch's column, or -1
        CellStore cells;
    };
    // The ids of a run's columns, new ones made; true when a column was new.
    bool idsOf(const TableOptions &options, std::vector<int> &ids);
    void order();
    // Where a cell lies (0-based row, column id): its stretch's store, row and column; no
    // store when the row's stretch has no such column.
    struct Place
    {
        const CellStore *cells = nullptr;
        qsizetype row = 0;
        int column = 0;
    };
    Place placeOf(int row, int id) const;
    QAnyStringView cell(int row, int id) const;
    // The cell as a QString: a long cell the store keeps whole is shared, not copied.
    QString cellString(int row, int id) const;

    std::vector<Stretch> m_stretches;
    int m_count = 0;
    std::vector<ColumnKey> m_keys;   // by id
    std::vector<QString> m_names;    // by id
    std::map<QString, int> m_groups; // a group's rank: the order in which groups came
    std::vector<int> m_shown;        // ids in the fixed order
};

// A file's row as the cells of tableColumns(options), appended to a store of that many columns.
void appendTableRow(CellStore &store, const TableOptions &options, const FileRow &row);

// The results list's receiver of a run's rows: it holds them while the run goes, as cells, and
// appends them when it ends, as the line layout fills the list once at the end of a run.
class TableListRows : public FileRowSink
{
public:
    explicit TableListRows(FileTableModel &table) : m_table(table) {}
    void fileRow(const TableOptions &options, FileRow row) override;
    void runEnded() override;
    int hits() const { return m_hits; } // rows of files in which something was found

private:
    FileTableModel &m_table;
    int m_hits = 0;
    // Rows in order, in runs of files asked alike (the options are read at every file).
    std::vector<std::pair<TableOptions, CellStore>> m_held;
};

} // namespace corvane
