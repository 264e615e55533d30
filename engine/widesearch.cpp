#include "engine/widesearch.h"

#include "engine/asciisearch.h"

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

// The first position in h[from, to) whose unit matches the needle's rarest character, or -1.
qsizetype WideAsciiFinder::nextCandidate(const char16_t *h, qsizetype from, qsizetype to) const
{
    const char16_t c = char16_t(m_lower[m_rare]);
    qsizetype i = from;
#ifdef __SSE2__
    const bool letter = c >= 'a' && c <= 'z';
    const __m128i lower = _mm_set1_epi16(short(c));
    const __m128i upper = _mm_set1_epi16(short(letter ? c - 32 : c));
    const char16_t extra = c == 's' ? kLongS : c == 'k' ? kKelvin : c;
    const __m128i special = _mm_set1_epi16(short(extra));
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
