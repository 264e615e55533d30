/*
 * Builds a worksheet's XML in one byte buffer and passes it to the callback in pieces. begin
 * writes the opening and column widths, each cell call opens its row when the row number changes,
 * and end closes the row and sheet and passes the rest. The put helpers write into space that
 * room() has reserved and return the new end, which put() records.
 */
#include "output/sheetxml.h"

#include <cstring>

namespace corvane {

namespace {

const char kSheetStart[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
    "<sheetViews><sheetView tabSelected=\"1\" workbookViewId=\"0\"/></sheetViews>"
    "<sheetFormatPr defaultRowHeight=\"15\"/>";
const char kSheetEnd[] = "</sheetData><pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" "
                         "bottom=\"0.75\" header=\"0.3\" footer=\"0.3\"/></worksheet>\n";

// A width in characters as a sheet stores it: with the padding of its cells, in 1/256 of a
// character (the same numbers spreadsheet programs write for a width typed in).
double storedWidth(double width)
{
    // Pixels at 7 a digit, rounded, plus 5 of padding, then back to characters and cut to a whole
    // 1/256. Width 10: 70.5 rounds to 70, plus 5 is 75, 75/7*256 is 2742.86, cut to 2742, and
    // 2742/256 is 10.7109375.
    constexpr double kDigit = 7, kPadding = 5;
    return double(int((int(width * kDigit + 0.5) + kPadding) / kDigit * 256.0)) / 256.0;
}

// The 0-based column's letters are found last first and then copied out reversed: 0 gives A, 25
// gives Z, and 26 gives AA (27 yields A, then 1 yields A).
char *putColumnName(char *p, int column)
{
    char name[4];
    int n = 0;
    for (int c = column + 1; c > 0; c = (c - 1) / 26)
        name[n++] = char('A' + (c - 1) % 26);
    while (n > 0)
        *p++ = name[--n];
    return p;
}

char *putNumber(char *p, qint64 value)
{
    char digits[24];
    int n = 0;
    const bool negative = value < 0;
    // Negated as unsigned, so even the smallest qint64 has a magnitude; digits are gathered lowest
    // first.
    quint64 v = negative ? 0 - quint64(value) : quint64(value);
    do {
        digits[n++] = char('0' + v % 10);
        v /= 10;
    } while (v);
    if (negative)
        *p++ = '-';
    while (n > 0)
        *p++ = digits[--n];
    return p;
}

char *putLiteral(char *p, const char *text)
{
    while (*text)
        *p++ = *text++;
    return p;
}

bool isXmlSpace(char16_t u)
{
    return u == u' ' || (u >= u'\t' && u <= u'\r');
}

char *putUtf8(char *p, char32_t cp)
{
    // Only reached for code points of 0x80 and up, so there is no one-byte form. U+00E9 gives
    // 0xC3, then 0xA9.
    if (cp < 0x800) {
        *p++ = char(0xC0 | (cp >> 6));
    } else if (cp < 0x10000) {
        *p++ = char(0xE0 | (cp >> 12));
        *p++ = char(0x80 | ((cp >> 6) & 0x3F));
    } else {
        *p++ = char(0xF0 | (cp >> 18));
        *p++ = char(0x80 | ((cp >> 12) & 0x3F));
        *p++ = char(0x80 | ((cp >> 6) & 0x3F));
    }
    *p++ = char(0x80 | (cp & 0x3F));
    return p;
}

// The text with XML's escapes and the spreadsheet's _xHHHH_, as UTF-8; room for 7 bytes a unit.
char *putEscaped(char *p, QStringView text)
{
    const qsizetype n = text.size();
    const char16_t *u = reinterpret_cast<const char16_t *>(text.data());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = u[i];
        if (c >= 0x20 && c < 0x80 && c != u'&' && c != u'<' && c != u'>') {
            *p++ = char(c);
        } else if (c == u'&') {
            p = putLiteral(p, "&amp;");
        } else if (c == u'<') {
            p = putLiteral(p, "&lt;");
        } else if (c == u'>') {
            p = putLiteral(p, "&gt;");
        } else if (c < 0x20 && c != u'\t' && c != u'\n') {
            static const char hex[] = "0123456789ABCDEF";
            // Each other control becomes _x00HH_, seven bytes, the most one unit takes; CR becomes
            // _x000D_.
            p = putLiteral(p, "_x00");
            *p++ = hex[c >> 4];
            *p++ = hex[c & 0xF];
            *p++ = '_';
        } else if (c < 0x80) {
            *p++ = char(c);
        } else if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(u[i + 1])) {
            p = putUtf8(p, QChar::surrogateToUcs4(c, u[i + 1]));
            ++i;
        } else { // writerText leaves no lone surrogate
            p = putUtf8(p, c);
        }
    }
    return p;
}

} // namespace

SheetXml::SheetXml(std::function<void(QByteArrayView)> full) : m_full(std::move(full))
{
    m_xml.resize(kPieceBytes * 2);
}

char *SheetXml::room(qsizetype n)
{
    // Growing adds a piece of slack; a pointer from room() holds only until the next call, since
    // the resize may move the buffer.
    if (m_used + n > m_xml.size())
        m_xml.resize(m_used + n + kPieceBytes);
    return m_xml.data() + m_used;
}

void SheetXml::putText(const char *text)
{
    put(putLiteral(room(qsizetype(std::strlen(text))), text));
}

void SheetXml::begin(const std::vector<double> &widths)
{
    putText(kSheetStart);
    bool any = false;
    // Widths of zero or less are skipped, and <cols> opens before the first kept one, so with none
    // the element is left out. The XML counts columns from 1.
    for (size_t c = 0; c < widths.size(); ++c) {
        if (widths[c] <= 0)
            continue;
        const QByteArray col = "<col min=\"" + QByteArray::number(qulonglong(c + 1)) + "\" max=\"" +
                               QByteArray::number(qulonglong(c + 1)) + "\" width=\"" +
                               QByteArray::number(storedWidth(widths[c]), 'g', 15) +
                               "\" customWidth=\"1\"/>";
        putText(any ? "" : "<cols>");
        putText(col.constData());
        any = true;
        flushIfFull();
    }
    putText(any ? "</cols><sheetData>" : "<sheetData>");
}

void SheetXml::cellStart(int row, int column)
{
    char *p = room(64);
    // A new row number closes the open row and opens the next, so a row is opened, and counted,
    // only with its first cell. The reference is 1-based: row 0, column 2 is C1.
    if (row != m_row) {
        if (m_row >= 0)
            p = putLiteral(p, "</row>");
        m_row = row;
        ++m_rowsWritten;
        p = putNumber(putLiteral(p, "<row r=\""), row + 1);
        p = putLiteral(p, "\">");
    }
    p = putNumber(putColumnName(putLiteral(p, "<c r=\""), column), row + 1);
    *p++ = '"';
    put(p);
}

void SheetXml::textCell(int row, int column, QStringView text)
{
    cellStart(row, column);
    const bool keepSpace = !text.isEmpty() && (isXmlSpace(text.front().unicode()) ||
                                               isXmlSpace(text.back().unicode()));
    // 64 bytes for the tags and 7 for each UTF-16 unit, the most putEscaped writes for one.
    char *p = room(64 + 7 * text.size());
    p = putLiteral(p, keepSpace ? " t=\"inlineStr\"><is><t xml:space=\"preserve\">"
                                : " t=\"inlineStr\"><is><t>");
    p = putLiteral(putEscaped(p, text), "</t></is></c>");
    put(p);
    flushIfFull();
}

void SheetXml::numberCell(int row, int column, qint64 value)
{
    cellStart(row, column);
    char *p = room(64);
    p = putLiteral(putNumber(putLiteral(p, "><v>"), value), "</v></c>");
    put(p);
    flushIfFull();
}

void SheetXml::flushIfFull()
{
    // Nothing is passed on below kPieceBytes (262144); past it, the whole buffer goes and writing
    // restarts at its front.
    if (m_used < kPieceBytes)
        return;
    m_full(QByteArrayView(m_xml.constData(), m_used));
    m_used = 0;
}

void SheetXml::end()
{
    if (m_row >= 0)
        putText("</row>");
    putText(kSheetEnd);
    // The last piece goes however small it is, and the buffer's memory is released.
    m_full(QByteArrayView(m_xml.constData(), m_used));
    m_used = 0;
    m_xml = QByteArray();
}

} // namespace corvane
