#pragma once
// A search for an ASCII text in UTF-16, letter case ignored as Qt ignores it: an ASCII letter
// matches itself in either case, and besides those only U+017F matches s and U+212A matches k.
// Looking at eight units at a time for the needle's rarest character beats comparing line by
// line, which costs most of the reading of a UTF-16 file.
#include <QByteArray>
#include <QtGlobal>

namespace corvane {

class WideAsciiFinder
{
public:
    explicit WideAsciiFinder(const QByteArray &needle); // ASCII, not empty

    // What find() met: the needle at `at`, none in the text, or candidates so dense that the
    // checks outgrew the text passed; the caller then searches on from `at` another way.
    enum class Outcome { Found, None, TooDense };
    struct Result
    {
        Outcome outcome;
        qsizetype at = -1;
    };
    Result find(const char16_t *h, qsizetype n) const;
    qsizetype size() const { return m_lower.size(); }

private:
    bool matchesAt(const char16_t *at, qint64 &compared) const;
    qsizetype nextCandidate(const char16_t *h, qsizetype from, qsizetype to) const;
    QByteArray m_lower;
    qsizetype m_rare = 0; // the needle position of its rarest character
};

} // namespace corvane
