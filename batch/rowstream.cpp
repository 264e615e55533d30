/*
 * Buffers rows in a Utf8Chunks of 2^18 characters whose sink, put, writes them to the descriptor.
 * Once a write does not complete, m_stopped makes every later append return false. Only a failed
 * write records a message; a stop without one is a reader gone.
 */
#include "batch/rowstream.h"

#include <algorithm>
#include <utility>

namespace corvane {

namespace {

constexpr qsizetype kChunkChars = 1 << 18;

} // namespace

RowStream::RowStream(bool crlf, int fd, const QString &name)
    : m_lineEnd(crlf ? QStringLiteral("\r\n") : QStringLiteral("\n")), m_fd(fd), m_name(name),
      m_out(kChunkChars, [this](QByteArrayView bytes) { return put(bytes); })
{
}

bool RowStream::appendRow(std::initializer_list<QStringView> cells)
{
    if (m_stopped)
        return false;
    bool first = true;
    for (const QStringView cell : cells) {
        // The first cell gets no TAB before it and each later one does, so {"a", "b"} gives "a\tb"
        // and the line end.
        if (!std::exchange(first, false))
            m_out.pending() += u'\t';
        if (!m_out.append(cell))
            return false;
    }
    m_out.pending() += m_lineEnd;
    return m_out.flushWhenFull();
}

bool RowStream::appendEmptyRow(int columns)
{
    if (m_stopped)
        return false;
    // Writes columns − 1 TABs and then the line end: 3 columns gives "\t\t\n".
    return m_out.fill(u'\t', columns - 1) && m_out.append(m_lineEnd) && m_out.flushWhenFull();
}

bool RowStream::appendText(const QString &text)
{
    if (m_stopped)
        return false;
    return m_out.append(text) && m_out.flushWhenFull();
}

bool RowStream::put(QByteArrayView bytes)
{
    if (beforeWrite)
        beforeWrite();
    QString why;
    const WriteResult result = writeAll(m_fd, bytes, &why);
    // Any result but Written stops the stream; only Failed records a message, so a gone reader
    // leaves failure() empty.
    if (result == WriteResult::Failed)
        m_failure = QStringLiteral("Cannot write to %1: %2").arg(m_name, why);
    m_stopped = result != WriteResult::Written;
    return !m_stopped;
}

bool RowStream::flush()
{
    if (m_stopped)
        return false;
    return m_out.flush();
}

bool RowStream::writeBytes(QByteArrayView bytes)
{
    return flush() && put(bytes);
}

bool RowStream::finish()
{
    // Reports only a recorded failure, so a stream stopped by a gone reader still finishes true.
    flush();
    return m_failure.isEmpty();
}

} // namespace corvane
