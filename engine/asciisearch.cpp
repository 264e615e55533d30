#include "engine/asciisearch.h"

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

AsciiFinder::AsciiFinder(const QByteArray &needle) : m_lower(needle)
{
    for (char &c : m_lower)
        c = char(lowerAscii(static_cast<unsigned char>(c)));
}

bool AsciiFinder::matchesAt(const char *at) const
{
    const auto *a = reinterpret_cast<const unsigned char *>(at);
    const auto *b = reinterpret_cast<const unsigned char *>(m_lower.constData());
    for (qsizetype i = 0; i < m_lower.size(); ++i)
        if (lowerAscii(a[i]) != b[i])
            return false;
    return true;
}

qsizetype AsciiFinder::find(const char *h, qsizetype n) const
{
    const qsizetype m = m_lower.size();
    if (m == 0 || m > n)
        return m == 0 ? 0 : -1;
    qsizetype i = 0;
#ifdef __SSE2__
    // Candidates must agree in the first and the last byte; ORing 0x20 folds a letter's case.
    const auto first = static_cast<unsigned char>(m_lower.front());
    const auto last = static_cast<unsigned char>(m_lower.back());
    const __m128i vFirst = _mm_set1_epi8(char(first));
    const __m128i vLast = _mm_set1_epi8(char(last));
    const __m128i foldFirst = _mm_set1_epi8(isLetter(first) ? 0x20 : 0);
    const __m128i foldLast = _mm_set1_epi8(isLetter(last) ? 0x20 : 0);
    for (; i + m - 1 + 16 <= n; i += 16) {
        const __m128i a =
            _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i *>(h + i)), foldFirst);
        const __m128i b = _mm_or_si128(
            _mm_loadu_si128(reinterpret_cast<const __m128i *>(h + i + m - 1)), foldLast);
        unsigned bits = unsigned(
            _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, vFirst), _mm_cmpeq_epi8(b, vLast))));
        while (bits) {
            const int k = std::countr_zero(bits);
            if (matchesAt(h + i + k))
                return i + k;
            bits &= bits - 1;
        }
    }
#endif
    for (; i + m <= n; ++i)
        if (matchesAt(h + i))
            return i;
    return -1;
}

qsizetype countLineFeeds(const char *p, qsizetype n)
{
    qsizetype count = 0;
    qsizetype i = 0;
#ifdef __SSE2__
    const __m128i lf = _mm_set1_epi8('\n');
    for (; i + 16 <= n; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i));
        count += std::popcount(unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, lf))));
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
