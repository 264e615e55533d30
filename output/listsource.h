#pragma once
// What the output procedures read of a list: column headers, rows, the text of each cell and
// the checked state of each row. Rows and columns count from 1, as the commands count them.
#include "engine/resultsmodel.h"

#include <QString>

namespace corvane {

class ListSource
{
public:
    virtual ~ListSource() = default;
    virtual int columnCount() const = 0;
    virtual QString headerText(int column) const = 0;
    virtual int rowCount() const = 0;
    // Column 1 is the row's own text, column k + 1 its sub-item k. Throws StepFailure when the
    // row or column is gone.
    virtual QString cellText(int row, int column) const = 0;
    // The cell as a workbook keeps it, where a cell need not be one line of text.
    virtual QString bookCellText(int row, int column) const { return cellText(row, column); }
    // The cell's length, and the cell appended to a text: a list that holds its cells compactly
    // answers without making a QString of each.
    virtual qsizetype cellLength(int row, int column) const { return cellText(row, column).size(); }
    virtual void appendCell(QString &out, int row, int column) const
    {
        out += cellText(row, column);
    }
    virtual void appendBookCell(QString &out, int row, int column) const
    {
        out += bookCellText(row, column);
    }
    virtual bool isChecked(int row) const = 0;
    // Whether a spreadsheet takes the column's cells as they are. By default only column 1
    // does: the sub-items lose every "=".
    virtual bool takenAsIs(int column) const { return column == 1; }
    // Whether the column holds whole numbers (line numbers), which a spreadsheet keeps as
    // numbers so that it sorts 2 before 10. Every other cell is handed over as text.
    virtual bool holdsNumbers(int) const { return false; }
};

// The results list as a ListSource: the columns it shows ("Results", and before it "File" and
// "Line" when they are on), every row checked. Its cells are lines of the user's files, their
// paths and line numbers: a spreadsheet takes every one of them as it is, so a result line
// reads the same in every column the list puts it.
class ResultsListSource : public ListSource
{
public:
    explicit ResultsListSource(const ResultsModel &results) : m_results(results) {}
    int columnCount() const override { return m_results.shownColumnCount(); }
    QString headerText(int column) const override { return m_results.shownHeader(column); }
    int rowCount() const override { return m_results.count(); }
    QString cellText(int row, int column) const override;
    // A "File" cell keeps the exact path there (cellPath).
    QString bookCellText(int row, int column) const override;
    qsizetype cellLength(int row, int column) const override;
    void appendCell(QString &out, int row, int column) const override;
    void appendBookCell(QString &out, int row, int column) const override;
    bool isChecked(int) const override { return true; }
    bool takenAsIs(int) const override { return true; }
    bool holdsNumbers(int column) const override { return m_results.holdsLineNumbers(column); }

private:
    // The row's "File" cell as the text outputs write it (shownPath) or as the workbook keeps it
    // (cellPath).
    const QString &fileCell(int row, int column, bool exact) const;

    const ResultsModel &m_results;
    // The last "File" cell read, as stored and as made: a file's many rows repeat one path,
    // which is then made once instead of once a row and again for its length.
    struct PathCell
    {
        QString stored;
        QString shown;
        QString exact;
        bool hasShown = false;
        bool hasExact = false;
    };
    mutable PathCell m_path;
};

} // namespace corvane
