#include "output/listsource.h"

#include "platform/paths.h"
#include "platform/steps.h"

namespace corvane {

namespace {

// The stored cell behind the shown row and column; throws StepFailure when either is gone.
QAnyStringView storedCell(const ResultsModel &results, int row, int column)
{
    const int stored = results.storeColumn(column);
    if (row < 1 || row > results.count())
        throw StepFailure(QStringLiteral("Index out of bounds"));
    return results.store().cell(row - 1, stored);
}

} // namespace

// A "File" cell is written as shownPath writes the path (ResultsModel::cellText); the other
// cells are the stored text itself.
QString ResultsListSource::cellText(int row, int column) const
{
    return m_results.cellText(row, column);
}

qsizetype ResultsListSource::cellLength(int row, int column) const
{
    if (m_results.storeColumn(column) == ResultRows::File)
        return m_results.cellText(row, column).size();
    return storedCell(m_results, row, column).size();
}

void ResultsListSource::appendCell(QString &out, int row, int column) const
{
    if (m_results.storeColumn(column) == ResultRows::File)
        out += m_results.cellText(row, column);
    else
        appendText(out, storedCell(m_results, row, column));
}

QString ResultsListSource::bookCellText(int row, int column) const
{
    if (m_results.storeColumn(column) == ResultRows::File)
        return cellPath(m_results.rowPath(row));
    return cellText(row, column);
}

void ResultsListSource::appendBookCell(QString &out, int row, int column) const
{
    if (m_results.storeColumn(column) == ResultRows::File)
        out += cellPath(m_results.rowPath(row));
    else
        appendCell(out, row, column);
}

} // namespace corvane
