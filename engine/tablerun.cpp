/*
 * Builds what a table run asks of each file and, when a file's note is destroyed, hands its row to
 * the sink, marked failed when the step runner's failure count grew meanwhile.
 */
#include "engine/tablerun.h"

#include "platform/steps.h"

namespace corvane {

TableOptions askedOf(const TableLayout &layout, const QString *find, qint64 above, qint64 below,
                     bool include)
{
    // Without a find text, finds stays empty and the layout's value flag is not taken.
    TableOptions asked{{}, above, below, include, false};
    if (find) {
        asked.finds = distinctFinds(*find, layout.moreFinds);
        asked.value = layout.value;
    }
    return asked;
}

TableRowNote::TableRowNote(FileRowSink *sink, const StepRunner &steps, const QString &path)
    : m_sink(sink), m_steps(steps), m_failuresBefore(steps.failureCount())
{
    m_row.path = path;
}

TableRowNote::~TableRowNote()
{
    // A note without a sink, or one marked by notDone, hands on no row.
    if (!m_sink)
        return;
    FileOutcome outcome{FileOutcome::Kind::NoHit, 0, QString()};
    if (m_steps.failureCount() != m_failuresBefore) {
        outcome = FileOutcome{FileOutcome::Kind::Failed, 0, m_steps.lastFailure()};
        // A failed file reports no groups, whatever found stored.
        m_row.groups.clear();
    }
    m_row.outcome = tableOutcome(outcome, m_row.groups);
    m_sink->fileRow(m_options, std::move(m_row));
}

} // namespace corvane
