#include "output/listsource.h"

#include "platform/steps.h"

namespace corvane {

QString ResultsListSource::cellText(int row, int column) const
{
    if (column == m_results.shownColumnCount()) // the "Results" column, always the last
        return m_results.text(row);
    return m_results.cellText(row, column);
}

} // namespace corvane
