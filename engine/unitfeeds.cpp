#include "engine/unitfeeds.h"

#include <memory>

namespace corvane {

Head readHead(ByteSource &source)
{
    Head head;
    while (head.size < 4) {
        const qsizetype got = source.read(head.bytes + head.size, 4 - head.size);
        if (got == 0)
            break;
        head.size += got;
    }
    head.mark = detectMark(reinterpret_cast<const unsigned char *>(head.bytes), head.size);
    return head;
}

void Utf8Watch::checkRest(ByteFeed &feed)
{
    if (!m_active || !m_check.sawNonAscii())
        return;
    std::unique_ptr<char[]> chunk(new char[size_t(kReadChunk)]);
    while (const qsizetype got = feed.read(chunk.get(), kReadChunk))
        see(chunk.get(), got);
    end();
}

qsizetype WideFeed::fill(char16_t *out, qsizetype max)
{
    const qsizetype room = std::clamp<qsizetype>(max - Decoder::maxOutput(0), 1, 256 * 1024);
    if (m_raw.size() < room)
        m_raw.resize(room);
    for (;;) {
        if (m_ended)
            return 0;
        const qsizetype got = m_bytes.read(m_raw.data(), room);
        if (got == 0) {
            m_watch.end();
            m_ended = true;
            return m_decoder.finish(out);
        }
        m_watch.see(m_raw.data(), got);
        if (const qsizetype n = m_decoder.feed(m_raw.data(), got, out))
            return n;
    }
}

// Back to the first byte after the head, as at the start of a pass.
void restart(ByteSource &source, const Head &head)
{
    source.rewind();
    char skip[4];
    for (qsizetype left = head.size; left > 0;) {
        const qsizetype got = source.read(skip, left);
        if (got == 0)
            break;
        left -= got;
    }
}

} // namespace corvane
