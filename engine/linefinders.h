#pragma once
// Finding the first line that holds the search text, letter case ignored, in whole lines of
// a buffer; and turning kept lines into text.
#include "engine/asciisearch.h"
#include "engine/encoding.h"
#include "engine/widesearch.h"

#include <QByteArray>
#include <QString>
#include <optional>
#include <string_view>
#include <vector>

namespace corvane {

// Turns kept lines into text.
QString textOf(std::string_view raw, Encoding encoding);
QString textOf(std::u16string_view wide, Encoding);

// Finds the first line holding an ASCII search text in raw UTF-8 or Windows-1252 bytes.
// Only two characters outside ASCII fold to ASCII letters in Qt's case-insensitive
// comparison: U+017F (s) and U+212A (k). In UTF-8 a line holding one of them is decoded and
// judged by Qt itself; in Windows-1252 neither can occur.
class RawFinder
{
public:
    RawFinder(const QString &needle, Encoding encoding);
    // The start of the first line in buf[from, end) that holds the text, or -1; the range
    // holds whole lines (the last may end at `end` without a break at the end of the text).
    qsizetype firstLine(const char *buf, qsizetype from, qsizetype end);
    // Units a match may span (ſ and K take more bytes than the letters they match).
    qsizetype overlap() const { return 4 * m_needle.size() + 8; }
    // The line last found holds the text in ASCII letters, so it holds it as Windows-1252 too.
    bool foundInAscii() const { return m_foundInAscii; }
    const QString &needle() const { return m_needle; }

private:
    QString m_needle;
    AsciiFinder m_ascii;
    bool m_foundInAscii = true;
    Encoding m_encoding;
    // A needle with a line feed: no line can hold it, and matches across lines would only be
    // found to be rejected, one per position in a run of breaks.
    bool m_noLineHolds = false;
    std::vector<QByteArray> m_special;
};

// Finds the first line holding any search text in decoded text with Qt's own
// case-insensitive comparison, line by line; an ASCII text is sought through the whole piece
// at once.
class WideFinder
{
public:
    explicit WideFinder(const QString &needle);
    qsizetype firstLine(const char16_t *buf, qsizetype from, qsizetype end);
    qsizetype overlap() const { return 4 * m_needle.size() + 8; }

private:
    // The start of the first line in buf[from, end) found to hold the text by `m_ascii`; or
    // -1; or where the line-by-line search must go on (`dense`).
    qsizetype firstAsciiLine(const char16_t *buf, qsizetype from, qsizetype end, bool &dense);
    QString m_needle;
    bool m_noLineHolds = false;
    std::optional<WideAsciiFinder> m_ascii;
};

bool isAscii(const QString &text);

} // namespace corvane
