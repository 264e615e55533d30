#include "engine/asciisearch.h"

#include "engine/simd.h"

#include <algorithm>
#include <bit>
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace corvane {

namespace {

inline unsigned char lowerAscii(unsigned char c)
{
    return c >= 'A' && c <= 'Z' ? c + 32 : c;
}
inline bool isLetter(unsigned char c)
{
    return lowerAscii(c) >= 'a' && lowerAscii(c) <= 'z';
}

} // namespace

int asciiRarity(unsigned char c)
{
    static const char kLetters[] = "etaoinshrdlcumwfgypbvkjxqz"; // most common first
    if (c == ' ')
        return 0;
    if (isLetter(c))
        return 1 + int(std::strchr(kLetters, lowerAscii(c)) - kLetters);
    return 20;
}

namespace {

#ifdef __SSE2__
// Finds one byte in 16 at a time, a letter in either case. Made once before a loop, so the
// loop keeps both masks in registers.
struct FoldedByte
{
    explicit FoldedByte(unsigned char c)
        : fold(_mm_set1_epi8(isLetter(c) ? 0x20 : 0)), byte(_mm_set1_epi8(char(c)))
    {
    }
    __m128i equal(__m128i v) const { return _mm_cmpeq_epi8(_mm_or_si128(v, fold), byte); }
    __m128i fold;
    __m128i byte;
};
#endif

// The maximal suffix of x[0, m) under the byte order (or under its reverse): returns where it
// starts and sets `period` to its period. Two-way takes the later of the two as its split.
qsizetype maximalSuffix(const unsigned char *x, qsizetype m, bool reversed, qsizetype &period)
{
    qsizetype best = -1; // the suffix starts at best + 1
    qsizetype j = 0;
    qsizetype k = 1;
    period = 1;
    while (j + k < m) {
        const unsigned char a = x[j + k];
        const unsigned char b = x[best + k];
        if (reversed ? a > b : a < b) {
            j += k;
            k = 1;
            period = j - best;
        } else if (a == b) {
            if (k != period) {
                ++k;
            } else {
                j += period;
                k = 1;
            }
        } else {
            best = j;
            j = best + 1;
            k = period = 1;
        }
    }
    return best + 1;
}

// The first position in p[from, n) holding c (a lower-case byte) in either letter case, or -1.
qsizetype findFolded(const unsigned char *p, qsizetype from, qsizetype n, unsigned char c)
{
    if (!isLetter(c)) {
        const void *at = from < n ? std::memchr(p + from, c, size_t(n - from)) : nullptr;
        return at ? static_cast<const unsigned char *>(at) - p : -1;
    }
    qsizetype i = from;
#ifdef __SSE2__
    const FoldedByte wanted(c);
    for (; i + 16 <= n; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i));
        if (const int bits = _mm_movemask_epi8(wanted.equal(v)))
            return i + std::countr_zero(unsigned(bits));
    }
#endif
    for (; i < n; ++i)
        if (lowerAscii(p[i]) == c)
            return i;
    return -1;
}

} // namespace

AsciiFinder::AsciiFinder(const QByteArray &needle) : m_lower(needle)
{
    for (char &c : m_lower)
        c = char(lowerAscii(static_cast<unsigned char>(c)));
    auto rank = [this](qsizetype i) { return asciiRarity(static_cast<unsigned char>(m_lower[i])); };
    for (qsizetype i = 1; i < m_lower.size(); ++i)
        if (rank(i) > rank(m_rare1))
            m_rare1 = i;
    m_rare2 = m_rare1 == 0 ? m_lower.size() - 1 : 0;
    for (qsizetype i = 0; i < m_lower.size(); ++i)
        if (i != m_rare1 && rank(i) > rank(m_rare2))
            m_rare2 = i;

    const auto *x = reinterpret_cast<const unsigned char *>(m_lower.constData());
    const qsizetype m = m_lower.size();
    qsizetype forwardPeriod = 1;
    qsizetype reversePeriod = 1;
    const qsizetype forward = maximalSuffix(x, m, false, forwardPeriod);
    const qsizetype reverse = maximalSuffix(x, m, true, reversePeriod);
    m_split = std::max(forward, reverse);
    m_period = forward > reverse ? forwardPeriod : reversePeriod;
    m_periodic = std::memcmp(x, x + m_period, size_t(m_split)) == 0;
    if (!m_periodic)
        m_period = std::max(m_split, m - m_split) + 1;
    for (int c = 0; c < 256; ++c)
        m_shift[size_t(c)] = m;
    for (qsizetype i = 0; i < m; ++i)
        m_shift[x[i]] = m - 1 - i;
    for (int c = 'A'; c <= 'Z'; ++c)
        m_shift[size_t(c)] = m_shift[size_t(c + 32)];
}

bool AsciiFinder::matchesAt(const char *at, qint64 &compared) const
{
    const auto *a = reinterpret_cast<const unsigned char *>(at);
    const auto *b = reinterpret_cast<const unsigned char *>(m_lower.constData());
    for (qsizetype i = 0; i < m_lower.size(); ++i) {
        if (lowerAscii(a[i]) != b[i]) {
            compared += i + 1;
            return false;
        }
    }
    return true;
}

qsizetype AsciiFinder::check(const char *h, qsizetype n, qsizetype at, qint64 &compared) const
{
    // Checks of candidates may cost up to twice the bytes passed (plus a start-up allowance);
    // beyond that the candidates are dense and two-way takes over where the checks stopped.
    if (compared > 256 + 2 * qint64(at))
        return findTwoWay(h, n, at);
    if (at + m_lower.size() <= n && matchesAt(h + at, compared))
        return at;
    return kGoOn;
}

#if CORVANE_AVX2
CORVANE_TARGET_AVX2 qsizetype AsciiFinder::findAvx2(const char *h, qsizetype n, qsizetype &i,
                                                    qint64 &compared) const
{
    auto foldBit = [](char c) { return char(isLetter(static_cast<unsigned char>(c)) ? 0x20 : 0); };
    const __m256i fold1 = _mm256_set1_epi8(foldBit(m_lower[m_rare1]));
    const __m256i byte1 = _mm256_set1_epi8(m_lower[m_rare1]);
    const __m256i fold2 = _mm256_set1_epi8(foldBit(m_lower[m_rare2]));
    const __m256i byte2 = _mm256_set1_epi8(m_lower[m_rare2]);
    const qsizetype far = std::max(m_rare1, m_rare2);
    const qsizetype m = m_lower.size();
    for (; i + far + 32 <= n && i + m <= n; i += 32) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(h + m_rare1 + i));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(h + m_rare2 + i));
        const __m256i both = _mm256_and_si256(_mm256_cmpeq_epi8(_mm256_or_si256(a, fold1), byte1),
                                              _mm256_cmpeq_epi8(_mm256_or_si256(b, fold2), byte2));
        for (unsigned bits = unsigned(_mm256_movemask_epi8(both)); bits; bits &= bits - 1)
            if (const qsizetype r = check(h, n, i + std::countr_zero(bits), compared); r != kGoOn)
                return r;
    }
    return kGoOn;
}
#endif

qsizetype AsciiFinder::find(const char *h, qsizetype n) const
{
    const qsizetype m = m_lower.size();
    if (m == 0 || m > n)
        return m == 0 ? 0 : -1;
    qint64 compared = 0;
    qsizetype i = 0;
    // Candidates must agree at the two rarest bytes of the needle; the wide steps look at many
    // positions at once and leave `i` at the first one they did not look at.
#if CORVANE_AVX2
    if (avx2Enabled())
        if (const qsizetype r = findAvx2(h, n, i, compared); r != kGoOn)
            return r;
#endif
#ifdef __SSE2__
    const FoldedByte r1(static_cast<unsigned char>(m_lower[m_rare1]));
    const FoldedByte r2(static_cast<unsigned char>(m_lower[m_rare2]));
    const char *at1 = h + m_rare1;
    const char *at2 = h + m_rare2;
    const qsizetype far = std::max(m_rare1, m_rare2);
    for (; i + far + 16 <= n && i + m <= n; i += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(at1 + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(at2 + i));
        unsigned bits = unsigned(_mm_movemask_epi8(_mm_and_si128(r1.equal(a), r2.equal(b))));
        for (; bits; bits &= bits - 1)
            if (const qsizetype r = check(h, n, i + std::countr_zero(bits), compared); r != kGoOn)
                return r;
    }
#endif
    for (; i + m <= n; ++i)
        if (const qsizetype r = check(h, n, i, compared); r != kGoOn)
            return r;
    return -1;
}

qsizetype AsciiFinder::findTwoWay(const char *h, qsizetype n, qsizetype from) const
{
    const auto *x = reinterpret_cast<const unsigned char *>(m_lower.constData());
    const auto *y = reinterpret_cast<const unsigned char *>(h);
    const qsizetype m = m_lower.size();
    const qsizetype split = m_split;
    // Bytes at the start of the window already known to match (periodic needles only).
    qsizetype memory = 0;
    for (qsizetype j = from; j <= n - m;) {
        if (memory == 0) {
            // The window's last byte is not the needle's: slide past it, then on to the next
            // window that ends in the needle's last byte.
            if (const qsizetype shift = m_shift[y[j + m - 1]]) {
                j += shift;
                if (j > n - m)
                    break;
                const qsizetype end = findFolded(y, j + m - 1, n, x[m - 1]);
                if (end < 0)
                    break;
                j = end - (m - 1);
            }
        }
        qsizetype i = std::max(split, memory);
        while (i < m && x[i] == lowerAscii(y[j + i]))
            ++i;
        if (i < m) {
            j += i - split + 1;
            memory = 0;
            continue;
        }
        i = split;
        while (i > memory && x[i - 1] == lowerAscii(y[j + i - 1]))
            --i;
        if (i <= memory)
            return j;
        j += m_period;
        memory = m_periodic ? m - m_period : 0;
    }
    return -1;
}

#if CORVANE_AVX2
namespace {

// Counts from `i` in steps of 64 bytes and leaves `i` where it stopped.
CORVANE_TARGET_AVX2 qsizetype countLineFeedsAvx2(const char *p, qsizetype n, qsizetype &i)
{
    const __m256i lf = _mm256_set1_epi8('\n');
    const __m256i zero = _mm256_setzero_si256();
    qsizetype count = 0;
    while (i + 64 <= n) {
        // Matches are summed per byte lane, two a round at most, then added up with SAD.
        __m256i lanes = zero;
        for (int round = 0; round < 127 && i + 64 <= n; ++round, i += 64) {
            const auto *v = reinterpret_cast<const __m256i *>(p + i);
            lanes = _mm256_sub_epi8(lanes, _mm256_cmpeq_epi8(_mm256_loadu_si256(v), lf));
            lanes = _mm256_sub_epi8(lanes, _mm256_cmpeq_epi8(_mm256_loadu_si256(v + 1), lf));
        }
        const __m256i sums = _mm256_sad_epu8(lanes, zero);
        count += _mm256_extract_epi64(sums, 0) + _mm256_extract_epi64(sums, 1) +
                 _mm256_extract_epi64(sums, 2) + _mm256_extract_epi64(sums, 3);
    }
    return count;
}

} // namespace
#endif

qsizetype countLineFeeds(const char *p, qsizetype n)
{
    qsizetype count = 0;
    qsizetype i = 0;
#if CORVANE_AVX2
    if (avx2Enabled())
        count = countLineFeedsAvx2(p, n, i);
#endif
#ifdef __SSE2__
    // Matches are summed per byte lane (at most 255 rounds), then added up with SAD.
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i zero = _mm_setzero_si128();
    while (i + 16 <= n) {
        __m128i lanes = zero;
        for (int round = 0; round < 255 && i + 16 <= n; ++round, i += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i));
            lanes = _mm_sub_epi8(lanes, _mm_cmpeq_epi8(v, lf));
        }
        const __m128i sums = _mm_sad_epu8(lanes, zero);
        count += _mm_cvtsi128_si32(sums) + _mm_cvtsi128_si32(_mm_srli_si128(sums, 8));
    }
#endif
    for (; i < n; ++i)
        count += p[i] == '\n';
    return count;
}

qint64 passLineFeeds(const char *p, qsizetype n, qint64 wanted, qsizetype &after)
{
    qint64 passed = 0;
    qsizetype i = 0;
    after = n;
    if (wanted <= 0) {
        after = 0;
        return 0;
    }
    constexpr qsizetype kBlock = 64;
    for (;;) {
        // Whole blocks are counted at once until the wanted line feed lies in the next one.
        while (i + kBlock <= n) {
            const qsizetype inBlock = countLineFeeds(p + i, kBlock);
            if (passed + inBlock >= wanted)
                break;
            passed += inBlock;
            i += kBlock;
        }
        if (i >= n)
            return passed;
        const void *lf = std::memchr(p + i, '\n', size_t(n - i));
        if (!lf)
            return passed;
        i = static_cast<const char *>(lf) - p + 1;
        if (++passed == wanted) {
            after = i;
            return passed;
        }
    }
}

} // namespace corvane
