#pragma once
// The byte side of the streaming extraction: the head of a file (its mark), the bytes after
// it, the check that a file without a mark is still UTF-8, and the two unit feeds of the line
// scanner (raw bytes, or decoded UTF-16).
#include "engine/bytesource.h"
#include "engine/encoding.h"
#include "engine/linescanner.h"

#include <QByteArray>
#include <algorithm>
#include <cstring>
#include <type_traits>

namespace corvane {

// A file read as UTF-8 for want of a mark turned out not to be UTF-8: read it again as ANSI.
struct NotUtf8
{
};

// What the line scanner asks for at least per refill. Small steps: a file is read no further
// than the piece that holds what the result needs, and most hits lie early in some piece, so
// larger pieces mostly copy bytes nobody looks at; decoded text stays in the processor's cache.
// A read costs a fraction of a microsecond, copying a piece from memory several: on a corpus
// of mixed files, 8 KiB steps read a fifth less than 64 KiB steps and take less time.
constexpr qsizetype kScanRaw = qsizetype(8) << 10;
template <class Unit> constexpr qsizetype kScanChunk = kScanRaw / qsizetype(sizeof(Unit));

// The first piece of a file, its mark and how the rest is to be taken. The piece is read in one
// step with the mark, so a small file takes one read, not one for its mark and one for the
// rest; it lives in a buffer of the thread's, valid until the thread reads its next head.
struct Head
{
    const char *bytes = nullptr;
    qsizetype size = 0;
    MarkInfo mark;
};

Head readHead(ByteSource &source);

// Feeds the bytes after the mark; the head's leftover bytes come first.
class ByteFeed
{
public:
    ByteFeed(ByteSource &source, const Head &head) : m_source(source), m_head(head)
    {
        m_at = head.mark.length;
    }
    qsizetype read(char *out, qsizetype max)
    {
        if (m_at < m_head.size) {
            const qsizetype n = std::min(max, m_head.size - m_at);
            std::memcpy(out, m_head.bytes + m_at, size_t(n));
            m_at += n;
            return n;
        }
        return m_source.read(out, max);
    }

private:
    ByteSource &m_source;
    const Head &m_head;
    qsizetype m_at = 0;
};

// Watches a file without a mark: is it still UTF-8? Throws NotUtf8 as soon as it is not.
class Utf8Watch
{
public:
    explicit Utf8Watch(bool active) : m_active(active) {}
    void see(const char *p, qsizetype n)
    {
        if (m_active && !m_check.validate(p, n))
            throw NotUtf8();
    }
    void end()
    {
        if (m_active && !m_check.validateEnd())
            throw NotUtf8();
    }
    // Lines read so far decode alike as UTF-8 and as ANSI only while they are all ASCII;
    // otherwise the rest of the file decides, so it must be checked too.
    void checkRest(ByteFeed &feed);
    bool active() const { return m_active; }

private:
    bool m_active;
    Decoder m_check{Encoding::Utf8};
};

class RawFeed : public UnitFeed<char>
{
public:
    RawFeed(ByteFeed &bytes, Utf8Watch &watch) : m_bytes(bytes), m_watch(watch) {}
    qsizetype fill(char *out, qsizetype max) override
    {
        const qsizetype got = m_bytes.read(out, max);
        if (got)
            m_watch.see(out, got);
        else
            m_watch.end();
        return got;
    }

private:
    ByteFeed &m_bytes;
    Utf8Watch &m_watch;
};

class WideFeed : public UnitFeed<char16_t>
{
public:
    WideFeed(ByteFeed &bytes, Utf8Watch &watch, Encoding encoding)
        : m_bytes(bytes), m_watch(watch), m_decoder(encoding),
          m_bytesPerUnit(encoding == Encoding::Utf8 || encoding == Encoding::Windows1252 ? 1 : 2)
    {
    }
    qsizetype fill(char16_t *out, qsizetype max) override;

private:
    ByteFeed &m_bytes;
    Utf8Watch &m_watch;
    Decoder m_decoder;
    // The fewest bytes that make a unit of decoded text: a read of this many bytes a unit of
    // room fills the room.
    qsizetype m_bytesPerUnit;
    QByteArray m_raw;
    bool m_ended = false;
};

// Back to the first byte after the head, as at the start of a pass.
void restart(ByteSource &source, const Head &head);

// Reads the bytes after the head again from the start; throws NotUtf8 unless they are UTF-8.
void checkWhole(ByteSource &source, const Head &head);

} // namespace corvane
