#pragma once
// The results list in the table layout as the output procedures read a list: its columns in
// their fixed order, a row per file, every row checked, every cell taken as it is.
#include "engine/filetablemodel.h"
#include "output/listsource.h"

namespace corvane {

class FileTableSource : public ListSource
{
public:
    explicit FileTableSource(const FileTableModel &table) : m_table(table) {}
    int columnCount() const override { return m_table.shownColumnCount(); }
    QString headerText(int column) const override { return m_table.shownHeader(column); }
    int rowCount() const override { return m_table.count(); }
    QString cellText(int row, int column) const override { return m_table.cellText(row, column); }
    // Read where the table keeps them, without a QString a cell.
    qsizetype cellLength(int row, int column) const override
    {
        return m_table.cellView(row, column).size();
    }
    void appendCell(QString &out, int row, int column) const override
    {
        appendText(out, m_table.cellView(row, column));
    }
    void appendBookCell(QString &out, int row, int column) const override
    {
        appendCell(out, row, column);
    }
    bool isChecked(int) const override { return true; }
    bool takenAsIs(int) const override { return true; }

private:
    const FileTableModel &m_table;
};

} // namespace corvane
