#include "output/listsource.h"

#include "platform/steps.h"

namespace corvane {

QString ResultsListSource::cellText(int row, int column) const
{
    if (column != 1)
        throw StepFailure(QStringLiteral("Index out of bounds"));
    return m_results.text(row);
}

} // namespace corvane
