#pragma once
// The results list in the table layout: a row per file, cells kept under their column names.
// Rows of runs with other options keep their cells under the same names; the header is the
// union of the names, in the fixed order of columnBefore. Cells live in one compact store:
// the texts of all cells one after another, and per cell its column and place, so a table of
// 100,000 files costs its texts and 16 bytes a cell, not a string object a cell.
#include "engine/filetable.h"
#include "engine/tablerun.h"

#include <QAbstractTableModel>
#include <map>
#include <vector>

namespace corvane {

// The rows' cells, each under a column id; empty cells are not stored.
class TableStore
{
public:
    void append(const std::vector<int> &columns, const std::vector<QString> &cells);
    int rowCount() const { return int(m_rowStart.size()); }
    QString cell(int row, int column) const; // 0-based row, column id
    void clear();

private:
    struct Cell
    {
        qsizetype offset;
        int length;
        int column;
    };
    std::vector<Cell> m_cells;
    std::vector<qsizetype> m_rowStart; // the row's first cell in m_cells
    QString m_text;
};

class FileTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit FileTableModel(QObject *parent = nullptr);

    // Appends the rows of one run, all at once.
    void append(const TableOptions &options, const std::vector<FileRow> &rows);
    void clear();

    // As the output procedures read a list: rows and columns count from 1.
    int count() const { return m_store.rowCount(); }
    int shownColumnCount() const { return int(m_shown.size()); }
    QString shownHeader(int column) const;
    QString cellText(int row, int column) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    // The ids of a run's columns, new ones made; true when a column was new.
    bool idsOf(const TableOptions &options, std::vector<int> &ids);
    void order();

    TableStore m_store;
    std::vector<ColumnKey> m_keys;   // by id
    std::vector<QString> m_names;    // by id
    std::map<QString, int> m_groups; // a group's rank: the order in which groups came
    std::vector<int> m_shown;        // ids in the fixed order
};

// The results list's receiver of a run's rows: it holds them while the run goes and appends
// them when it ends, as the line layout fills the list once at the end of a run.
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
    std::vector<std::pair<TableOptions, std::vector<FileRow>>> m_held;
};

} // namespace corvane
