#include "output/listsource.h"

#include "platform/paths.h"
#include "platform/steps.h"

namespace corvane {

QString ResultsListSource::cellText(int row, int column) const
{
    if (column == m_results.shownColumnCount()) // the "Results" column, always the last
        return m_results.text(row);
    return m_results.cellText(row, column);
}

QString ResultsListSource::bookCellText(int row, int column) const
{
    if (column == 1 && m_results.columns().file)
        return cellPath(m_results.rowPath(row));
    return cellText(row, column);
}

} // namespace corvane
