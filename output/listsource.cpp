/*
 * Adapts ResultsModel to ListSource. Shown column numbers map to stored columns through
 * storeColumn. Cells of the File column become path text: the shown form for text and clipboard,
 * the exact form (cellPath) for workbook cells. The latest File cell's stored text is cached in
 * m_path, with each form built on first use. A cellLength followed by appendCell on the same cell
 * therefore converts the path once.
 */
#include "output/listsource.h"

#include "platform/paths.h"
#include "platform/steps.h"

namespace corvane {

namespace {

// The stored cell behind the shown row and column; throws StepFailure when either is gone.
QAnyStringView storedCell(const ResultsModel &results, int row, int column)
{
    const int stored = results.storeColumn(column);
    // Row 0 or a row past count throws, so the step running the output reports it.
    if (row < 1 || row > results.count())
        throw StepFailure(QStringLiteral("Index out of bounds"));
    // Shown rows are 1-based and the store's rows are 0-based.
    return results.store().cell(row - 1, stored);
}

} // namespace

const QString &ResultsListSource::fileCell(int row, int column, bool exact) const
{
    const QAnyStringView stored = storedCell(m_results, row, column);
    // A different stored text resets the cache and drops both forms. An equal text from another
    // row reuses them.
    if (!QAnyStringView::equal(stored, m_path.stored))
        m_path = PathCell{stored.toString(), {}, {}, false, false};
    QString &made = exact ? m_path.exact : m_path.shown;
    bool &has = exact ? m_path.hasExact : m_path.hasShown;
    // Each form is built only once per cached text.
    if (!has) {
        made = exact ? cellPath(m_path.stored) : shownPath(m_path.stored);
        has = true;
    }
    // The reference points into the cache; it holds only until a call with a different stored text
    // replaces it.
    return made;
}

// A "File" cell is written as shownPath writes the path (ResultsModel::cellText); the other
// cells are the stored text itself.
QString ResultsListSource::cellText(int row, int column) const
{
    if (m_results.storeColumn(column) == ResultRows::File)
        return fileCell(row, column, false);
    return m_results.cellText(row, column);
}

qsizetype ResultsListSource::cellLength(int row, int column) const
{
    if (m_results.storeColumn(column) == ResultRows::File)
        return fileCell(row, column, false).size();
    // Other cells are measured on the stored view, without building a QString.
    return storedCell(m_results, row, column).size();
}

void ResultsListSource::appendCell(QString &out, int row, int column) const
{
    if (m_results.storeColumn(column) == ResultRows::File)
        out += fileCell(row, column, false);
    else
        appendText(out, storedCell(m_results, row, column));
}

QString ResultsListSource::bookCellText(int row, int column) const
{
    if (m_results.storeColumn(column) == ResultRows::File)
        return fileCell(row, column, true);
    return cellText(row, column);
}

void ResultsListSource::appendBookCell(QString &out, int row, int column) const
{
    if (m_results.storeColumn(column) == ResultRows::File)
        out += fileCell(row, column, true);
    else
        appendCell(out, row, column);
}

} // namespace corvane
