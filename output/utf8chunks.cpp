/*
 * Buffers text in a pending QString and passes it to the sink as UTF-8. Short appends gather until
 * they reach the chunk size. Longer text is cut at whole characters and written without waiting,
 * and after the first sink failure nothing more is written.
 */
#include "output/utf8chunks.h"

#include <algorithm>
#include <utility>

namespace corvane {

// The floor of 2 lets wholeCharacters back off a split surrogate pair and still return at least
// one unit.
Utf8Chunks::Utf8Chunks(qsizetype chunkChars, Sink sink)
    : m_chunkChars(std::max<qsizetype>(chunkChars, 2)), m_sink(std::move(sink))
{
    m_pending.reserve(m_chunkChars + 1024);
}

bool Utf8Chunks::put(QStringView text)
{
    // Empty text never reaches the sink, and once a write fails the failure sticks.
    if (!m_failed && !text.isEmpty() && !m_sink(text.toUtf8()))
        m_failed = true;
    return !m_failed;
}

bool Utf8Chunks::flush()
{
    const bool written = put(m_pending);
    m_pending.resize(0); // keeps the capacity for the next chunk
    return written;
}

bool Utf8Chunks::flushWhenFull()
{
    return m_pending.size() < m_chunkChars ? !m_failed : flush();
}

bool Utf8Chunks::append(QStringView text)
{
    if (m_pending.size() + text.size() <= m_chunkChars) {
        m_pending += text;
        return !m_failed;
    }
    if (!flush())
        return false;
    // For example, with a chunk of 4 and text of 10, two pieces of 4 are written and the last 2
    // stay pending.
    while (text.size() > m_chunkChars) {
        const QStringView chunk = wholeCharacters(text, m_chunkChars);
        if (!put(chunk))
            return false;
        text = text.sliced(chunk.size());
    }
    m_pending += text;
    return !m_failed;
}

bool Utf8Chunks::fill(QChar c, qsizetype count)
{
    while (count > 0) {
        const qsizetype room = std::max<qsizetype>(m_chunkChars - m_pending.size(), 0);
        // Room is 0 when pending() was filled past the chunk, so at least one character is added;
        // the loop still progresses and flushWhenFull then writes.
        const qsizetype n = std::min(count, std::max<qsizetype>(room, 1));
        m_pending.resize(m_pending.size() + n, c);
        count -= n;
        if (!flushWhenFull())
            return false;
    }
    return !m_failed;
}

} // namespace corvane
