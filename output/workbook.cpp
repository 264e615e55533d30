#include "output/workbook.h"

#include "output/workbookcheck.h"
#include "platform/exitcleanup.h"
#include "platform/paths.h"
#include "platform/rawfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <fcntl.h>
#include <optional>
#include <xlsxwriter.h>

namespace corvane {

namespace {

bool isHexDigit(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F');
}

// Below U+0020 except TAB and LF: written as _xHHHH_ (by libxlsxwriter, NUL by us).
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

// Owns a libxlsxwriter workbook until it is closed.
struct WorkbookHandle
{
    lxw_workbook *book = nullptr;
    ~WorkbookHandle()
    {
        if (book)
            lxw_workbook_free(book);
    }
    lxw_error close()
    {
        lxw_workbook *b = book;
        book = nullptr;
        return workbook_close(b);
    }
};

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

QString buildFailure(const QString &folder, const QString &reason)
{
    return QStringLiteral("The workbook could not be built in the temporary folder \"%1\": %2")
        .arg(QDir::toNativeSeparators(shownPath(folder)), reason);
}

// Qt's file classes encode a path's text themselves and would turn a byte kept as a lone
// surrogate (platform/paths.h) into another name: a folder they would not reach so is reached
// through a descriptor of it, held open while it is used.
QString reachableByQt(const QString &folder, UniqueFd &held)
{
    const QByteArray bytes = nativePath(folder);
    if (bytes.isEmpty() || bytes == QFile::encodeName(folder))
        return folder;
    held.reset(::open(bytes.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    return held.isOpen() ? QStringLiteral("/proc/self/fd/%1").arg(held.get()) : folder;
}

QString buildFailure(const QString &folder, lxw_error error)
{
    return buildFailure(folder, QString::fromUtf8(lxw_strerror(error)));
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
    // Row 0 stands for the header row.
    for (int r = 0; r <= rows; ++r) {
        if (r > 0 && !list.isChecked(r))
            continue;
        for (int c = 1; c <= columns; ++c) {
            const CellSize size = r == 0 ? measureCell(list.headerText(c), false)
                                         : measureCell(list.bookCellText(r, c), !list.takenAsIs(c));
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
    QString failure;
    const QString parent = in.isEmpty() ? temporaryFolder(&failure) : in;
    if (parent.isEmpty())
        return {{}, failure};
    // Should a signal end the program while the workbook is built, neither the folder nor the
    // workbook in it stays: both are registered before the folder is made and forgotten after it
    // is removed.
    RegisteredTemporary registeredFolder, registeredBook;
    std::optional<TerminationDeferred> whileMaking(std::in_place);
    UniqueFd held;
    const QTemporaryDir folder(reachableByQt(parent, held) +
                               QStringLiteral("/.corvane-workbook-XXXXXX"));
    if (!folder.isValid())
        return {{},
                QStringLiteral("Cannot create a temporary folder in \"%1\": %2")
                    .arg(QDir::toNativeSeparators(shownPath(parent)), folder.errorString())};
    const QString path = folder.filePath(QStringLiteral("results.xlsx"));
    registeredFolder.set(QFile::encodeName(folder.path()), true);
    registeredBook.set(QFile::encodeName(path), false);
    whileMaking.reset();
    QByteArray tmpdir = QFile::encodeName(folder.path());

    lxw_workbook_options options{};
    // Rows go to a temporary file as they are written, so memory stays flat for long lists.
    options.constant_memory = LXW_TRUE;
    options.tmpdir = tmpdir.data();
    // ZIP64 only when the sheet may pass 4 GiB: some programs refuse ZIP64 containers.
    options.use_zip64 = plan.totalChars > (qint64(1) << 30) ? LXW_TRUE : LXW_FALSE;
    WorkbookHandle handle;
    handle.book = workbook_new_opt(QFile::encodeName(path).constData(), &options);
    lxw_worksheet *sheet = handle.book ? workbook_add_worksheet(handle.book, nullptr) : nullptr;
    if (!sheet)
        return {{}, buildFailure(parent, LXW_ERROR_MEMORY_MALLOC_FAILED)};

    // Empty texts are not written: the row then stays without cells, as an empty row should.
    qint64 rowsWithCells = 0;
    bool rowHasCells = false;
    const auto write = [&](int row, int column, const QString &text) {
        const QByteArray utf8 = text.toUtf8();
        if (utf8.isEmpty())
            return LXW_NO_ERROR;
        rowHasCells = true;
        return worksheet_write_string(sheet, lxw_row_t(row), lxw_col_t(column - 1),
                                      utf8.constData(), nullptr);
    };
    const auto endRow = [&] {
        rowsWithCells += rowHasCells ? 1 : 0;
        rowHasCells = false;
    };

    const int columns = int(plan.widths.size());
    for (int c = 1; c <= columns; ++c) {
        pump.yield();
        lxw_error error = write(0, c, writerText(list.headerText(c), false));
        if (!error && plan.widths[size_t(c - 1)] > 0)
            error = worksheet_set_column(sheet, lxw_col_t(c - 1), lxw_col_t(c - 1),
                                         plan.widths[size_t(c - 1)], nullptr);
        if (error)
            return {{}, buildFailure(parent, error)};
    }
    endRow();
    const int rows = list.rowCount();
    for (int r = 1; r <= rows; ++r) {
        pump.yield();
        if (!list.isChecked(r))
            continue; // its sheet row stays empty, so the sheet keeps the list's numbering
        for (int c = 1; c <= columns; ++c) {
            pump.yield();
            if (const lxw_error error =
                    write(r, c, writerText(list.bookCellText(r, c), !list.takenAsIs(c))))
                return {{}, buildFailure(parent, error)};
        }
        endRow();
    }
    if (const lxw_error error = handle.close())
        return {{}, buildFailure(parent, error)};

    QFile built(path);
    if (!built.open(QIODevice::ReadOnly))
        return {{}, buildFailure(parent, built.errorString())};
    WorkbookBytes result{built.readAll(), QString()};
    if (result.bytes.size() != built.size())
        return {{}, buildFailure(parent, built.errorString())};
    const QString damage = checkWorkbook(result.bytes, rowsWithCells);
    if (!damage.isEmpty())
        return {{}, buildFailure(parent, damage + QStringLiteral(" (is the folder full?)"))};
    return result;
}

} // namespace corvane
