#include "output/workbookcheck.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>
#include <zlib.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace corvane {

namespace {

constexpr const char *kSheetPart = "xl/worksheets/sheet1.xml";

// Little-endian fields of the zip format, read with bounds checks.
class Reader
{
public:
    explicit Reader(const QByteArray &bytes) : m_bytes(bytes) {}
    // Offsets and sizes come from the file itself: compared so that no sum can overflow.
    bool has(qint64 at, qint64 size) const
    {
        return at >= 0 && size >= 0 && at <= m_bytes.size() && size <= m_bytes.size() - at;
    }
    quint64 get(qint64 at, int size) const
    {
        quint64 value = 0;
        for (int i = size - 1; i >= 0; --i)
            value = (value << 8) | quint8(m_bytes.at(at + i));
        return value;
    }
    const char *data(qint64 at) const { return m_bytes.constData() + at; }

private:
    const QByteArray &m_bytes;
};

struct Entry
{
    QByteArray name;
    int method = 0;
    quint32 crc = 0;
    quint64 packed = 0;
    quint64 size = 0;
    quint64 localOffset = 0;
};

// What unpacking a part gives: its checksum, size, row count and last bytes.
struct Unpacked
{
    quint32 crc = 0;
    quint64 size = 0;
    qint64 rows = 0;
    QByteArray tail;
};

constexpr char kRowStart[] = "<row ";
constexpr size_t kRowStartSize = sizeof(kRowStart) - 1;

// How often "<row " occurs in the bytes. Its first and fourth bytes are compared 16 places at a
// time and only the places where both match are compared whole: the sheet of a million rows
// with the File and Line columns is 225 MB of XML.
qint64 rowStarts(const char *data, size_t size)
{
    qint64 rows = 0;
    size_t i = 0;
#if defined(__SSE2__)
    const __m128i first = _mm_set1_epi8(kRowStart[0]);
    const __m128i fourth = _mm_set1_epi8(kRowStart[3]);
    for (; i + 16 + kRowStartSize - 1 <= size; i += 16) {
        const __m128i at = _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + i));
        const __m128i later = _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + i + 3));
        auto both = unsigned(_mm_movemask_epi8(
            _mm_and_si128(_mm_cmpeq_epi8(at, first), _mm_cmpeq_epi8(later, fourth))));
        for (; both; both &= both - 1)
            rows += std::memcmp(data + i + std::countr_zero(both), kRowStart, kRowStartSize) == 0;
    }
#endif
    for (; i + kRowStartSize <= size; ++i)
        rows += std::memcmp(data + i, kRowStart, kRowStartSize) == 0;
    return rows;
}

// Counts "<row " in the piece, and those that begin in the last bytes before it and end in it.
// The piece is read where it lies, without a copy.
void countRows(Unpacked &out, const char *data, size_t size)
{
    const QByteArray before = out.tail.right(qsizetype(kRowStartSize - 1));
    const QByteArray seam = before + QByteArray(data, qsizetype(std::min(size, kRowStartSize - 1)));
    for (qsizetype at = 0; at < before.size(); ++at)
        if (seam.mid(at).startsWith(kRowStart))
            ++out.rows;
    out.rows += rowStarts(data, size);
}

void scan(Unpacked &out, const char *data, size_t size)
{
    out.crc = quint32(crc32(out.crc, reinterpret_cast<const Bytef *>(data), uInt(size)));
    out.size += size;
    countRows(out, data, size);
    constexpr qsizetype kTail = 64;
    if (qsizetype(size) >= kTail)
        out.tail = QByteArray(data + size - kTail, kTail);
    else
        out.tail = (out.tail + QByteArray(data, qsizetype(size))).right(kTail);
}

bool unpack(const Reader &zip, qint64 at, const Entry &entry, Unpacked &out,
            std::vector<char> &chunk)
{
    if (!zip.has(at, qint64(entry.packed)))
        return false;
    if (entry.method == 0) {
        scan(out, zip.data(at), size_t(entry.packed));
        return true;
    }
    if (entry.method != 8)
        return false;
    z_stream stream{};
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
        return false;
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(zip.data(at)));
    stream.avail_in = uInt(entry.packed); // a part packed beyond 4 GiB fails the check
    int status = Z_OK;
    while (status == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef *>(chunk.data());
        stream.avail_out = uInt(chunk.size());
        status = inflate(&stream, Z_NO_FLUSH);
        scan(out, chunk.data(), chunk.size() - stream.avail_out);
        if (status == Z_BUF_ERROR && stream.avail_in == 0)
            break;
    }
    inflateEnd(&stream);
    return status == Z_STREAM_END;
}

// The central directory: where it starts and how many entries it holds.
bool directory(const Reader &zip, qint64 zipSize, qint64 &start, quint64 &count)
{
    qint64 end = zipSize - 22;
    while (end >= 0 && zip.get(end, 4) != 0x06054b50)
        --end;
    if (end < 0)
        return false;
    count = zip.get(end + 10, 2);
    start = qint64(zip.get(end + 16, 4));
    if (count == 0xFFFF || start == 0xFFFFFFFF) { // ZIP64: the locator stands just before
        const qint64 locator = end - 20;
        if (!zip.has(locator, 20) || zip.get(locator, 4) != 0x07064b50)
            return false;
        const qint64 record = qint64(zip.get(locator + 8, 8));
        if (!zip.has(record, 56) || zip.get(record, 4) != 0x06064b50)
            return false;
        count = zip.get(record + 32, 8);
        start = qint64(zip.get(record + 48, 8));
    }
    return zip.has(start, 0);
}

// Reads one central directory entry at `at`; moves `at` to the next one.
bool readEntry(const Reader &zip, qint64 &at, Entry &entry)
{
    if (!zip.has(at, 46) || zip.get(at, 4) != 0x02014b50)
        return false;
    entry.method = int(zip.get(at + 10, 2));
    entry.crc = quint32(zip.get(at + 16, 4));
    entry.packed = zip.get(at + 20, 4);
    entry.size = zip.get(at + 24, 4);
    entry.localOffset = zip.get(at + 42, 4);
    const qint64 nameLength = qint64(zip.get(at + 28, 2));
    const qint64 extraLength = qint64(zip.get(at + 30, 2));
    const qint64 commentLength = qint64(zip.get(at + 32, 2));
    if (!zip.has(at + 46, nameLength + extraLength))
        return false;
    entry.name = QByteArray(zip.data(at + 46), nameLength);
    // ZIP64 sizes follow in the extra field, each only where the short field is full.
    for (qint64 x = at + 46 + nameLength; x + 4 <= at + 46 + nameLength + extraLength;) {
        const quint64 id = zip.get(x, 2);
        const qint64 length = qint64(zip.get(x + 2, 2));
        qint64 field = x + 4;
        if (id == 1) {
            for (quint64 *value : {&entry.size, &entry.packed, &entry.localOffset}) {
                if (*value == 0xFFFFFFFF && zip.has(field, 8)) {
                    *value = zip.get(field, 8);
                    field += 8;
                }
            }
        }
        x += 4 + length;
    }
    at += 46 + nameLength + extraLength + commentLength;
    return true;
}

QString checkEntry(const Reader &zip, const Entry &entry, qint64 expectedRows,
                   std::vector<char> &chunk)
{
    const qint64 local = qint64(entry.localOffset);
    if (!zip.has(local, 30) || zip.get(local, 4) != 0x04034b50)
        return QStringLiteral("a damaged part header");
    const qint64 data =
        local + 30 + qint64(zip.get(local + 26, 2)) + qint64(zip.get(local + 28, 2));
    Unpacked out;
    const QString part = QString::fromUtf8(entry.name);
    if (!unpack(zip, data, entry, out, chunk) || out.crc != entry.crc || out.size != entry.size)
        return QStringLiteral("the part %1 is damaged").arg(part);
    if (entry.name.endsWith(".xml") || entry.name.endsWith(".rels")) {
        const QByteArray tail = out.tail.trimmed();
        if (!tail.endsWith('>') || tail.lastIndexOf("</") < tail.lastIndexOf('<'))
            return QStringLiteral("the part %1 is cut off").arg(part);
    }
    if (entry.name == kSheetPart && out.rows != expectedRows)
        return QStringLiteral("the sheet holds %1 of %2 rows").arg(out.rows).arg(expectedRows);
    return QString();
}

} // namespace

QString checkWorkbook(const QByteArray &zip, qint64 expectedRows)
{
    const Reader reader(zip);
    qint64 at = 0;
    quint64 count = 0;
    if (!directory(reader, zip.size(), at, count))
        return QStringLiteral("no zip directory");
    bool sawSheet = false;
    std::vector<char> chunk(size_t(1) << 18);
    for (quint64 i = 0; i < count; ++i) {
        Entry entry;
        if (!readEntry(reader, at, entry))
            return QStringLiteral("a damaged zip directory");
        const QString problem = checkEntry(reader, entry, expectedRows, chunk);
        if (!problem.isEmpty())
            return problem;
        sawSheet = sawSheet || entry.name == kSheetPart;
    }
    return sawSheet ? QString() : QStringLiteral("no sheet");
}

} // namespace corvane
