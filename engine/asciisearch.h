#pragma once
// Byte-level helpers of the streaming pass: finding and counting line feeds, and a search for
// an ASCII text that ignores the case of ASCII letters.
#include <QByteArray>
#include <QtGlobal>
#include <array>

namespace corvane {

// Ordinary text is searched by the needle's two rarest bytes, many positions at a time, and
// each candidate is checked in full. Where candidates are dense (a run of the rare bytes, as
// in "qqqq..." or a report ruled with dashes) that costs the needle's length per byte, so once
// the checks outweigh the bytes passed the search goes on with the two-way algorithm, which
// compares each byte of the text a bounded number of times: the time stays linear.
class AsciiFinder
{
public:
    explicit AsciiFinder(const QByteArray &needle); // ASCII, not empty
    // The first position of the needle in h[0..n), or -1.
    qsizetype find(const char *h, qsizetype n) const;
    qsizetype size() const { return m_lower.size(); }

private:
    // Whether the needle lies at `at`; `compared` grows by the bytes it looked at.
    bool matchesAt(const char *at, qint64 &compared) const;
    // What a candidate at `at` decides: kGoOn, or the answer of the search (the candidate, or
    // where two-way finds the needle once candidates proved dense).
    static constexpr qsizetype kGoOn = -2;
    qsizetype check(const char *h, qsizetype n, qsizetype at, qint64 &compared) const;
    qsizetype findAvx2(const char *h, qsizetype n, qsizetype &i, qint64 &compared) const;
    qsizetype findTwoWay(const char *h, qsizetype n, qsizetype from) const;
    QByteArray m_lower;
    // The two needle positions whose bytes are rarest in text: candidates must match there.
    qsizetype m_rare1 = 0;
    qsizetype m_rare2 = 0;
    // The two-way search: the needle splits into x[0, m_split) and x[m_split, m); the right
    // part is compared first, then the left. m_period is the needle's period when m_periodic.
    qsizetype m_split = 0;
    qsizetype m_period = 1;
    bool m_periodic = false;
    // How far the window may move when its last byte is this one (either letter case).
    std::array<qsizetype, 256> m_shift{};
};

// How common an ASCII byte is in ordinary text; higher is rarer.
int asciiRarity(unsigned char c);

qsizetype countLineFeeds(const char *p, qsizetype n);
// Passes up to `wanted` line feeds in p[0..n): returns how many it passed and sets `after`
// to the position just past the last one passed (n when fewer were there).
qint64 passLineFeeds(const char *p, qsizetype n, qint64 wanted, qsizetype &after);

} // namespace corvane
