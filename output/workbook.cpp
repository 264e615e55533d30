#include "output/workbook.h"

#include "output/workbookcheck.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <xlsxwriter.h>

namespace corvane {

namespace {

bool isHexDigit(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F');
}

// "_xHHHH_" at i, which a spreadsheet program would read as an escaped character.
bool looksLikeEscape(const QString &text, qsizetype i)
{
    if (i + 7 > text.size() || text.at(i + 1) != u'x' || text.at(i + 6) != u'_')
        return false;
    for (qsizetype k = i + 2; k < i + 6; ++k)
        if (!isHexDigit(text.at(k)))
            return false;
    return true;
}

bool needsMapping(char16_t u)
{
    return (u < 0x20 && u != u'\t' && u != u'\n') || u == u'_' || QChar::isSurrogate(u) ||
           u >= 0xFFFE;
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
            out += QStringLiteral("_x") +
                   QStringLiteral("%1").arg(uint(u), 4, 16, QLatin1Char('0')).toUpper() +
                   QLatin1Char('_');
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

QString buildFailure(const QString &folder, const QString &reason)
{
    return QStringLiteral("The workbook could not be built in the temporary folder \"%1\": %2")
        .arg(QDir::toNativeSeparators(folder), reason);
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

QString sheetText(const QString &text, bool removeEquals)
{
    QString t = text;
    if (removeEquals && t.contains(u'='))
        t.remove(u'=');
    for (const QChar c : std::as_const(t))
        if (needsMapping(c.unicode()))
            return mapForSheet(t);
    return t;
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
            const qsizetype length = r == 0 ? sheetText(list.headerText(c), false).size()
                                            : sheetText(list.cellText(r, c), c > 1).size();
            if (length > kCellChars) {
                const QString where =
                    r == 0 ? QStringLiteral("The header of column %1").arg(c)
                           : QStringLiteral("Row %1, column %2 of the results").arg(r).arg(c);
                plan.problem = QStringLiteral("%1 holds %2 characters, but a worksheet cell "
                                              "holds at most 32,767. Nothing was written.")
                                   .arg(where)
                                   .arg(length);
                return plan;
            }
            longest[size_t(c - 1)] = std::max(longest[size_t(c - 1)], length);
            plan.totalChars += length;
        }
    }
    for (const qsizetype length : longest)
        // 0 leaves an empty column at the sheet's default width; 255 is a sheet's widest.
        plan.widths.push_back(length == 0 ? 0.0 : std::min(255.0, double(length) + 2.0));
    return plan;
}

WorkbookBytes buildWorkbook(const ListSource &list, const WorkbookPlan &plan, EventPump &pump)
{
    QString failure;
    const QString parent = temporaryFolder(&failure);
    if (parent.isEmpty())
        return {{}, failure};
    const QTemporaryDir folder(parent + QStringLiteral("/corvane-workbook-XXXXXX"));
    if (!folder.isValid())
        return {{},
                QStringLiteral("Cannot create a temporary folder in \"%1\": %2")
                    .arg(QDir::toNativeSeparators(parent), folder.errorString())};
    const QString path = folder.filePath(QStringLiteral("results.xlsx"));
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
        lxw_error error = write(0, c, sheetText(list.headerText(c), false));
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
            if (const lxw_error error = write(r, c, sheetText(list.cellText(r, c), c > 1)))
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
