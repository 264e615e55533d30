/*
 * Writes lists as tab-separated, comma-separated or JSON-lines text into a Utf8Chunks stream, and
 * builds a ListSource's tab-separated clipboard text. The write functions chain their appends with
 * &&, so the first failed append stops the rest and the call returns false. A cell goes through
 * unchanged unless holdsAny finds a character to escape; writeEscaped then escapes it a piece at a
 * time. The QString functions run the same writers through writtenText.
 */
#include "output/tablewriters.h"

#include "engine/perfileextraction.h"
#include "platform/paths.h"

#include <algorithm>
#include <string_view>

namespace corvane {

namespace {

// A long cell is escaped a piece of this many characters at a time.
constexpr qsizetype kPieceChars = 1 << 16;

// Every character a form escapes or quotes for lies at or below the backslash, so most
// characters of a cell are passed with one comparison.
bool holdsAny(QStringView cell, std::u16string_view characters)
{
    for (QChar c : cell)
        if (c.unicode() <= u'\\' && characters.find(c.unicode()) != std::u16string_view::npos)
            return true;
    return false;
}

void tsvEscape(QString &out, QStringView text)
{
    // Each character that appendBackslashEscape does not write itself is appended unchanged.
    for (QChar c : text)
        if (!appendBackslashEscape(out, c))
            out += c;
}

void csvEscape(QString &out, QStringView text)
{
    for (QChar c : text) {
        // Inside a quoted cell only the quote needs care: it is doubled, so a"b becomes a""b; the
        // enclosing quotes come from the caller.
        if (c == u'"')
            out += QLatin1Char('"');
        out += c;
    }
}

// Pairs of surrogates never straddle a piece (see writeEscaped), so a pair is whole here.
void jsonEscape(QString &out, QStringView text)
{
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text.at(i).unicode();
        const bool pair = QChar::isHighSurrogate(c) && i + 1 < n && text.at(i + 1).isLowSurrogate();
        if (pair) {
            out += text.at(i);
            out += text.at(++i);
        } else if (c == u'"') {
            out += QLatin1String("\\\"");
        } else if (appendBackslashEscape(out, QChar(c))) {
            continue;
        } else if (c < 0x20 || QChar::isSurrogate(c)) {
            out += QLatin1String("\\u") + QString::number(c, 16).rightJustified(4, u'0');
        } else {
            out += QChar(c);
        }
    }
}

// The text escaped a piece at a time, so a cell of any length costs a piece beside itself.
template <class Escape> bool writeEscaped(Utf8Chunks &out, QStringView text, Escape escape)
{
    QString piece;
    while (!text.isEmpty()) {
        const QStringView part = wholeCharacters(text, kPieceChars);
        // Emptied but not freed, so one buffer serves every piece.
        piece.resize(0);
        escape(piece, part);
        if (!out.append(piece))
            return false;
        text = text.sliced(part.size());
    }
    return true;
}

bool writeCell(Utf8Chunks &out, TableFormat format, QStringView cell)
{
    if (format == TableFormat::Csv) {
        // A CSV cell is quoted only when it holds a comma, quote, CR or LF: a,b is written as
        // "a,b".
        if (!holdsAny(cell, u",\"\r\n"))
            return out.append(cell);
        return out.append(u"\"") && writeEscaped(out, cell, csvEscape) && out.append(u"\"");
    }
    // A tab-separated cell is escaped only when it holds a backslash, tab, CR or LF.
    return holdsAny(cell, u"\\\t\r\n") ? writeEscaped(out, cell, tsvEscape) : out.append(cell);
}

bool writeJsonString(Utf8Chunks &out, QStringView text)
{
    return out.append(u"\"") && writeEscaped(out, text, jsonEscape) && out.append(u"\"");
}

bool writeJsonOrNull(Utf8Chunks &out, bool there, QStringView text)
{
    return there ? writeJsonString(out, text) : out.append(u"null");
}

bool writeNumberOrNull(Utf8Chunks &out, qint64 n)
{
    return out.append(n > 0 ? QString::number(n) : QStringLiteral("null"));
}

bool writeJsonGroup(Utf8Chunks &out, const TableOptions &options, size_t g, const TextHit &hit)
{
    // A group is written as {find, line, above, hit, below, value}; with no hit, every field but
    // find is null, and the arrays still hold options.above and options.below entries.
    const bool found = hit.hit > 0;
    const bool byText = !options.finds.empty();
    bool ok = out.append(u"{\"find\":") &&
              writeJsonOrNull(out, byText, byText ? options.finds[g] : QString()) &&
              out.append(u",\"line\":") && writeNumberOrNull(out, found ? hit.hit : 0) &&
              out.append(u",\"above\":[");
    const qint64 held = qint64(hit.above.size());
    // k counts down from options.above to 1 and reads hit.above[held - k], so the last held line
    // comes last and missing leading entries are null. With above 3 and two held: null, above[0],
    // above[1]. below reads hit.below in order, with nulls after.
    for (qint64 k = options.above; ok && k >= 1; --k) {
        const bool there = found && k <= held;
        ok = writeJsonOrNull(out, there, there ? hit.above[size_t(held - k)] : QString()) &&
             (k == 1 || out.append(u","));
    }
    ok = ok && out.append(u"],\"hit\":") &&
         writeJsonOrNull(out, found && options.include, hit.line) && out.append(u",\"below\":[");
    for (qint64 k = 1; ok && k <= options.below; ++k) {
        const bool there = found && k <= qint64(hit.below.size());
        ok = writeJsonOrNull(out, there, there ? hit.below[size_t(k - 1)] : QString()) &&
             (k == options.below || out.append(u","));
    }
    // value needs a hit, options.value and searched texts, since valueSpan takes the group's find.
    const bool value = found && options.value && byText;
    return ok && out.append(u"],\"value\":") &&
           writeJsonOrNull(out, value,
                           value ? valueSpan(hit.line, options.finds[g]) : QStringView()) &&
           out.append(u"}");
}

// What a writer writes, as text: for the forms' single cells and rows.
template <class Write> QString writtenText(Write write)
{
    QByteArray bytes;
    // The collector never refuses a chunk, and flush passes on what is still held, so bytes ends
    // with all that was written; the writer's result is not looked at.
    Utf8Chunks out(kPieceChars, [&bytes](QByteArrayView chunk) {
        bytes += chunk;
        return true;
    });
    write(out);
    out.flush();
    return QString::fromUtf8(bytes);
}

} // namespace

bool writeCellsLine(Utf8Chunks &out, TableFormat format, const std::vector<QString> &cells,
                    bool crlf)
{
    // Cells are joined by comma or tab, with no separator after the last, and the line ends in
    // CRLF or LF; no cells gives only the line ending.
    const QStringView separator = format == TableFormat::Csv ? u"," : u"\t";
    for (size_t c = 0; c < cells.size(); ++c)
        if ((c > 0 && !out.append(separator)) || !writeCell(out, format, cells[c]))
            return false;
    return out.append(crlf ? u"\r\n" : u"\n");
}

QString cellsLine(TableFormat format, const std::vector<QString> &cells, bool crlf)
{
    return writtenText([&](Utf8Chunks &out) { writeCellsLine(out, format, cells, crlf); });
}

std::vector<QString> headerCells(const TableOptions &options)
{
    std::vector<QString> names;
    for (const ColumnKey &key : tableColumns(options))
        names.push_back(columnName(key));
    return names;
}

QString headerLine(TableFormat format, const TableOptions &options, bool crlf)
{
    return cellsLine(format, headerCells(options), crlf);
}

QString jsonString(const QString &text)
{
    return writtenText([&](Utf8Chunks &out) { writeJsonString(out, text); });
}

bool writeJsonFileRow(Utf8Chunks &out, const TableOptions &options, const FileRow &row)
{
    bool ok = out.append(u"{\"file\":") && writeJsonString(out, row.path) &&
              out.append(u",\"outcome\":") && writeJsonString(out, row.outcome) &&
              out.append(u",\"groups\":[");
    // At least one group is written even when no texts are searched; a row with fewer groups than
    // that gets an empty TextHit for each missing one, written as not found.
    const size_t groups = std::max<size_t>(options.finds.size(), 1);
    for (size_t g = 0; ok && g < groups; ++g)
        ok = (g == 0 || out.append(u",")) &&
             writeJsonGroup(out, options, g, g < row.groups.size() ? row.groups[g] : TextHit());
    return ok && out.append(u"]}\n");
}

QString jsonFileRow(const TableOptions &options, const FileRow &row)
{
    return writtenText([&](Utf8Chunks &out) { writeJsonFileRow(out, options, row); });
}

bool writeJsonLineRow(Utf8Chunks &out, const QString &file, qint64 line, const QString &text)
{
    // An empty file name is written as null, as is a line number of zero or less.
    return out.append(u"{\"file\":") && writeJsonOrNull(out, !file.isEmpty(), file) &&
           out.append(u",\"line\":") && writeNumberOrNull(out, line) && out.append(u",\"text\":") &&
           writeJsonString(out, text) && out.append(u"}\n");
}

QString jsonLineRow(const QString &file, qint64 line, const QString &text)
{
    return writtenText([&](Utf8Chunks &out) { writeJsonLineRow(out, file, line, text); });
}

QString tableClipboardText(const ListSource &list)
{
    const int columns = list.columnCount();
    // The text's length without quotes, known before it is built: it grows in place once.
    qsizetype length = 0;
    // Each checked cell's length plus one for its tab or CR; the extra rowCount covers each LF,
    // and 4096 leaves room for the header and quotes.
    for (int r = 1; r <= list.rowCount(); ++r)
        if (list.isChecked(r))
            for (int c = 1; c <= columns; ++c)
                length += list.cellLength(r, c) + 1;
    QString text;
    text.reserve(length + list.rowCount() + 4096);
    // Each cell is appended where it is kept, and quoted in place in the rare case it must be.
    auto ended = [&](qsizetype start, int c) {
        // The cell already stands in text from start; if it holds a tab, quote, CR or LF, it is
        // copied out, cut off and put back in quotes with its quotes doubled: say "hi" becomes
        // "say ""hi""".
        if (holdsAny(QStringView(text).mid(start), u"\t\"\r\n")) {
            const QString cell = text.mid(start);
            text.truncate(start);
            text += QLatin1Char('"');
            csvEscape(text, cell);
            text += QLatin1Char('"');
        }
        text += c < columns ? QLatin1Char('\t') : QLatin1Char('\r');
        if (c == columns)
            text += QLatin1Char('\n');
    };
    // The header row is always written and unchecked rows are skipped; a tab follows each cell but
    // a row's last, which gets CR LF. With no columns the text stays empty.
    for (int c = 1; c <= columns; ++c) {
        const qsizetype start = text.size();
        text += list.headerText(c);
        ended(start, c);
    }
    for (int r = 1; r <= list.rowCount(); ++r)
        if (list.isChecked(r))
            for (int c = 1; c <= columns; ++c) {
                const qsizetype start = text.size();
                list.appendCell(text, r, c);
                ended(start, c);
            }
    return text;
}

} // namespace corvane
