// libFuzzer target over the workbook: the text a cell receives, once the sheet writer has escaped
// its control characters, holds only what XML can carry and reads back, through the spreadsheet
// escape _xHHHH_, as the cell's text (with "=" removed from the later columns and broken UTF-16
// replaced), and its measured sizes are those of the texts written; a workbook built from any list
// passes the read-back check with its own row count and fails it with another; and the check reads
// any bytes, damaged workbooks among them, without fault.
#include "bench/fuzz/fuzzlist.h"
#include "output/workbook.h"
#include "output/workbookcheck.h"

#include <QFileInfo>

using namespace corvane;
using fuzz::require;

namespace {

int hexValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

// How a spreadsheet program reads a cell's text: "_x" and four hex digits and "_" stand for
// that character.
QString readBack(const QString &s)
{
    QString out;
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] == u'_' && i + 6 < s.size() && s[i + 1] == u'x' && s[i + 6] == u'_') {
            int code = 0;
            for (qsizetype k = i + 2; k < i + 6 && code >= 0; ++k)
                code = hexValue(s[k]) < 0 ? -1 : code * 16 + hexValue(s[k]);
            if (code >= 0) {
                out += QChar(char16_t(code));
                i += 6;
                continue;
            }
        }
        out += s[i];
    }
    return out;
}

// The text with "=" removed when asked and every broken piece of UTF-16 (and the two
// non-characters XML refuses) replaced.
QString intended(const QString &text, bool removeEquals)
{
    QString t = text;
    if (removeEquals)
        t.remove(u'=');
    QString out;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c.isHighSurrogate() && i + 1 < t.size() && t[i + 1].isLowSurrogate()) {
            out += c;
            out += t[++i];
        } else if (c.isSurrogate() || c.unicode() >= 0xFFFE) {
            out += QChar(QChar::ReplacementCharacter);
        } else {
            out += c;
        }
    }
    return out;
}

// What the sheet writer puts in the sheet for the writer's text: every control character but TAB
// and LF as _xHHHH_.
QString libraryEscaped(const QString &s)
{
    QString out;
    for (const QChar c : s) {
        const char16_t u = c.unicode();
        if (u < 0x20 && u != u'\t' && u != u'\n')
            out += QStringLiteral("_x") + QString::number(u, 16).rightJustified(4, u'0').toUpper() +
                   u'_';
        else
            out += c;
    }
    return out;
}

bool xmlCarries(const QString &s)
{
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char16_t u = s[i].unicode();
        if ((u < 0x20 && u != u'\t' && u != u'\n') || u >= 0xFFFE)
            return false;
        if (QChar::isHighSurrogate(u) && i + 1 < s.size() && s[i + 1].isLowSurrogate())
            ++i;
        else if (QChar::isSurrogate(u))
            return false;
    }
    return true;
}

void checkCellText(const QString &text, bool removeEquals)
{
    const QString written = writerText(text, removeEquals);
    require(!written.contains(QChar(0)), "a NUL handed to the library");
    const QString sheet = libraryEscaped(written);
    require(xmlCarries(sheet), "a cell text XML cannot carry");
    require(readBack(sheet) == intended(text, removeEquals), "a cell text reads back changed");

    const CellSize size = measureCell(text, removeEquals);
    QString t = text;
    if (removeEquals)
        t.remove(u'=');
    require(size.chars == t.size(), "the cell's size is not its own characters");
    require(size.counted == written.toUcs4().size(), "the counted size is not the writer's");
    require(size.xml == sheet.size(), "the XML size is not what the sheet holds");
}

// Rows of the sheet that get at least one cell: the header row and checked rows with text left
// once a later column's "=" is removed (a cell of nothing but "=" gets no cell).
qint64 rowsWithCells(const ListSource &list)
{
    qint64 rows = 0;
    for (int r = 0; r <= list.rowCount(); ++r) {
        if (r > 0 && !list.isChecked(r))
            continue;
        bool any = false;
        for (int c = 1; c <= list.columnCount(); ++c) {
            const QString text = r == 0 ? list.headerText(c) : list.cellText(r, c);
            any = any || !writerText(text, r > 0 && !list.takenAsIs(c)).isEmpty();
        }
        rows += any ? 1 : 0;
    }
    return rows;
}

void checkWorkbookOf(fuzz::Input &in)
{
    const std::uint8_t flip = in.byte();
    const std::uint8_t flipAt = in.byte();
    const fuzz::FuzzList list(in);
    for (int r = 0; r <= list.rowCount(); ++r)
        for (int c = 1; c <= list.columnCount(); ++c)
            checkCellText(r == 0 ? list.headerText(c) : list.cellText(r, c), r > 0 && c > 1);
    const WorkbookPlan plan = planWorkbook(list);
    require(plan.problem.isEmpty(), "a small list does not fit a sheet");
    CountingEventPump pump;
    WorkbookBytes built = buildWorkbook(list, plan, pump);
    if (!built.failure.isEmpty())
        std::fprintf(stderr, "%s\n", qPrintable(built.failure));
    require(built.failure.isEmpty(), "the read-back check refused what the writer wrote");
    const qint64 rows = rowsWithCells(list);
    require(checkWorkbook(built.bytes, rows).isEmpty(), "the check refuses the workbook");
    require(!checkWorkbook(built.bytes, rows + 1).isEmpty(), "the check misses a missing row");
    if (flip) { // a damaged copy: any answer, but no fault while reading it
        const qsizetype at = qsizetype(flipAt) * built.bytes.size() / 256;
        built.bytes[at] = char(built.bytes[at] ^ flip);
        (void)checkWorkbook(built.bytes, rows);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // Workbooks are built in the temporary folder; memory-backed, when there is one, is faster.
    static const bool inMemory = QFileInfo(QStringLiteral("/dev/shm")).isDir() &&
                                 qputenv("TMPDIR", QByteArrayLiteral("/dev/shm"));
    (void)inMemory;
    fuzz::Input in(data, size);
    const std::uint8_t how = in.byte();
    switch (how % 3) {
    case 0:
        checkCellText(fuzz::utf16Of(in.rest()), how & 4);
        break;
    case 1:
        checkWorkbookOf(in);
        break;
    default:
        (void)checkWorkbook(in.rest(), how >> 2);
        break;
    }
    return 0;
}
