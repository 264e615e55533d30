#include "engine/linefinders.h"

#include "engine/linescanner.h"

#include <array>
#include <cstring>

namespace corvane {

QString textOf(std::string_view raw, Encoding encoding)
{
    // An empty line costs its row and nothing more: the decoder would make room for a few
    // units for every line, and a file of millions of empty lines gives millions of rows.
    if (raw.empty())
        return QString();
    return decodeBytes(encoding, QByteArrayView(raw.data(), qsizetype(raw.size())));
}

QString textOf(std::u16string_view wide, Encoding)
{
    return QString(reinterpret_cast<const QChar *>(wide.data()), qsizetype(wide.size()));
}

bool isAscii(const QString &text)
{
    for (QChar c : text)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

RawFinder::RawFinder(const QString &needle, Encoding encoding)
    : m_needle(needle), m_ascii(needle.toLatin1()), m_encoding(encoding),
      m_noLineHolds(needle.contains(u'\n'))
{
    if (encoding == Encoding::Utf8) {
        const QString folded = needle.toLower();
        if (folded.contains(u's'))
            m_special.push_back(QByteArray("\xC5\xBF"));
        if (folded.contains(u'k'))
            m_special.push_back(QByteArray("\xE2\x84\xAA"));
    }
}

qsizetype RawFinder::firstLine(const char *buf, qsizetype from, qsizetype end)
{
    m_foundInAscii = true; // until a line is found through a letter outside ASCII
    if (m_noLineHolds)
        return -1;
    // The next occurrence of each sequence at or after `at`, found once and kept while it
    // still lies ahead. Searching afresh after every rejected candidate would scan the rest
    // of the buffer once per candidate: lines full of long s without a match took seconds
    // per megabyte.
    qsizetype nextAscii = -2; // -2: not searched yet; -1: none before `end`
    std::array<qsizetype, 2> nextSpecial{-2, -2};
    auto ahead = [&](qsizetype &pos, qsizetype at, auto &&search) {
        if (pos == -2 || (pos >= 0 && pos < at))
            pos = search(at);
        return pos;
    };
    qsizetype at = from;
    while (at < end) {
        qsizetype hit = ahead(nextAscii, at, [&](qsizetype a) {
            const qsizetype found = m_ascii.find(buf + a, end - a);
            return found < 0 ? qsizetype(-1) : a + found;
        });
        bool special = false;
        for (size_t i = 0; i < m_special.size(); ++i) {
            const QByteArray &seq = m_special[i];
            const qsizetype pos = ahead(nextSpecial[i], at, [&](qsizetype a) {
                const void *p =
                    memmem(buf + a, size_t(end - a), seq.constData(), size_t(seq.size()));
                return p ? qsizetype(static_cast<const char *>(p) - buf) : qsizetype(-1);
            });
            if (pos >= 0 && (hit < 0 || pos < hit)) {
                hit = pos;
                special = true;
            }
        }
        if (hit < 0)
            return -1;
        const qsizetype prev = lines::findLastLF(buf, from, hit);
        const qsizetype start = prev < 0 ? from : prev + 1;
        qsizetype lf = lines::findLF(buf, hit, end);
        const bool isBreak = lf >= 0;
        if (!isBreak)
            lf = end; // only the last line of the text ends without a break
        const qsizetype stop = lines::contentEnd(buf, start, lf, isBreak);
        if (special) {
            const QString line =
                textOf(std::string_view(buf + start, size_t(stop - start)), m_encoding);
            if (line.contains(m_needle, Qt::CaseInsensitive)) {
                m_foundInAscii = false;
                return start;
            }
            at = lf + 1;
        } else {
            if (hit + m_ascii.size() <= stop) {
                m_foundInAscii = true;
                return start;
            }
            at = hit + 1;
        }
    }
    return -1;
}

WideFinder::WideFinder(const QString &needle)
    : m_needle(needle), m_noLineHolds(needle.contains(u'\n'))
{
    if (!needle.isEmpty() && isAscii(needle))
        m_ascii.emplace(needle.toLatin1());
}

qsizetype WideFinder::firstAsciiLine(const char16_t *buf, qsizetype from, qsizetype end,
                                     bool &dense)
{
    dense = false;
    for (qsizetype at = from; at < end;) {
        const WideAsciiFinder::Result found = m_ascii->find(buf + at, end - at);
        if (found.outcome == WideAsciiFinder::Outcome::None)
            return -1;
        const qsizetype hit = at + found.at;
        const qsizetype prev = lines::findLastLF(buf, from, hit);
        const qsizetype start = prev < 0 ? from : prev + 1;
        if (found.outcome == WideAsciiFinder::Outcome::TooDense) {
            dense = true;
            return start;
        }
        qsizetype lf = lines::findLF(buf, hit, end);
        const bool isBreak = lf >= 0;
        if (!isBreak)
            lf = end; // only the last line of the text ends without a break
        // A carriage return before the break is not the line's: a needle ending in one
        // lies in the line only if the line holds it.
        if (hit + m_ascii->size() <= lines::contentEnd(buf, start, lf, isBreak))
            return start;
        at = hit + 1;
    }
    return -1;
}

qsizetype WideFinder::firstLine(const char16_t *buf, qsizetype from, qsizetype end)
{
    if (m_noLineHolds)
        return -1;
    if (m_ascii) {
        bool dense = false;
        const qsizetype found = firstAsciiLine(buf, from, end, dense);
        if (!dense)
            return found;
        from = found; // candidates too dense: on line by line, as Qt finds it
    }
    for (qsizetype start = from; start < end;) {
        qsizetype lf = lines::findLF(buf, start, end);
        const bool isBreak = lf >= 0;
        if (!isBreak)
            lf = end;
        const qsizetype stop = lines::contentEnd(buf, start, lf, isBreak);
        if (QStringView(buf + start, stop - start).contains(m_needle, Qt::CaseInsensitive))
            return start;
        start = lf + 1;
    }
    return -1;
}

} // namespace corvane
