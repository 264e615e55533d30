#include "output/workbook.h"

#include "output/sheetxml.h"
#include "output/workbookcheck.h"
#include "output/zipbuilder.h"
#include "platform/paths.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace corvane {

namespace {

bool isHexDigit(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F');
}

// Below U+0020 except TAB and LF: written as _xHHHH_ (by the sheet's XML writer, NUL here).
bool isEscapedControl(char16_t u)
{
    return u < 0x20 && u != u'\t' && u != u'\n';
}

// "_xHHHH_" at i once written, which a spreadsheet program would read as an escaped character.
// The closing underscore may also be the first one of the escape that the next character
// becomes in the sheet.
bool looksLikeEscape(const QString &text, qsizetype i)
{
    if (i + 7 > text.size() || text.at(i + 1) != u'x')
        return false;
    const char16_t closing = text.at(i + 6).unicode();
    if (closing != u'_' && !isEscapedControl(closing))
        return false;
    for (qsizetype k = i + 2; k < i + 6; ++k)
        if (!isHexDigit(text.at(k)))
            return false;
    return true;
}

bool needsMapping(char16_t u)
{
    return u == 0 || u == u'_' || QChar::isSurrogate(u) || u >= 0xFFFE;
}

QString withoutEquals(const QString &text, bool removeEquals)
{
    if (!removeEquals || !text.contains(u'='))
        return text;
    QString t = text;
    return t.remove(u'=');
}

QString mapForSheet(const QString &text)
{
    QString out;
    out.reserve(text.size() + 16);
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = text.at(i).unicode();
        if (!needsMapping(u)) {
            out += QChar(u);
        } else if (u == u'_') {
            out += looksLikeEscape(text, i) ? QStringLiteral("_x005F_") : QStringLiteral("_");
        } else if (QChar::isHighSurrogate(u) && i + 1 < n && text.at(i + 1).isLowSurrogate()) {
            out += QChar(u);
            out += text.at(++i);
        } else if (QChar::isSurrogate(u) || u >= 0xFFFE) {
            out += QChar(QChar::ReplacementCharacter);
        } else {
            out += QStringLiteral("_x0000_");
        }
    }
    return out;
}

// Why a cell cannot go to a sheet; empty when it can.
QString cellProblem(int row, int column, const CellSize &size)
{
    if (size.chars <= kCellChars && size.counted <= kCellChars)
        return QString();
    const QString where =
        row == 0 ? QStringLiteral("The header of column %1").arg(column)
                 : QStringLiteral("Row %1, column %2 of the results").arg(row).arg(column);
    if (size.chars > kCellChars)
        return QStringLiteral("%1 holds %2 characters, but a worksheet cell holds at most "
                              "32,767. Nothing was written.")
            .arg(where)
            .arg(size.chars);
    return QStringLiteral("%1 holds %2 characters, but its NUL characters and texts of the form "
                          "_xHHHH_ are written as escapes of 7 characters, which makes %3, and "
                          "a worksheet cell holds at most 32,767. Nothing was written.")
        .arg(where)
        .arg(size.chars)
        .arg(size.counted);
}

// A whole number that a sheet's double holds exactly: up to 15 digits, no sign, no blanks.
bool wholeNumber(QStringView text, qint64 *value)
{
    if (text.isEmpty() || text.size() > 15)
        return false;
    qint64 v = 0;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
        v = v * 10 + (c.unicode() - u'0');
    }
    *value = v;
    return true;
}

// The parts of a workbook of one sheet besides the sheet itself.
const char kContentTypes[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
    "<Default Extension=\"rels\" "
    "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
    "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
    "<Override PartName=\"/xl/workbook.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
    "<Override PartName=\"/xl/worksheets/sheet1.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
    "<Override PartName=\"/xl/styles.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
    "</Types>\n";
const char kPackageRelations[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
    "relationships/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>\n";
const char kWorkbook[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
    "<bookViews><workbookView/></bookViews>"
    "<sheets><sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>\n";
const char kWorkbookRelations[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
    "relationships/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
    "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
    "relationships/styles\" Target=\"styles.xml\"/></Relationships>\n";
const char kStyles[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
    "<fonts count=\"1\"><font><sz val=\"11\"/><name val=\"Calibri\"/><family val=\"2\"/>"
    "</font></fonts><fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
    "<fill><patternFill patternType=\"gray125\"/></fill></fills><borders count=\"1\"><border>"
    "<left/><right/><top/><bottom/><diagonal/></border></borders><cellStyleXfs count=\"1\">"
    "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
    "<cellXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" "
    "xfId=\"0\"/></cellXfs><cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" "
    "builtinId=\"0\"/></cellStyles></styleSheet>\n";

QString buildFailure(const QString &folder, const QString &reason)
{
    return QStringLiteral("The workbook could not be built in the temporary folder \"%1\": %2")
        .arg(QDir::toNativeSeparators(shownPath(folder)), reason);
}

} // namespace

QString temporaryFolder(QString *failure)
{
    // Qt gives the empty text when the folder named by TMPDIR does not exist; never fall back
    // to the current or the root folder then.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::TempLocation);
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        const QString named = qEnvironmentVariable("TMPDIR", QStringLiteral("/tmp"));
        *failure = QStringLiteral("The temporary folder \"%1\" does not exist.")
                       .arg(QDir::toNativeSeparators(named));
        return QString();
    }
    return folder;
}

QString writerText(const QString &text, bool removeEquals)
{
    const QString t = withoutEquals(text, removeEquals);
    for (const QChar c : t)
        if (needsMapping(c.unicode()))
            return mapForSheet(t);
    return t;
}

CellSize measureCell(const QString &text, bool removeEquals)
{
    const QString t = withoutEquals(text, removeEquals);
    CellSize size;
    size.chars = t.size();
    if (size.chars > kCellChars)
        return size; // too long whatever its escapes
    const qsizetype n = t.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = t.at(i).unicode();
        if (QChar::isHighSurrogate(u) && i + 1 < n && t.at(i + 1).isLowSurrogate()) {
            ++i;
            size.counted += 1;
            size.xml += 2;
        } else if (u == 0 || (u == u'_' && looksLikeEscape(t, i))) {
            size.counted += 7;
            size.xml += 7;
        } else {
            size.counted += 1;
            size.xml += isEscapedControl(u) ? 7 : 1;
        }
    }
    return size;
}

WorkbookPlan planWorkbook(const ListSource &list)
{
    WorkbookPlan plan;
    const int columns = list.columnCount();
    const int rows = list.rowCount();
    if (columns > kSheetColumns) {
        plan.problem = QStringLiteral("The list has %1 columns, but a worksheet holds at most "
                                      "16,384. Nothing was written.")
                           .arg(columns);
        return plan;
    }
    if (qint64(rows) + 1 > kSheetRows) {
        plan.problem = QStringLiteral("The results have %1 rows, but a worksheet holds at most "
                                      "1,048,575 rows below its header. Nothing was written.")
                           .arg(rows);
        return plan;
    }
    std::vector<qsizetype> longest(size_t(std::max(columns, 0)), 0);
    QString cell; // each cell is read into it: no text of its own per cell
    // Row 0 stands for the header row.
    for (int r = 0; r <= rows; ++r) {
        if (r > 0 && !list.isChecked(r))
            continue;
        for (int c = 1; c <= columns; ++c) {
            if (r > 0 && list.cellLength(r, c) > kCellChars) {
                cell = list.bookCellText(r, c); // a long line is shared, not copied
            } else if (r > 0) {
                cell.resize(0);
                list.appendBookCell(cell, r, c);
            }
            const CellSize size = r == 0 ? measureCell(list.headerText(c), false)
                                         : measureCell(cell, !list.takenAsIs(c));
            plan.problem = cellProblem(r, c, size);
            if (!plan.problem.isEmpty())
                return plan;
            longest[size_t(c - 1)] = std::max(longest[size_t(c - 1)], size.chars);
            plan.totalChars += size.xml;
        }
    }
    for (const qsizetype length : longest)
        // 0 leaves an empty column at the sheet's default width; 255 is a sheet's widest.
        plan.widths.push_back(length == 0 ? 0.0 : std::min(255.0, double(length) + 2.0));
    return plan;
}

WorkbookBytes buildWorkbook(const ListSource &list, const WorkbookPlan &plan, EventPump &pump,
                            const QString &in)
{
    // Built in memory; the user's temporary folder is where the command then saves it.
    QString failure;
    const QString parent = in.isEmpty() ? temporaryFolder(&failure) : in;
    if (parent.isEmpty())
        return {{}, failure};
    // ZIP64 only when the sheet may pass 4 GiB: some programs refuse ZIP64 containers.
    ZipBuilder zip(plan.totalChars > (qint64(1) << 30));
    zip.addPart("[Content_Types].xml", kContentTypes);
    zip.addPart("_rels/.rels", kPackageRelations);
    zip.addPart("xl/workbook.xml", kWorkbook);
    zip.addPart("xl/_rels/workbook.xml.rels", kWorkbookRelations);
    zip.addPart("xl/styles.xml", kStyles);
    zip.beginPart("xl/worksheets/sheet1.xml");
    SheetXml sheet([&zip](QByteArrayView xml) { zip.write(xml); });
    sheet.begin(plan.widths);

    // Empty texts are not written: the row then stays without cells, as an empty row should.
    const auto text = [&](int row, int column, const QString &t) {
        if (!t.isEmpty())
            sheet.textCell(row, column - 1, t);
    };
    const int columns = int(plan.widths.size());
    for (int c = 1; c <= columns; ++c) {
        pump.yield();
        text(0, c, writerText(list.headerText(c), false));
    }
    const int rows = list.rowCount();
    QString cell; // each cell is read into it: no text of its own per cell
    for (int r = 1; r <= rows; ++r) {
        pump.yield();
        if (!list.isChecked(r))
            continue; // its sheet row stays empty, so the sheet keeps the list's numbering
        for (int c = 1; c <= columns; ++c) {
            pump.yield();
            cell.resize(0);
            list.appendBookCell(cell, r, c);
            qint64 number = 0;
            if (list.holdsNumbers(c) && wholeNumber(cell, &number))
                sheet.numberCell(r, c - 1, number);
            else
                text(r, c, writerText(cell, !list.takenAsIs(c)));
        }
    }
    sheet.end();
    zip.endPart();
    WorkbookBytes result;
    if (!zip.finish(&result.bytes))
        return {{}, buildFailure(parent, QStringLiteral("Out of memory"))};
    const QString damage = checkWorkbook(result.bytes, sheet.rowsWritten());
    if (!damage.isEmpty())
        return {{}, buildFailure(parent, damage)};
    return result;
}

} // namespace corvane
