#include "engine/unitfeeds.h"

#include <memory>

namespace corvane {

Head readHead(ByteSource &source)
{
    thread_local std::unique_ptr<char[]> buffer(new char[size_t(kScanRaw)]);
    Head head;
    head.bytes = buffer.get();
    // At least the four bytes a mark may take, unless the file is shorter.
    while (head.size < 4) {
        const qsizetype got = source.read(buffer.get() + head.size, kScanRaw - head.size);
        if (got == 0)
            break;
        head.size += got;
    }
    head.mark = detectMark(reinterpret_cast<const unsigned char *>(head.bytes), head.size);
    return head;
}

namespace {

// A piece of memory for checks that read through a file, kept per thread: fresh memory for
// every file costs a page fault per page.
char *checkBuffer()
{
    thread_local std::unique_ptr<char[]> buffer(new char[size_t(kScanRaw)]);
    return buffer.get();
}

} // namespace

void Utf8Watch::checkRest(ByteFeed &feed)
{
    if (!m_active || !m_check.sawNonAscii())
        return;
    char *chunk = checkBuffer();
    while (const qsizetype got = feed.read(chunk, kScanRaw))
        see(chunk, got);
    end();
}

void checkWhole(ByteSource &source, const Head &head)
{
    restart(source, head);
    ByteFeed bytes(source, head);
    Utf8Watch watch(true);
    char *chunk = checkBuffer();
    while (const qsizetype got = bytes.read(chunk, kScanRaw))
        watch.see(chunk, got);
    watch.end();
}

qsizetype WideFeed::fill(char16_t *out, qsizetype max)
{
    constexpr qsizetype kRawPiece = 256 * 1024;
    qsizetype written = 0;
    while (!m_ended) {
        // Units of room the next read may fill, beyond what the decoder may hold back.
        const qsizetype units = max - written - Decoder::maxOutput(0);
        // Full reads go on while a good part of the caller's room is left: the scanner asks
        // for at least as much as it holds, and handing it one small piece at a time made it
        // scan what it holds (a long line, the lines above) again for every piece.
        if (units <= 0 || (written > 0 && units < max / 4))
            break;
        const qsizetype room = std::min(units * m_bytesPerUnit, kRawPiece);
        if (m_raw.size() < room)
            m_raw.resize(room);
        const qsizetype got = m_bytes.read(m_raw.data(), room);
        if (got == 0) {
            m_watch.end();
            m_ended = true;
            return written + m_decoder.finish(out + written);
        }
        m_watch.see(m_raw.data(), got);
        written += m_decoder.feed(m_raw.data(), got, out + written);
        // A short read is all the source has at hand; hand over what there is.
        if (written > 0 && got < room)
            break;
    }
    return written;
}

// Back to the first byte after the head, as at the start of a pass.
void restart(ByteSource &source, const Head &head)
{
    source.rewind();
    char skip[4096];
    for (qsizetype left = head.size; left > 0;) {
        const qsizetype got = source.read(skip, std::min<qsizetype>(left, sizeof skip));
        if (got == 0)
            break;
        left -= got;
    }
}

} // namespace corvane
