/*
 * Makes random inputs for the encoding and search tests. randomText joins pieces from a fixed
 * table into up to six lines with mixed line ends, and randomNeedle picks a search text.
 * encodeRandomly turns a text into the bytes of one of several encodings, sometimes spoiled. All
 * randomness comes from the caller's generator, so a fixed seed reproduces a case.
 */
#include "support/random_texts.h"

#include <QList>
#include <iterator>

namespace corvane::test {

namespace {

const char16_t *const kPieces[] = {u"",       u"a",      u"needle", u"NeEdLe",        u"x needle y",
                                   u"\u017F", u"\u212A", u"k",      u"s\u00FC\u00DF", u"\r",
                                   u"\u20AC", u"\uFFFD", u"ee",     u"\U0001F600",    u"\0"};
const char16_t *const kNeedles[] = {u"needle",        u"NEEDLE",    u"s",  u"k",   u"ee",     u"K",
                                    u"s\u00FC\u00DF", u"\u20AC",    u"\r", u"a\r", u"\u017F", u"\n",
                                    u"e\ne",          u"\U0001F600"};

} // namespace

QString randomText(QRandomGenerator &rng)
{
    QString text;
    // bounded(7) gives 0 to 6 lines, and zero lines yield the empty text.
    const int lines = int(rng.bounded(7));
    for (int i = 0; i < lines; ++i) {
        // k counts down from the drawn 0..2 to 0, so each line gets one to three pieces.
        for (int k = int(rng.bounded(3)); k >= 0; --k)
            text += QString::fromUtf16(kPieces[rng.bounded(int(std::size(kPieces)))]);
        // Every line but the last ends in LF or CRLF, and the last one does half the time.
        if (i + 1 < lines || rng.bounded(2))
            text += rng.bounded(2) ? QStringLiteral("\r\n") : QStringLiteral("\n");
    }
    return text;
}

QString randomNeedle(QRandomGenerator &rng)
{
    return QString::fromUtf16(kNeedles[rng.bounded(int(std::size(kNeedles)))]);
}

QByteArray encodeRandomly(const QString &text, int how, QRandomGenerator &rng)
{
    QByteArray out;
    switch (how) {
    case 0: // UTF-8, no mark, sometimes spoiled so it must read as Windows-1252
        out = text.toUtf8();
        // In a third of the cases one byte is inserted at any position from 0 to size, both ends
        // included.
        if (rng.bounded(3) == 0)
            out.insert(rng.bounded(out.size() + 1), rng.bounded(2) ? "\xFF" : "\xC3");
        return out;
    case 1: // UTF-8 with mark, sometimes with malformed bytes
        out = "\xEF\xBB\xBF" + text.toUtf8();
        // The offset 0..size-3 plus 3 gives positions 3..size, so the mark stays whole.
        if (rng.bounded(3) == 0)
            out.insert(3 + rng.bounded(out.size() - 2), "\xE2\x82");
        return out;
    case 2: // Windows-1252 bytes
        for (QChar c : text)
            out += c.unicode() < 0x100 ? char(c.unicode()) : '\x80';
        return out;
    case 3:
    case 4: { // UTF-16 LE / BE, sometimes with an odd byte or a lone surrogate
        out = how == 3 ? QByteArray("\xFF\xFE") : QByteArray("\xFE\xFF");
        QString t = text;
        if (rng.bounded(4) == 0)
            t.insert(rng.bounded(t.size() + 1), QChar(0xD800));
        for (QChar c : t) {
            // Each UTF-16 unit is split into its low and high byte and written in the order the
            // mark announces.
            const char lo = char(c.unicode() & 0xFF), hi = char(c.unicode() >> 8);
            out += how == 3 ? QByteArray{&lo, 1} + QByteArray{&hi, 1}
                            : QByteArray{&hi, 1} + QByteArray{&lo, 1};
        }
        if (rng.bounded(4) == 0)
            out += 'z';
        return out;
    }
    default: { // UTF-32 LE
        out = QByteArray("\xFF\xFE\x00\x00", 4);
        // Each code point becomes four bytes, least significant first.
        for (char32_t c : text.toUcs4())
            for (int i = 0; i < 4; ++i)
                out += char(c >> (8 * i));
        return out;
    }
    }
}

} // namespace corvane::test
