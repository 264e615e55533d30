#include "engine/tablerun.h"

#include "platform/steps.h"

namespace corvane {

TableRowNote::TableRowNote(FileRowSink *sink, const StepRunner &steps, const QString &path)
    : m_sink(sink), m_steps(steps), m_failuresBefore(steps.failureCount())
{
    m_row.path = path;
}

TableRowNote::~TableRowNote()
{
    if (!m_sink)
        return;
    FileOutcome outcome{FileOutcome::Kind::NoHit, 0, QString()};
    if (m_steps.failureCount() != m_failuresBefore) {
        outcome = FileOutcome{FileOutcome::Kind::Failed, 0, m_steps.lastFailure()};
        m_row.groups.clear();
    }
    m_row.outcome = tableOutcome(outcome, m_row.groups);
    m_sink->fileRow(m_options, std::move(m_row));
}

} // namespace corvane
