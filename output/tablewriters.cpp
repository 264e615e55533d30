#include "output/tablewriters.h"

#include "engine/perfileextraction.h"

#include <QStringList>
#include <string_view>

namespace corvane {

namespace {

QString quoted(const QString &cell)
{
    QString out = cell;
    out.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + out + QLatin1Char('"');
}

// Every character a form escapes or quotes for lies at or below the backslash, so most
// characters of a cell are passed with one comparison.
bool holdsAny(QStringView cell, std::u16string_view characters)
{
    for (QChar c : cell)
        if (c.unicode() <= u'\\' && characters.find(c.unicode()) != std::u16string_view::npos)
            return true;
    return false;
}

QString lineOf(QChar separator, const QStringList &cells, bool crlf)
{
    return cells.join(separator) + (crlf ? QLatin1String("\r\n") : QLatin1String("\n"));
}

QString jsonOrNull(bool there, const QString &text)
{
    return there ? jsonString(text) : QStringLiteral("null");
}

QString number(qint64 n)
{
    return QString::number(n);
}

QString jsonGroup(const TableOptions &options, size_t g, const TextHit &hit)
{
    const bool found = hit.hit > 0;
    const bool byText = !options.finds.empty();
    QString out = "{\"find\":" + jsonOrNull(byText, byText ? options.finds[g] : QString());
    out += ",\"line\":" + (found ? number(hit.hit) : QStringLiteral("null"));
    const qint64 held = qint64(hit.above.size());
    out += ",\"above\":[";
    for (qint64 k = options.above; k >= 1; --k) {
        const bool there = found && k <= held;
        out += jsonOrNull(there, there ? hit.above[size_t(held - k)] : QString());
        if (k > 1)
            out += ',';
    }
    out += "],\"hit\":" + jsonOrNull(found && options.include, hit.line) + ",\"below\":[";
    for (qint64 k = 1; k <= options.below; ++k) {
        const bool there = found && k <= qint64(hit.below.size());
        out += jsonOrNull(there, there ? hit.below[size_t(k - 1)] : QString());
        if (k < options.below)
            out += ',';
    }
    const bool value = found && options.value && byText;
    out += "],\"value\":" +
           jsonOrNull(value, value ? valueAfter(hit.line, options.finds[g]) : QString());
    return out + '}';
}

} // namespace

QString tsvCell(const QString &cell)
{
    if (!holdsAny(cell, u"\\\t\r\n"))
        return cell;
    QString out;
    out.reserve(cell.size() + 8);
    for (QChar c : cell) {
        switch (c.unicode()) {
        case u'\\':
            out += QLatin1String("\\\\");
            break;
        case u'\t':
            out += QLatin1String("\\t");
            break;
        case u'\r':
            out += QLatin1String("\\r");
            break;
        case u'\n':
            out += QLatin1String("\\n");
            break;
        default:
            out += c;
        }
    }
    return out;
}

QString csvCell(const QString &cell)
{
    return holdsAny(cell, u",\"\r\n") ? quoted(cell) : cell;
}

QString cellsLine(TableFormat format, const std::vector<QString> &cells, bool crlf)
{
    QStringList out;
    out.reserve(qsizetype(cells.size()));
    for (const QString &cell : cells)
        out << (format == TableFormat::Csv ? csvCell(cell) : tsvCell(cell));
    return lineOf(format == TableFormat::Csv ? QLatin1Char(',') : QLatin1Char('\t'), out, crlf);
}

QString headerLine(TableFormat format, const TableOptions &options, bool crlf)
{
    std::vector<QString> names;
    for (const ColumnKey &key : tableColumns(options))
        names.push_back(columnName(key));
    return cellsLine(format, names, crlf);
}

QString jsonString(const QString &text)
{
    QString out = QStringLiteral("\"");
    out.reserve(text.size() + 2);
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text.at(i).unicode();
        const bool pair = QChar::isHighSurrogate(c) && i + 1 < n && text.at(i + 1).isLowSurrogate();
        if (pair) {
            out += text.at(i);
            out += text.at(++i);
        } else if (c == u'"' || c == u'\\') {
            out += QLatin1Char('\\');
            out += QChar(c);
        } else if (c == u'\n') {
            out += QLatin1String("\\n");
        } else if (c == u'\r') {
            out += QLatin1String("\\r");
        } else if (c == u'\t') {
            out += QLatin1String("\\t");
        } else if (c < 0x20 || QChar::isSurrogate(c)) {
            out += QLatin1String("\\u") + QString::number(c, 16).rightJustified(4, u'0');
        } else {
            out += QChar(c);
        }
    }
    return out + QLatin1Char('"');
}

QString jsonFileRow(const TableOptions &options, const FileRow &row)
{
    QString out = "{\"file\":" + jsonString(row.path) + ",\"outcome\":" + jsonString(row.outcome) +
                  ",\"groups\":[";
    const size_t groups = std::max<size_t>(options.finds.size(), 1);
    for (size_t g = 0; g < groups; ++g) {
        if (g > 0)
            out += ',';
        out += jsonGroup(options, g, g < row.groups.size() ? row.groups[g] : TextHit());
    }
    return out + "]}\n";
}

QString jsonLineRow(const QString &file, qint64 line, const QString &text)
{
    return "{\"file\":" + jsonOrNull(!file.isEmpty(), file) +
           ",\"line\":" + (line > 0 ? number(line) : QStringLiteral("null")) +
           ",\"text\":" + jsonString(text) + "}\n";
}

QString tableClipboardText(const ListSource &list)
{
    const int columns = list.columnCount();
    // The text's length without quotes, known before it is built: it grows in place once.
    qsizetype length = 0;
    for (int r = 1; r <= list.rowCount(); ++r)
        if (list.isChecked(r))
            for (int c = 1; c <= columns; ++c)
                length += list.cellLength(r, c) + 1;
    QString text;
    text.reserve(length + list.rowCount() + 4096);
    // Each cell is appended where it is kept, and quoted in place in the rare case it must be.
    auto ended = [&](qsizetype start, int c) {
        if (holdsAny(QStringView(text).mid(start), u"\t\"\r\n")) {
            const QString cell = text.mid(start);
            text.truncate(start);
            text += quoted(cell);
        }
        text += c < columns ? QLatin1Char('\t') : QLatin1Char('\r');
        if (c == columns)
            text += QLatin1Char('\n');
    };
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
