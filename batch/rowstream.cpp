#include "batch/rowstream.h"

#include <algorithm>
#include <utility>

namespace corvane {

namespace {

constexpr qsizetype kChunkChars = 1 << 18;

} // namespace

RowStream::RowStream(bool crlf, int fd, const QString &name)
    : m_lineEnd(crlf ? QStringLiteral("\r\n") : QStringLiteral("\n")), m_fd(fd), m_name(name)
{
}

bool RowStream::appendRow(std::initializer_list<QStringView> cells)
{
    if (m_stopped)
        return false;
    bool first = true;
    for (const QStringView cell : cells) {
        if (!std::exchange(first, false))
            m_pending += u'\t';
        m_pending += cell;
    }
    m_pending += m_lineEnd;
    return flushWhenFull();
}

bool RowStream::appendEmptyRow(int columns)
{
    if (m_stopped)
        return false;
    m_pending += QString(std::max(columns - 1, 0), u'\t') + m_lineEnd;
    return flushWhenFull();
}

bool RowStream::flushWhenFull()
{
    return m_pending.size() < kChunkChars || flush();
}

bool RowStream::appendText(const QString &text)
{
    if (m_stopped)
        return false;
    m_pending += text;
    return flushWhenFull();
}

bool RowStream::put(QByteArrayView bytes)
{
    if (beforeWrite)
        beforeWrite();
    QString why;
    const WriteResult result = writeAll(m_fd, bytes, &why);
    if (result == WriteResult::Failed)
        m_failure = QStringLiteral("Cannot write to %1: %2").arg(m_name, why);
    m_stopped = result != WriteResult::Written;
    return !m_stopped;
}

bool RowStream::flush()
{
    if (m_stopped)
        return false;
    if (m_pending.isEmpty())
        return true;
    const bool written = put(m_pending.toUtf8());
    m_pending.resize(0); // keeps the capacity for the next chunk
    return written;
}

bool RowStream::writeBytes(QByteArrayView bytes)
{
    return flush() && put(bytes);
}

bool RowStream::finish()
{
    flush();
    return m_failure.isEmpty();
}

} // namespace corvane
