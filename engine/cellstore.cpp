#include "engine/cellstore.h"

#include <algorithm>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace corvane {

namespace {

// Small records fill blocks of this size; a larger one gets a block of its own, so a block's
// unused end stays small against what it holds.
constexpr size_t kBlockBytes = size_t(1) << 20;
constexpr int kOffsetBits = 40;
constexpr quint64 kOffsetMask = (quint64(1) << kOffsetBits) - 1;

// A cell's header: a number whose low two bits say how the cell is held and whose other bits
// give its length, or the rows back to the cell it repeats.
enum Kind : quint64 { Latin1 = 0, Utf16 = 1, Repeat = 2, Kept = 3 };
constexpr size_t kMaxHeader = 10;

char *putNumber(char *p, quint64 value)
{
    while (value >= 0x80) {
        *p++ = char(value | 0x80);
        value >>= 7;
    }
    *p++ = char(value);
    return p;
}

quint64 takeNumber(const char *&p)
{
    quint64 value = 0;
    for (int shift = 0;; shift += 7) {
        const auto byte = quint8(*p++);
        value |= quint64(byte & 0x7F) << shift;
        if (byte < 0x80)
            return value;
    }
}

// UTF-16 cells start at an even address, so they can be read in place as char16_t.
template <class P> P aligned(P p)
{
    return p + (reinterpret_cast<quintptr>(p) & 1);
}

// Most rows are short and narrow: both steps below go 16 units at a time, as the loops of a
// unit each that they replace made filling the list half as slow again as a plain list.
bool fitsLatin1(QStringView text)
{
    return QtPrivate::isLatin1(text);
}

// Units below U+0100 to their Latin-1 bytes.
char *narrowInto(char *out, QStringView text)
{
    const auto *in = reinterpret_cast<const char16_t *>(text.data());
    const qsizetype n = text.size();
    qsizetype i = 0;
#if defined(__SSE2__)
    for (; i + 16 <= n; i += 16) {
        const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in + i));
        const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in + i + 8));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + i), _mm_packus_epi16(low, high));
    }
#endif
    for (; i < n; ++i)
        out[i] = char(in[i]);
    return out + n;
}

} // namespace

CellStore::CellStore(int columns)
    : m_columns(columns), m_lastTextRow(size_t(columns), -1), m_lastText(size_t(columns)),
      m_hasText(size_t(columns), false)
{
}
// A store moved from is left empty, ready for rows again.
CellStore::CellStore(CellStore &&other)
    : m_columns(other.m_columns), m_plans(std::move(other.m_plans)),
      m_blocks(std::move(other.m_blocks)), m_filling(other.m_filling),
      m_rows(std::move(other.m_rows)), m_adopted(std::move(other.m_adopted)),
      m_lastTextRow(std::move(other.m_lastTextRow)), m_lastText(std::move(other.m_lastText)),
      m_hasText(std::move(other.m_hasText))
{
    other.clear();
}

CellStore &CellStore::operator=(CellStore &&other)
{
    if (this != &other) {
        m_columns = other.m_columns;
        m_plans = std::move(other.m_plans);
        m_blocks = std::move(other.m_blocks);
        m_filling = other.m_filling;
        m_rows = std::move(other.m_rows);
        m_adopted = std::move(other.m_adopted);
        m_lastTextRow = std::move(other.m_lastTextRow);
        m_lastText = std::move(other.m_lastText);
        m_hasText = std::move(other.m_hasText);
        other.clear();
    }
    return *this;
}
CellStore::~CellStore() = default;

char *CellStore::room(size_t bytes, quint64 *start)
{
    size_t block = m_filling;
    if (block >= m_blocks.size() || m_blocks[block].capacity - m_blocks[block].used < bytes) {
        const bool own = bytes > kBlockBytes / 4;
        const size_t capacity = own ? bytes : kBlockBytes;
        // Not value-initialised: the pages are touched only as records are written.
        m_blocks.push_back(Block{std::unique_ptr<char[]>(new char[capacity]), 0, capacity});
        block = m_blocks.size() - 1;
        if (!own)
            m_filling = block;
    }
    Block &b = m_blocks[block];
    *start = (quint64(block) << kOffsetBits) | quint64(b.used);
    return b.data.get() + b.used;
}

void CellStore::appendRow(std::span<QString> cells)
{
    Q_ASSERT(int(cells.size()) == m_columns);
    const qsizetype row = rowCount();
    m_plans.resize(cells.size());
    size_t bytes = 0;
    for (size_t c = 0; c < cells.size(); ++c) {
        const QString &text = cells[c];
        const qsizetype last = m_lastTextRow[c];
        const auto plan = [](Kind kind, qsizetype value) { return (quint64(value) << 2) | kind; };
        if (text.size() >= kAdoptChars) {
            m_plans[c] = plan(Kept, 0);
        } else if (!text.isEmpty() && last >= 0 && QAnyStringView::equal(text, m_lastText[c])) {
            m_plans[c] = plan(Repeat, row - last);
        } else {
            const bool narrow = fitsLatin1(text);
            m_plans[c] = plan(narrow ? Latin1 : Utf16, text.size());
            bytes += narrow ? size_t(text.size()) : 1 + 2 * size_t(text.size());
        }
        bytes += kMaxHeader;
    }
    quint64 start = 0;
    char *const begin = room(bytes, &start);
    char *p = begin;
    for (size_t c = 0; c < cells.size(); ++c) {
        p = putNumber(p, m_plans[c]);
        const auto kind = Kind(m_plans[c] & 3);
        QString &text = cells[c];
        if (!text.isEmpty())
            m_hasText[c] = true;
        QAnyStringView held;
        if (kind == Latin1) {
            held = QLatin1StringView(p, text.size());
            p = narrowInto(p, text);
        } else if (kind == Utf16) {
            p = aligned(p);
            held = QStringView(reinterpret_cast<const char16_t *>(p), text.size());
            std::memcpy(p, text.constData(), size_t(text.size()) * 2);
            p += text.size() * 2;
        } else if (kind == Kept) {
            m_adopted.push_back(Adopted{row, int(c), std::move(text)});
            continue;
        }
        if (kind != Repeat && !text.isEmpty()) {
            m_lastTextRow[c] = row;
            m_lastText[c] = held;
        }
    }
    m_blocks[size_t(start >> kOffsetBits)].used += size_t(p - begin);
    m_rows.push_back(start);
}

void CellStore::reserveRows(qsizetype rows)
{
    const size_t capacity = m_rows.capacity();
    if (size_t(rows) > capacity)
        m_rows.reserve(std::max(size_t(rows), capacity + capacity / 2));
}

void CellStore::appendRows(CellStore &&other)
{
    Q_ASSERT(other.m_columns == m_columns);
    if (isEmpty()) {
        *this = std::move(other);
        return;
    }
    // The records move as they are: a repeat counts rows back within its own store, and the
    // kept cells and the index are shifted past this store's rows and blocks.
    const quint64 blockShift = quint64(m_blocks.size()) << kOffsetBits;
    const qsizetype rowShift = rowCount();
    if (!other.m_blocks.empty())
        m_filling = m_blocks.size() + other.m_filling;
    std::move(other.m_blocks.begin(), other.m_blocks.end(), std::back_inserter(m_blocks));
    m_rows.reserve(m_rows.size() + other.m_rows.size());
    for (const quint64 start : other.m_rows)
        m_rows.push_back(start + blockShift);
    for (Adopted &kept : other.m_adopted)
        m_adopted.push_back(Adopted{kept.row + rowShift, kept.column, std::move(kept.text)});
    for (size_t c = 0; c < m_lastTextRow.size(); ++c) {
        if (other.m_lastTextRow[c] >= 0) {
            m_lastTextRow[c] = other.m_lastTextRow[c] + rowShift;
            m_lastText[c] = other.m_lastText[c]; // its block moved here, where it lies
        }
        m_hasText[c] = m_hasText[c] || other.m_hasText[c];
    }
    other.clear();
}

void CellStore::clear()
{
    std::vector<Block>().swap(m_blocks);
    m_filling = 0;
    std::vector<quint64>().swap(m_rows);
    std::vector<Adopted>().swap(m_adopted);
    m_lastTextRow.assign(size_t(m_columns), -1);
    m_lastText.assign(size_t(m_columns), QAnyStringView());
    m_hasText.assign(size_t(m_columns), false);
}

const QString *CellStore::kept(qsizetype row, int column) const
{
    const auto at = std::lower_bound(m_adopted.begin(), m_adopted.end(), std::pair(row, column),
                                     [](const Adopted &a, const std::pair<qsizetype, int> &key) {
                                         return std::pair(a.row, a.column) < key;
                                     });
    return at != m_adopted.end() && at->row == row && at->column == column ? &at->text : nullptr;
}

QString CellStore::text(qsizetype row, int column) const
{
    const QAnyStringView view = cell(row, column);
    if (view.size() >= kAdoptChars)
        if (const QString *whole = kept(row, column))
            return *whole;
    return view.toString();
}

QAnyStringView CellStore::cell(qsizetype row, int column) const
{
    const quint64 start = m_rows[size_t(row)];
    const char *p = m_blocks[size_t(start >> kOffsetBits)].data.get() + (start & kOffsetMask);
    for (int c = 0;; ++c) {
        const quint64 header = takeNumber(p);
        const quint64 value = header >> 2;
        const auto kind = Kind(header & 3);
        if (kind == Utf16)
            p = aligned(p);
        if (c == column) {
            switch (kind) {
            case Latin1:
                return QLatin1StringView(p, qsizetype(value));
            case Utf16:
                return QStringView(reinterpret_cast<const char16_t *>(p), qsizetype(value));
            case Repeat:
                return cell(row - qsizetype(value), column);
            case Kept:
                return *kept(row, column);
            }
        }
        if (kind == Latin1)
            p += value;
        else if (kind == Utf16)
            p += 2 * value;
    }
}

qint64 CellStore::heldBytes() const
{
    qint64 bytes = qint64(m_rows.capacity() * sizeof(quint64));
    for (const Block &b : m_blocks)
        bytes += qint64(b.capacity);
    for (const Adopted &kept : m_adopted)
        bytes += qint64(kept.text.capacity()) * 2;
    return bytes;
}

} // namespace corvane
