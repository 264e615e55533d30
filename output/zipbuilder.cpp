/*
 * Builds a zip container in m_out one part at a time. beginPart writes a local header with a zero
 * checksum and zero sizes and starts a raw deflate stream. write runs each piece through crc32 and
 * deflate. endPart finishes the stream and patches the header in place with the real checksum and
 * sizes. Each Part keeps its header offset so that both the patch and finish's central directory
 * can find it. Calls go beginPart, any number of writes, endPart for each part, then finish once;
 * m_ok turns false on a zlib error or on an oversized value without zip64, and finish then returns
 * no bytes.
 */
#include "output/zipbuilder.h"

namespace corvane {

namespace {

constexpr quint16 kVersion = 20;
constexpr quint16 kVersion64 = 45;
constexpr quint16 kDeflated = 8;
constexpr quint16 kDosDate = (0 << 9) | (1 << 5) | 1; // 1980-01-01, the format's first day
constexpr quint32 kFull = 0xFFFFFFFF;                 // "see the zip64 field"
// deflateInto grows m_out by this much (256 KiB) for each deflate call and then trims back
// whatever deflate left unused.
constexpr qsizetype kOutStep = qsizetype(1) << 18;

// Appends the low `bytes` bytes of value, least significant first, as zip wants: put(out, 0x0102,
// 2) appends 0x02 and then 0x01.
void put(QByteArray &out, quint64 value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out += char((value >> (8 * i)) & 0xFF);
}

// Overwrites bytes already written, in the same order; at + bytes must lie inside out.
void patch(QByteArray &out, qsizetype at, quint64 value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out[at + i] = char((value >> (8 * i)) & 0xFF);
}

} // namespace

ZipBuilder::ZipBuilder(bool zip64) : m_zip64(zip64) {}

ZipBuilder::~ZipBuilder()
{
    deflateEnd(&m_stream);
}

void ZipBuilder::putLocalHeader(const Part &part)
{
    // The fixed local header is 30 bytes long. patchLocalHeader relies on the checksum sitting at
    // offset 14 and the two 4-byte sizes at offsets 18 and 22.
    put(m_out, 0x04034b50, 4);
    put(m_out, m_zip64 ? kVersion64 : kVersion, 2);
    put(m_out, 0, 2); // flags
    put(m_out, kDeflated, 2);
    put(m_out, 0, 2); // time
    put(m_out, kDosDate, 2);
    put(m_out, 0, 4); // checksum, patched
    put(m_out, 0, 8); // packed and whole size, patched
    put(m_out, quint64(part.name.size()), 2);
    // The zip64 extra field is 20 bytes: a 2-byte id, a 2-byte length of 16, then two 8-byte
    // sizes.
    put(m_out, m_zip64 ? 20 : 0, 2);
    m_out += part.name;
    if (m_zip64) {
        put(m_out, 1, 2);
        put(m_out, 16, 2);
        put(m_out, 0, 16); // whole and packed size, patched
    }
}

void ZipBuilder::patchLocalHeader(const Part &part)
{
    const qsizetype at = qsizetype(part.offset);
    patch(m_out, at + 14, part.crc, 4);
    if (m_zip64) {
        patch(m_out, at + 18, kFull, 4);
        patch(m_out, at + 22, kFull, 4);
        // The field's data starts after the 30-byte header, the name, and the field's 4-byte id
        // and length. A part named "a.xml" written at offset 0 gives 30 + 5 + 4 = 39.
        const qsizetype extra = at + 30 + part.name.size() + 4;
        patch(m_out, extra, part.size, 8);
        patch(m_out, extra + 8, part.packed, 8);
    } else {
        patch(m_out, at + 18, part.packed, 4);
        patch(m_out, at + 22, part.size, 4);
    }
}

void ZipBuilder::beginPart(QByteArrayView name)
{
    Part part;
    part.name = name.toByteArray();
    part.offset = quint64(m_out.size());
    // A null buffer makes crc32 return the starting value of a new checksum.
    part.crc = quint32(crc32(0, nullptr, 0));
    putLocalHeader(part);
    m_parts.push_back(part);
    // Negative window bits give raw deflate with no zlib header or trailer, which is the form zip
    // stores.
    m_ok = m_ok && deflateInit2(&m_stream, Z_BEST_SPEED, Z_DEFLATED, -MAX_WBITS, 8,
                                Z_DEFAULT_STRATEGY) == Z_OK;
}

void ZipBuilder::deflateInto(int flush)
{
    // Deflate writes into the new tail and the unused rest is trimmed away. The loop goes on while
    // deflate filled all the room it was given, since more output may be pending. When finishing,
    // it goes on until Z_STREAM_END.
    do {
        const qsizetype at = m_out.size();
        m_out.resize(at + kOutStep);
        m_stream.next_out = reinterpret_cast<Bytef *>(m_out.data() + at);
        m_stream.avail_out = uInt(kOutStep);
        const int status = deflate(&m_stream, flush);
        m_out.resize(m_out.size() - qsizetype(m_stream.avail_out));
        if (status == Z_STREAM_ERROR) {
            m_ok = false;
            return;
        }
        if (status == Z_STREAM_END)
            return;
    } while (m_stream.avail_out == 0 || (flush == Z_FINISH));
}

void ZipBuilder::write(QByteArrayView bytes)
{
    if (!m_ok || bytes.isEmpty())
        return;
    Part &part = m_parts.back();
    // zlib counts in 32 bits: a larger piece goes in several steps.
    constexpr qsizetype kStep = qsizetype(1) << 30;
    for (qsizetype from = 0; from < bytes.size(); from += kStep) {
        const QByteArrayView piece = bytes.sliced(from, std::min(kStep, bytes.size() - from));
        const auto *data = reinterpret_cast<const Bytef *>(piece.data());
        part.crc = quint32(crc32(part.crc, data, uInt(piece.size())));
        part.size += quint64(piece.size());
        m_stream.next_in = const_cast<Bytef *>(data);
        m_stream.avail_in = uInt(piece.size());
        deflateInto(Z_NO_FLUSH);
    }
}

void ZipBuilder::endPart()
{
    if (m_ok)
        deflateInto(Z_FINISH);
    Part &part = m_parts.back();
    // The packed size is everything that deflate appended after the header, the name and the
    // 20-byte zip64 field when there is one.
    const quint64 dataStart = part.offset + 30 + quint64(part.name.size()) + (m_zip64 ? 20 : 0);
    part.packed = quint64(m_out.size()) - dataStart;
    // Without zip64, a size of 0xFFFFFFFF or more does not fit its 4-byte field, so the container
    // fails.
    m_ok = m_ok && (m_zip64 || (part.size < kFull && part.packed < kFull));
    patchLocalHeader(part);
    deflateEnd(&m_stream);
    // The zeroed stream is what the next beginPart's deflateInit2 starts from.
    m_stream = z_stream{};
}

void ZipBuilder::addPart(QByteArrayView name, QByteArrayView bytes)
{
    beginPart(name);
    write(bytes);
    endPart();
}

void ZipBuilder::putCentralDirectory()
{
    // The directory's offset, which the end records point to.
    const quint64 start = quint64(m_out.size());
    for (const Part &part : m_parts) {
        // With zip64, the 4-byte sizes and the offset are set to 0xFFFFFFFF. The real values go in
        // a 28-byte extra field: a 4-byte id and length, then three 8-byte values.
        put(m_out, 0x02014b50, 4);
        put(m_out, m_zip64 ? kVersion64 : kVersion, 2); // made by
        put(m_out, m_zip64 ? kVersion64 : kVersion, 2); // needed
        put(m_out, 0, 2);
        put(m_out, kDeflated, 2);
        put(m_out, 0, 2);
        put(m_out, kDosDate, 2);
        put(m_out, part.crc, 4);
        put(m_out, m_zip64 ? kFull : part.packed, 4);
        put(m_out, m_zip64 ? kFull : part.size, 4);
        put(m_out, quint64(part.name.size()), 2);
        put(m_out, m_zip64 ? 28 : 0, 2);
        put(m_out, 0, 8); // comment length, disk, internal and external attributes
        put(m_out, 0, 2);
        put(m_out, m_zip64 ? kFull : part.offset, 4);
        m_out += part.name;
        if (m_zip64) {
            put(m_out, 1, 2);
            put(m_out, 24, 2);
            put(m_out, part.size, 8);
            put(m_out, part.packed, 8);
            put(m_out, part.offset, 8);
        }
    }
    const quint64 size = quint64(m_out.size()) - start;
    const quint64 count = m_parts.size();
    if (m_zip64) {
        // The offset of the zip64 end record, which the locator written after it points back to.
        const quint64 record = quint64(m_out.size());
        put(m_out, 0x06064b50, 4);
        // The record is 56 bytes long; this field counts the 44 bytes that follow it.
        put(m_out, 44, 8);
        put(m_out, kVersion64, 2);
        put(m_out, kVersion64, 2);
        put(m_out, 0, 8); // this disk, the directory's disk
        put(m_out, count, 8);
        put(m_out, count, 8);
        put(m_out, size, 8);
        put(m_out, start, 8);
        put(m_out, 0x07064b50, 4);
        put(m_out, 0, 4);
        put(m_out, record, 8);
        put(m_out, 1, 4);
    }
    // The classic end record always comes last. With zip64 its fields are maxed out, so readers go
    // to the zip64 record instead.
    put(m_out, 0x06054b50, 4);
    put(m_out, 0, 4);
    put(m_out, m_zip64 ? 0xFFFF : count, 2);
    put(m_out, m_zip64 ? 0xFFFF : count, 2);
    put(m_out, m_zip64 ? kFull : size, 4);
    put(m_out, m_zip64 ? kFull : start, 4);
    put(m_out, 0, 2);
    m_ok = m_ok && (m_zip64 || (start < kFull && size < kFull));
}

bool ZipBuilder::finish(QByteArray *zip)
{
    putCentralDirectory();
    // On failure the partial buffer is dropped, so the caller gets no half-built container.
    if (!m_ok) {
        m_out = QByteArray();
        return false;
    }
    *zip = std::move(m_out);
    return true;
}

} // namespace corvane
