#include "batch/rowstream.h"

#include "platform/terminal.h"

#include <algorithm>

namespace corvane {

namespace {

constexpr qsizetype kChunkChars = 1 << 18;

} // namespace

bool RowStream::append(const ResultsModel &results, int row)
{
    if (m_stopped)
        return false;
    const int columns = results.shownColumnCount();
    if (columns == 1) {
        m_pending += results.text(row);
    } else {
        for (int column = 1; column <= columns; ++column) {
            if (column > 1)
                m_pending += u'\t';
            m_pending += results.cellText(row, column);
        }
    }
    m_pending += m_lineEnd;
    return m_pending.size() < kChunkChars || flush();
}

bool RowStream::appendEmptyRow(int columns)
{
    if (m_stopped)
        return false;
    m_pending += QString(std::max(columns - 1, 0), u'\t') + m_lineEnd;
    return m_pending.size() < kChunkChars || flush();
}

bool RowStream::flush()
{
    QString why;
    const WriteResult result = writeAll(kStdOut, m_pending.toUtf8(), &why);
    m_pending.resize(0); // keeps the capacity for the next chunk
    if (result == WriteResult::Failed)
        m_failure = QStringLiteral("Cannot write to standard output: ") + why;
    m_stopped = result != WriteResult::Written;
    return !m_stopped;
}

bool RowStream::finish()
{
    if (!m_stopped && !m_pending.isEmpty())
        flush();
    return m_failure.isEmpty();
}

} // namespace corvane
