#include "engine/widesearch.h"

#include "engine/asciisearch.h"
#include "engine/simd.h"

#include <bit>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace corvane {

namespace {

constexpr char16_t kLongS = 0x017F;
constexpr char16_t kKelvin = 0x212A;

// The lower-case ASCII character a unit matches, or a value no ASCII character has.
inline char16_t fold(char16_t u)
{
    if (u < 0x80)
        return u >= 'A' && u <= 'Z' ? char16_t(u + 32) : u;
    if (u == kLongS)
        return u's';
    if (u == kKelvin)
        return u'k';
    return 0xFFFF;
}

} // namespace

WideAsciiFinder::WideAsciiFinder(const QByteArray &needle) : m_lower(needle.toLower())
{
    auto rank = [this](qsizetype i) { return asciiRarity(static_cast<unsigned char>(m_lower[i])); };
    for (qsizetype i = 1; i < m_lower.size(); ++i)
        if (rank(i) > rank(m_rare))
            m_rare = i;
}

bool WideAsciiFinder::matchesAt(const char16_t *at, qint64 &compared) const
{
    for (qsizetype i = 0; i < m_lower.size(); ++i) {
        if (fold(at[i]) != char16_t(m_lower[i])) {
            compared += i + 1;
            return false;
        }
    }
    return true;
}

namespace {

// The units that match a lower-case ASCII character: itself, its capital, and the one more
// that folds to it (or itself again).
struct Matching
{
    explicit Matching(char16_t c)
        : lower(c), upper(c >= 'a' && c <= 'z' ? char16_t(c - 32) : c), extra(c == 's'   ? kLongS
                                                                              : c == 'k' ? kKelvin
                                                                                         : c)
    {
    }
    char16_t lower, upper, extra;
};

#if CORVANE_AVX2
// Looks from `i` sixteen units at a time; leaves `i` where it stopped.
CORVANE_TARGET_AVX2 qsizetype findMatchingAvx2(const char16_t *h, qsizetype &i, qsizetype to,
                                               Matching c)
{
    const __m256i lower = _mm256_set1_epi16(short(c.lower));
    const __m256i upper = _mm256_set1_epi16(short(c.upper));
    const __m256i extra = _mm256_set1_epi16(short(c.extra));
    for (; i + 16 <= to; i += 16) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(h + i));
        const __m256i hit = _mm256_or_si256(
            _mm256_or_si256(_mm256_cmpeq_epi16(v, lower), _mm256_cmpeq_epi16(v, upper)),
            _mm256_cmpeq_epi16(v, extra));
        if (const int bits = _mm256_movemask_epi8(hit))
            return i + std::countr_zero(unsigned(bits)) / 2;
    }
    return -1;
}
#endif

} // namespace

// The first position in h[from, to) whose unit matches the needle's rarest character, or -1.
qsizetype WideAsciiFinder::nextCandidate(const char16_t *h, qsizetype from, qsizetype to) const
{
    const char16_t c = char16_t(m_lower[m_rare]);
    const Matching matching(c);
    qsizetype i = from;
#if CORVANE_AVX2
    if (avx2Enabled())
        if (const qsizetype at = findMatchingAvx2(h, i, to, matching); at >= 0)
            return at;
#endif
#ifdef __SSE2__
    const __m128i lower = _mm_set1_epi16(short(matching.lower));
    const __m128i upper = _mm_set1_epi16(short(matching.upper));
    const __m128i special = _mm_set1_epi16(short(matching.extra));
    for (; i + 8 <= to; i += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(h + i));
        const __m128i hit =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(v, lower), _mm_cmpeq_epi16(v, upper)),
                         _mm_cmpeq_epi16(v, special));
        if (const int bits = _mm_movemask_epi8(hit))
            return i + std::countr_zero(unsigned(bits)) / 2;
    }
#endif
    for (; i < to; ++i)
        if (fold(h[i]) == c)
            return i;
    return -1;
}

WideAsciiFinder::Result WideAsciiFinder::find(const char16_t *h, qsizetype n) const
{
    const qsizetype m = m_lower.size();
    // Checks of candidates may cost up to twice the units passed, plus a start-up allowance.
    qint64 compared = 0;
    for (qsizetype at = 0; at + m <= n;) {
        const qsizetype c = nextCandidate(h, at + m_rare, n - m + m_rare + 1);
        if (c < 0)
            break;
        at = c - m_rare;
        if (matchesAt(h + at, compared))
            return {Outcome::Found, at};
        if (compared > 256 + 2 * qint64(at))
            return {Outcome::TooDense, at};
        ++at;
    }
    return {Outcome::None, -1};
}

} // namespace corvane
