#pragma once
// The list as a spreadsheet: headers in row 1, every checked row r in sheet row r + 1 (an
// unchecked row leaves its sheet row empty), "=" removed from the columns the list does not
// hand over as they are (ListSource::takenAsIs: columns 2 and on by default), every value a
// inline string (never a formula) but the line numbers (ListSource::holdsNumbers), which are
// numbers, column widths fitted to the longest text. The workbook is built in memory, each part
// packed as it is written (output/sheetxml.h, output/zipbuilder.h), read back by its check, and
// saved like every file the user asks for.
#include "output/listsource.h"
#include "platform/eventpump.h"

#include <QByteArray>
#include <QString>
#include <vector>

namespace corvane {

inline constexpr int kSheetRows = 1048576; // the header row included
inline constexpr int kSheetColumns = 16384;
inline constexpr qsizetype kCellChars = 32767;

// The user's temporary folder, where workbooks are built and saved; the empty text, with the
// reason in *failure, when it is missing.
QString temporaryFolder(QString *failure);

// The text of a cell as the sheet's XML writer takes it. XML cannot carry most control
// characters, so every one below U+0020 except TAB and LF (CR included, which XML would turn
// into LF) goes into the sheet as the spreadsheet escape _xHHHH_, which spreadsheet programs read
// back as the character itself. The XML writer writes those escapes, and the cell limit counts
// the text given to it, so they are left as they are here; only NUL is escaped here, as the
// cell's own text. A literal "_xHHHH_" in the text gets its underscore escaped as
// _x005F_, so it reads back unchanged. A lone surrogate and the non-characters U+FFFE and
// U+FFFF become U+FFFD.
QString writerText(const QString &text, bool removeEquals);

// What one cell costs: the characters the user's cell holds (UTF-16 units, after "=" is
// removed where it is), the characters the sheet counts against the cell limit (code
// points of the writer's text), and the characters of the sheet's XML.
struct CellSize
{
    qsizetype chars = 0;
    qsizetype counted = 0;
    qint64 xml = 0;
};
CellSize measureCell(const QString &text, bool removeEquals);

// What the pass before writing finds: the reason the list cannot go to one sheet (empty when
// it can), the width of each column, and the whole size of the texts.
struct WorkbookPlan
{
    QString problem;
    std::vector<double> widths; // 0 for a column without text
    qint64 totalChars = 0;
};
WorkbookPlan planWorkbook(const ListSource &list);

struct WorkbookBytes
{
    QByteArray bytes;
    QString failure; // empty when the bytes are a whole workbook
};
// Yields once per header cell, once per row and once per cell of a checked row. The workbook is
// built in memory; `folder` is where it is to be saved (a failure names it), and when it is empty
// the user's temporary folder, which must then exist.
WorkbookBytes buildWorkbook(const ListSource &list, const WorkbookPlan &plan, EventPump &pump,
                            const QString &folder = QString());

} // namespace corvane
