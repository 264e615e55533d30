/*
 * Decodes bytes in UTF-8, Windows-1252, UTF-16 or UTF-32 into UTF-16 text, piece by piece, through
 * a Decoder whose state carries across feed calls: an unfinished UTF-8 sequence, a held high
 * surrogate, or the bytes of a unit cut between pieces. detectMark reads a byte order mark to
 * choose the encoding and the bytes to skip. feed hands each piece to the decoder of its encoding,
 * and after the last piece finish turns any state still open into U+FFFD. validate and validateEnd
 * run the same UTF-8 steps with no output, to check bytes. decodeBytes and isValidUtf8 apply these
 * to a whole buffer at once.
 */
#include "engine/encoding.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace corvane {

namespace {

// Each malformed UTF-8 part, unpaired surrogate, cut-off unit or out-of-range UTF-32 value becomes
// this character.
constexpr char16_t kReplacement = 0xFFFD;

// Windows-1252 for 0x80..0x9F; the five undefined bytes keep their C1 code points.
constexpr char16_t kHigh1252[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// A high surrogate (D800..DBFF) must be followed by a low one (DC00..DFFF) to form a pair;
// putUnit16 holds it in m_high until the next unit decides.
bool isHigh(char16_t u)
{
    return u >= 0xD800 && u <= 0xDBFF;
}
bool isLow(char16_t u)
{
    return u >= 0xDC00 && u <= 0xDFFF;
}

// Length of the run of ASCII bytes at the start of p.
qsizetype asciiRun(const unsigned char *p, qsizetype n)
{
    qsizetype i = 0;
#ifdef __SSE2__
    // Sixty-four bytes a round: the check runs over every byte of a file without a mark.
    for (; i + 64 <= n; i += 64) {
        const auto *v = reinterpret_cast<const __m128i *>(p + i);
        // Four 16-byte loads are ORed so one movemask tests 64 bytes; on a hit the 16-byte loop
        // below finds the group, and countr_zero of its sign bits finds the byte: a high bit at
        // offset 5 gives i + 5.
        const __m128i any =
            _mm_or_si128(_mm_or_si128(_mm_loadu_si128(v), _mm_loadu_si128(v + 1)),
                         _mm_or_si128(_mm_loadu_si128(v + 2), _mm_loadu_si128(v + 3)));
        if (_mm_movemask_epi8(any))
            break;
    }
    for (; i + 16 <= n; i += 16) {
        const int high =
            _mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i)));
        if (high)
            return i + std::countr_zero(unsigned(high));
    }
#else
    // Eight bytes are tested at a time; the byte loop below finds which one has its high bit set
    // and also takes the tail.
    constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, p + i, 8);
        if (word & kHighBits)
            break;
    }
#endif
    while (i < n && p[i] < 0x80)
        ++i;
    return i;
}

// Copies whole groups of eight UTF-16 units that hold no surrogate, as long as there are such;
// returns how many units it copied.
qsizetype plainUnits16(const unsigned char *in, qsizetype units, bool le, char16_t *out)
{
    qsizetype i = 0;
#ifdef __SSE2__
    // The vector is stored as native char16_t, so only little-endian hosts copy this way;
    // elsewhere no unit is copied and the caller decodes unit by unit.
    if constexpr (std::endian::native == std::endian::little) {
        // Masking with F800 and comparing with D800 catches every unit from D800 to DFFF, high or
        // low, in one compare; a group holding any of them stops the copy.
        const __m128i mask = _mm_set1_epi16(short(0xF800));
        const __m128i surrogate = _mm_set1_epi16(short(0xD800));
        for (; i + 8 <= units; i += 8) {
            __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in + 2 * i));
            // Big-endian units have their two bytes swapped: bytes 00 41 load as 0x4100 and become
            // 0x0041.
            if (!le)
                v = _mm_or_si128(_mm_slli_epi16(v, 8), _mm_srli_epi16(v, 8));
            if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(v, mask), surrogate)))
                break;
            _mm_storeu_si128(reinterpret_cast<__m128i *>(out + i), v);
        }
    }
#else
    (void)in;
    (void)units;
    (void)le;
    (void)out;
#endif
    return i;
}

} // namespace

MarkInfo detectMark(const unsigned char *b, qsizetype n)
{
    MarkInfo m;
    auto mark = [&m](bool unicode, bool utf8, int length, Encoding e) {
        m.unicode = unicode;
        m.utf8 = utf8;
        m.sniff = false;
        m.length = length;
        m.encoding = e;
        return m;
    };
    // FF FE 00 00 is tested before FF FE, as the UTF-32LE mark begins with the UTF-16LE one.
    if (n >= 4 && b[0] == 0xFF && b[1] == 0xFE && b[2] == 0 && b[3] == 0)
        return mark(true, false, 4, Encoding::Utf32LE);
    if (n >= 4 && b[0] == 0 && b[1] == 0 && b[2] == 0xFE && b[3] == 0xFF)
        return mark(true, false, 4, Encoding::Utf32BE);
    if (n >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF)
        return mark(false, true, 3, Encoding::Utf8);
    if (n >= 2 && b[0] == 0xFF && b[1] == 0xFE)
        return mark(true, false, 2, Encoding::Utf16LE);
    if (n >= 2 && b[0] == 0xFE && b[1] == 0xFF)
        return mark(true, false, 2, Encoding::Utf16BE);
    return m;
}

char16_t windows1252ToUnicode(unsigned char byte)
{
    // Only 0x80..0x9F differ from Latin-1: 0x80 gives U+20AC, while 0xE9 stays U+00E9.
    return byte >= 0x80 && byte < 0xA0 ? kHigh1252[byte - 0x80] : char16_t(byte);
}

qsizetype Decoder::putCodePoint(char32_t cp, char16_t *out)
{
    if (cp < 0x10000) {
        out[0] = char16_t(cp);
        return 1;
    }
    // Above FFFF a surrogate pair is written: U+1F600 less 0x10000 is 0xF600, giving D800 + 0x3D =
    // D83D and DC00 + 0x200 = DE00.
    cp -= 0x10000;
    out[0] = char16_t(0xD800 + (cp >> 10));
    out[1] = char16_t(0xDC00 + (cp & 0x3FF));
    return 2;
}

// One byte of UTF-8, after the WHATWG decoder: each maximal invalid part is one U+FFFD.
template <class Sink> void Decoder::utf8Byte(unsigned char b, Sink &&sink)
{
    for (;;) {
        // A lead byte sets how many continuation bytes follow; E0, ED, F0 and F4 narrow the next
        // byte's range, which rejects overlong forms, encoded surrogates and code points past
        // 10FFFF. C0, C1, F5..FF and stray continuation bytes give one U+FFFD each.
        if (m_need == 0) {
            if (b < 0x80) {
                sink(char32_t(b));
            } else if (b >= 0xC2 && b <= 0xDF) {
                m_need = 1;
                m_cp = b & 0x1F;
            } else if (b >= 0xE0 && b <= 0xEF) {
                if (b == 0xE0)
                    m_lower = 0xA0;
                if (b == 0xED)
                    m_upper = 0x9F;
                m_need = 2;
                m_cp = b & 0x0F;
            } else if (b >= 0xF0 && b <= 0xF4) {
                if (b == 0xF0)
                    m_lower = 0x90;
                if (b == 0xF4)
                    m_upper = 0x8F;
                m_need = 3;
                m_cp = b & 0x07;
            } else {
                m_malformed = true;
                sink(char32_t(kReplacement));
            }
            return;
        }
        // The loop runs again so the rejected byte is read as a possible lead byte: E2 41 gives
        // U+FFFD, then 'A'.
        if (b < m_lower || b > m_upper) {
            // The sequence so far is one bad part; the byte starts afresh.
            m_need = m_seen = 0;
            m_cp = 0;
            m_lower = 0x80;
            m_upper = 0xBF;
            m_malformed = true;
            sink(char32_t(kReplacement));
            continue;
        }
        // Only the first continuation byte has a narrowed range.
        m_lower = 0x80;
        m_upper = 0xBF;
        m_cp = (m_cp << 6) | (b & 0x3F);
        if (++m_seen == m_need) {
            const char32_t cp = m_cp;
            m_need = m_seen = 0;
            m_cp = 0;
            sink(cp);
        }
        return;
    }
}

qsizetype Decoder::feedUtf8(const unsigned char *in, qsizetype n, char16_t *out)
{
    qsizetype o = 0;
    qsizetype i = 0;
    auto sink = [&](char32_t cp) { o += putCodePoint(cp, out + o); };
    while (i < n) {
        // Between sequences a whole ASCII run is widened unit by unit; only other bytes go through
        // utf8Byte, and a byte within a sequence skips the run scan.
        if (m_need == 0) {
            const qsizetype run = asciiRun(in + i, n - i);
            for (qsizetype k = 0; k < run; ++k)
                out[o + k] = in[i + k];
            o += run;
            i += run;
            if (i == n)
                break;
        }
        utf8Byte(in[i++], sink);
    }
    return o;
}

qsizetype Decoder::putUnit16(char16_t u, char16_t *out)
{
    qsizetype o = 0;
    // A held high surrogate followed by anything but a low one becomes U+FFFD, and the new unit is
    // then judged alone, so a lone low surrogate is U+FFFD too.
    if (m_high) {
        if (isLow(u)) {
            out[0] = m_high;
            out[1] = u;
            m_high = 0;
            return 2;
        }
        out[o++] = kReplacement;
        m_high = 0;
    }
    if (isHigh(u))
        m_high = u;
    else
        out[o++] = isLow(u) ? kReplacement : u;
    return o;
}

qsizetype Decoder::feedUtf16(const unsigned char *in, qsizetype n, char16_t *out)
{
    const bool le = m_encoding == Encoding::Utf16LE;
    auto unitAt = [le](const unsigned char *b) {
        return le ? char16_t(b[0] | (b[1] << 8)) : char16_t((b[0] << 8) | b[1]);
    };
    qsizetype o = 0;
    qsizetype i = 0;
    // The odd byte left by the previous piece and this piece's first byte make up the cut unit.
    if (m_byteCount == 1 && n > 0) { // a unit cut between two pieces
        m_bytes[1] = in[i++];
        m_byteCount = 0;
        o += putUnit16(unitAt(m_bytes), out + o);
    }
    while (i + 1 < n) {
        // Group copying waits while a high surrogate is held, as the next unit must be paired with
        // it.
        if (!m_high) {
            const qsizetype plain = plainUnits16(in + i, (n - i) / 2, le, out + o);
            i += 2 * plain;
            o += plain;
        }
        // A group holding a surrogate, or the last few units, one by one.
        for (const qsizetype stop = std::min(n - 1, i + 16); i < stop; i += 2) {
            const char16_t u = unitAt(in + i);
            if (!m_high && (u < 0xD800 || u > 0xDFFF))
                out[o++] = u;
            else
                o += putUnit16(u, out + o);
        }
    }
    // An odd trailing byte waits for the next piece, or for finish.
    if (i < n) {
        m_bytes[0] = in[i];
        m_byteCount = 1;
    }
    return o;
}

qsizetype Decoder::feedUtf32(const unsigned char *in, qsizetype n, char16_t *out)
{
    const bool le = m_encoding == Encoding::Utf32LE;
    qsizetype o = 0;
    for (qsizetype i = 0; i < n; ++i) {
        // Four bytes are gathered across pieces; a value above 10FFFF or in the surrogate range
        // becomes U+FFFD.
        m_bytes[m_byteCount++] = in[i];
        if (m_byteCount < 4)
            continue;
        m_byteCount = 0;
        const unsigned char *b = m_bytes;
        const char32_t cp =
            le ? (char32_t(b[3]) << 24 | char32_t(b[2]) << 16 | char32_t(b[1]) << 8 | b[0])
               : (char32_t(b[0]) << 24 | char32_t(b[1]) << 16 | char32_t(b[2]) << 8 | b[3]);
        const bool valid = cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
        o += putCodePoint(valid ? cp : char32_t(kReplacement), out + o);
    }
    return o;
}

qsizetype Decoder::feed(const char *in, qsizetype n, char16_t *out)
{
    const auto *bytes = reinterpret_cast<const unsigned char *>(in);
    switch (m_encoding) {
    case Encoding::Utf8:
        return feedUtf8(bytes, n, out);
    case Encoding::Windows1252:
        // One unit per byte, with no state across pieces.
        for (qsizetype i = 0; i < n; ++i)
            out[i] = windows1252ToUnicode(bytes[i]);
        return n;
    case Encoding::Utf16LE:
    case Encoding::Utf16BE:
        return feedUtf16(bytes, n, out);
    case Encoding::Utf32LE:
    case Encoding::Utf32BE:
        return feedUtf32(bytes, n, out);
    }
    return 0;
}

qsizetype Decoder::finish(char16_t *out)
{
    qsizetype o = 0;
    // An open UTF-8 sequence, a held high surrogate and a cut unit each add one U+FFFD, and the
    // state is cleared.
    if (m_encoding == Encoding::Utf8 && m_need != 0) {
        m_need = m_seen = 0;
        m_cp = 0;
        m_lower = 0x80;
        m_upper = 0xBF;
        m_malformed = true;
        out[o++] = kReplacement;
    }
    if (m_high) {
        out[o++] = kReplacement;
        m_high = 0;
    }
    if (m_byteCount) {
        out[o++] = kReplacement;
        m_byteCount = 0;
    }
    return o;
}

bool Decoder::validate(const char *in, qsizetype n)
{
    const auto *p = reinterpret_cast<const unsigned char *>(in);
    auto ignore = [](char32_t) {};
    qsizetype i = 0;
    // m_malformed stays set, so once a bad byte is seen every later call returns false at once;
    // m_nonAscii records that some byte was not ASCII.
    while (i < n && !m_malformed) {
        if (m_need == 0) {
            i += asciiRun(p + i, n - i);
            if (i == n)
                break;
        }
        m_nonAscii = true;
        utf8Byte(p[i++], ignore);
    }
    return !m_malformed;
}

bool Decoder::validateEnd()
{
    // A sequence still open at the end is malformed: input ending in a lone E2 fails here.
    if (m_need != 0)
        m_malformed = true;
    return !m_malformed;
}

QString decodeBytes(Encoding encoding, QByteArrayView bytes)
{
    // The text is made at its largest possible size, then cut to the units actually written.
    QString text(Decoder::maxOutput(bytes.size()), Qt::Uninitialized);
    auto *out = reinterpret_cast<char16_t *>(text.data());
    Decoder decoder(encoding);
    qsizetype n = decoder.feed(bytes.data(), bytes.size(), out);
    n += decoder.finish(out + n);
    text.truncate(n);
    return text;
}

qsizetype asciiPrefix(const char *p, qsizetype n)
{
    return asciiRun(reinterpret_cast<const unsigned char *>(p), n);
}

bool isValidUtf8(QByteArrayView bytes)
{
    Decoder decoder(Encoding::Utf8);
    return decoder.validate(bytes.data(), bytes.size()) && decoder.validateEnd();
}

} // namespace corvane
