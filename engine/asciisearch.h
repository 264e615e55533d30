#pragma once
// Byte-level helpers of the streaming pass: finding and counting line feeds, and a search for
// an ASCII text that ignores the case of ASCII letters.
#include <QByteArray>
#include <QtGlobal>

namespace corvane {

class AsciiFinder
{
public:
    explicit AsciiFinder(const QByteArray &needle); // ASCII, not empty
    // The first position of the needle in h[0..n), or -1.
    qsizetype find(const char *h, qsizetype n) const;
    qsizetype size() const { return m_lower.size(); }

private:
    bool matchesAt(const char *at) const;
    QByteArray m_lower;
    // The two needle positions whose bytes are rarest in text: candidates must match there.
    qsizetype m_rare1 = 0;
    qsizetype m_rare2 = 0;
};

qsizetype countLineFeeds(const char *p, qsizetype n);
// Passes up to `wanted` line feeds in p[0..n): returns how many it passed and sets `after`
// to the position just past the last one passed (n when fewer were there).
qint64 passLineFeeds(const char *p, qsizetype n, qint64 wanted, qsizetype &after);

} // namespace corvane
