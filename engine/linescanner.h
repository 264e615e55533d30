#pragma once
// One forward pass over the lines of a text that arrives in pieces. The buffer holds the
// line being read and the lines the caller asked to keep above it, nothing more, so memory
// follows what is extracted rather than the file. While the hit is sought, what is held is
// capped (setRetainLimit): past the cap, lines above are let go and a long line is searched
// in parts; the caller reads what it then needs a second time.
// Units are raw bytes (UTF-8, Windows-1252) or decoded UTF-16.
#include "engine/asciisearch.h"

#include <QStringView>
#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <string_view>
#include <vector>

namespace corvane {

template <class Unit> class UnitFeed
{
public:
    virtual ~UnitFeed() = default;
    // Writes up to max units; 0 only at the end of the text.
    virtual qsizetype fill(Unit *out, qsizetype max) = 0;
};

namespace lines {

inline qsizetype findLF(const char *p, qsizetype from, qsizetype to)
{
    const void *at = from < to ? std::memchr(p + from, '\n', size_t(to - from)) : nullptr;
    return at ? static_cast<const char *>(at) - p : -1;
}
inline qsizetype findLF(const char16_t *p, qsizetype from, qsizetype to)
{
    const qsizetype at = QStringView(p + from, to - from).indexOf(u'\n');
    return at < 0 ? -1 : from + at;
}
template <class Unit> qsizetype findLastLF(const Unit *p, qsizetype from, qsizetype to)
{
    for (qsizetype i = to; i > from; --i)
        if (p[i - 1] == Unit('\n'))
            return i - 1;
    return -1;
}
inline qsizetype findLastLF(const char *p, qsizetype from, qsizetype to)
{
    const void *at = from < to ? ::memrchr(p + from, '\n', size_t(to - from)) : nullptr;
    return at ? static_cast<const char *>(at) - p : -1;
}
inline qsizetype countLF(const char *p, qsizetype from, qsizetype to)
{
    return countLineFeeds(p + from, to - from);
}
inline qsizetype countLF(const char16_t *p, qsizetype from, qsizetype to)
{
    return std::count(p + from, p + to, u'\n');
}
inline qint64 passLF(const char *p, qsizetype n, qint64 wanted, qsizetype &after)
{
    return passLineFeeds(p, n, wanted, after);
}
inline qint64 passLF(const char16_t *p, qsizetype n, qint64 wanted, qsizetype &after)
{
    qint64 passed = 0;
    after = wanted <= 0 ? 0 : n;
    for (qsizetype i = 0; i < n && passed < wanted; ++i)
        if (p[i] == u'\n' && ++passed == wanted)
            after = i + 1;
    return passed;
}
// End of the line's text: a CR just before its LF belongs to the break.
template <class Unit>
qsizetype contentEnd(const Unit *p, qsizetype start, qsizetype lf, bool isBreak)
{
    return isBreak && lf > start && p[lf - 1] == Unit('\r') ? lf - 1 : lf;
}

} // namespace lines

template <class Unit> class LineScanner
{
public:
    using View = std::basic_string_view<Unit>;

    explicit LineScanner(UnitFeed<Unit> &feed, qsizetype chunk = qsizetype(1) << 20)
        : m_feed(feed), m_chunk(chunk)
    {
        Spare &spare = spareBuffer();
        m_buf = std::move(spare.buffer);
        m_capacity = spare.capacity;
        spare.capacity = 0;
    }
    ~LineScanner()
    {
        // Keep one ordinary-sized buffer for the next file: fresh memory costs page faults.
        Spare &spare = spareBuffer();
        if (m_capacity <= kSpareLimit && m_capacity > spare.capacity) {
            spare.buffer = std::move(m_buf);
            spare.capacity = m_capacity;
        }
    }
    LineScanner(const LineScanner &) = delete;
    LineScanner &operator=(const LineScanner &) = delete;

    // How many lines above the cursor must survive refills (for the lines above a hit).
    void setRetain(qint64 lines) { m_retain = lines; }
    // The most units kept for the lines above; beyond it they are let go (retainDropped()),
    // and the caller reads them again once it knows where they are.
    void setRetainLimit(qsizetype units) { m_retainLimit = units; }
    bool retainDropped() const { return m_retainDropped; }
    qint64 lineNumber() const { return m_breaks + 1; }
    bool finished() const { return m_finished; }
    // The number of lines of the text; valid once finished().
    qint64 lineCount() const { return m_any ? m_breaks + 1 : 0; }

    // True when a line starts at the cursor.
    bool atLine()
    {
        if (m_finished)
            return false;
        if (m_pos < m_size || m_breaks > 0 || refill())
            return true;
        m_finished = true; // an empty text has no line
        return false;
    }

    // The line at the cursor, without its break; moves past it. Valid until the next call.
    bool next(View &line)
    {
        return advance<false>([&line](View whole, bool) { line = whole; });
    }

    // The line at the cursor, without its break, handed to piece(view, last) and passed. A line
    // that fits kPieceUnits comes as one last piece, as next() gives it; a longer one comes in
    // pieces as it is read, so it is never held whole here. False at the end of the text.
    template <class Piece> bool nextInPieces(Piece &&piece) { return advance<true>(piece); }

    // Passes up to k lines without keeping them; returns how many line breaks it passed.
    qint64 skip(qint64 k)
    {
        qint64 passed = 0;
        while (passed < k && !m_finished) {
            qsizetype after = 0;
            const qint64 got =
                lines::passLF(m_buf.get() + m_pos, m_size - m_pos, k - passed, after);
            passed += got;
            m_breaks += got;
            m_pos += after;
            if (passed == k)
                break;
            // The rest of the buffer is the start of a line that is not wanted.
            m_pos = m_size;
            if (!refill())
                m_finished = true;
        }
        return passed;
    }

    // Moves the cursor to the first line, from the cursor on, that the finder accepts.
    // finder.firstLine(buf, from, end) sees whole lines only (the last may end at `end`
    // without a break when the text ends there) and returns the start of the line, or -1.
    // A line longer than the retain limit is searched in parts and let go as it is read:
    // then lineCut() is set while the cursor is inside it, and retainDropped() too.
    template <class Finder> bool find(Finder &finder)
    {
        while (!m_finished) {
            qsizetype end = m_size;
            if (!m_eof) {
                const qsizetype lastLF = lines::findLastLF(m_buf.get(), m_pos, m_size);
                end = lastLF < 0 ? m_pos : lastLF + 1;
            }
            if (end > m_pos) {
                const qsizetype start = finder.firstLine(m_buf.get(), m_pos, end);
                if (start >= 0) {
                    m_breaks += lines::countLF(m_buf.get(), m_pos, start);
                    m_lineCut = m_lineCut && start == m_pos;
                    m_pos = start;
                    return true;
                }
                m_breaks += lines::countLF(m_buf.get(), m_pos, end);
                m_pos = end;
                m_lineCut = false;
            }
            if (m_eof) {
                m_finished = true;
            } else {
                if (m_size - m_pos > m_retainLimit && searchLongLine(finder))
                    return true;
                refill(); // at the end, the last line is searched on the next round
            }
        }
        return false;
    }

    // The cursor is inside a line whose start was let go.
    bool lineCut() const { return m_lineCut; }

    // Up to n lines just above the cursor, oldest first, as far as they were retained.
    std::vector<View> linesAbove(qint64 n) const { return linesBefore(m_pos, n); }
    // Up to n lines just above `line`, a line next() gave that is still valid, oldest first,
    // as far as they were retained. The line may be the last one, which has no break after it.
    std::vector<View> linesAbove(View line, qint64 n) const
    {
        return linesBefore(line.data() - m_buf.get(), n);
    }

private:
    // next() and nextInPieces(): with Pieces, a long line goes out in parts as it is read,
    // unless lines above are kept (they need the line's start).
    template <bool Pieces, class Piece> bool advance(Piece &&piece)
    {
        if (m_finished)
            return false;
        qsizetype from = m_pos;
        for (;;) {
            const qsizetype lf = lines::findLF(m_buf.get(), from, m_size);
            if (lf >= 0) {
                const qsizetype end = lines::contentEnd(m_buf.get(), m_pos, lf, true);
                piece(View(m_buf.get() + m_pos, size_t(end - m_pos)), true);
                m_pos = lf + 1;
                ++m_breaks;
                return true;
            }
            if (Pieces && m_size - m_pos >= kPieceUnits && m_retain <= 0) {
                // A CR at the end may belong to the break that follows: it waits for the next.
                const qsizetype end = m_buf[m_size - 1] == Unit('\r') ? m_size - 1 : m_size;
                piece(View(m_buf.get() + m_pos, size_t(end - m_pos)), false);
                m_pos = end;
                shrink(); // a search may have held a long part of the line: let it go
            }
            const qsizetype scanned = m_size - m_pos;
            if (!refill()) {
                m_finished = true;
                if (!m_any)
                    return false;
                piece(View(m_buf.get() + m_pos, size_t(m_size - m_pos)), true);
                m_pos = m_size;
                return true;
            }
            from = m_pos + scanned;
        }
    }

    std::vector<View> linesBefore(qsizetype end, qint64 n) const
    {
        std::vector<View> out; // `end` lies just past the LF of the line above
        while (qint64(out.size()) < n && end > 0) {
            const qsizetype lf = end - 1;
            const qsizetype prev = lines::findLastLF(m_buf.get(), 0, lf);
            const qsizetype start = prev + 1;
            const qsizetype stop = lines::contentEnd(m_buf.get(), start, lf, true);
            out.push_back(View(m_buf.get() + start, size_t(stop - start)));
            end = start;
        }
        std::reverse(out.begin(), out.end());
        return out;
    }

    // The part read so far of a line too long to hold: a match in it makes it the hit line;
    // otherwise all but its last units (where a match may still begin) is let go.
    template <class Finder> bool searchLongLine(Finder &finder)
    {
        // A CR at the end may belong to the break that follows: leave it to the next part.
        const qsizetype end = m_buf[m_size - 1] == Unit('\r') ? m_size - 1 : m_size;
        if (end > m_pos && finder.firstLine(m_buf.get(), m_pos, end) >= 0)
            return true;
        m_pos = std::max(m_pos, m_size - finder.overlap());
        m_lineCut = true;
        m_retain = 0;
        m_retainDropped = true;
        return false;
    }

    struct Spare
    {
        std::unique_ptr<Unit[]> buffer;
        qsizetype capacity = 0;
    };
    static constexpr qsizetype kSpareLimit = qsizetype(4) << 20;
    static constexpr qsizetype kPieceUnits = qsizetype(4) << 20;
    static Spare &spareBuffer()
    {
        thread_local Spare spare;
        return spare;
    }

    // Start of the oldest line that must survive: `m_retain` lines above the cursor.
    qsizetype retainedStart()
    {
        if (m_retain <= 0)
            return m_pos;
        qsizetype at = m_pos;
        qint64 found = 0;
        for (; found <= m_retain; ++found) {
            const qsizetype lf = lines::findLastLF(m_buf.get(), 0, at);
            if (lf < 0)
                break;
            at = lf;
        }
        const qsizetype start = found > m_retain ? at + 1 : 0;
        if (m_pos - start <= m_retainLimit)
            return start;
        m_retain = 0;
        m_retainDropped = true;
        return m_pos;
    }

    // After a long part was handed on: a buffer far larger than what it holds becomes one of
    // ordinary size, so what was read of a long line is not held twice.
    void shrink()
    {
        const qsizetype held = m_size - m_pos;
        if (m_capacity <= 2 * kPieceUnits || held > kPieceUnits)
            return;
        std::unique_ptr<Unit[]> smaller(new Unit[size_t(2 * kPieceUnits)]);
        std::memcpy(smaller.get(), m_buf.get() + m_pos, size_t(held) * sizeof(Unit));
        m_buf = std::move(smaller);
        m_capacity = 2 * kPieceUnits;
        m_size = held;
        m_pos = 0;
    }

    bool refill()
    {
        if (m_eof)
            return false;
        const qsizetype keep = retainedStart();
        if (keep > 0) {
            std::memmove(m_buf.get(), m_buf.get() + keep, size_t(m_size - keep) * sizeof(Unit));
            m_size -= keep;
            m_pos -= keep;
        }
        // Read at least as much as is held, so rescans of a growing line stay linear.
        const qsizetype want = std::max(m_chunk, m_size);
        if (m_size + want > m_capacity) {
            const qsizetype capacity = std::max(m_size + want, m_capacity * 2);
            std::unique_ptr<Unit[]> grown(new Unit[size_t(capacity)]);
            if (m_size)
                std::memcpy(grown.get(), m_buf.get(), size_t(m_size) * sizeof(Unit));
            m_buf = std::move(grown);
            m_capacity = capacity;
        }
        const qsizetype got = m_feed.fill(m_buf.get() + m_size, want);
        if (got == 0) {
            m_eof = true;
            return false;
        }
        m_size += got;
        m_any = true;
        return true;
    }

    UnitFeed<Unit> &m_feed;
    qsizetype m_chunk;
    std::unique_ptr<Unit[]> m_buf;
    qsizetype m_capacity = 0;
    qsizetype m_size = 0;
    qsizetype m_pos = 0; // the cursor: start of the next line
    qint64 m_breaks = 0; // line breaks before the cursor
    qint64 m_retain = 0;
    qsizetype m_retainLimit = std::numeric_limits<qsizetype>::max();
    bool m_retainDropped = false;
    bool m_lineCut = false;
    bool m_eof = false;      // the feed has nothing more
    bool m_any = false;      // the text is not empty
    bool m_finished = false; // every line has been passed
};

} // namespace corvane
