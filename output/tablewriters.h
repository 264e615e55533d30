#pragma once
// The machine forms of a table, each a writer over the same cells: TSV with backslash escapes,
// CSV as RFC 4180, JSON lines; and the clipboard text of the table layout, whose cells paste
// into a spreadsheet whole. Each gives text, written as UTF-8; JSON escapes what UTF-8 cannot
// carry, so its text is plain.
#include "engine/filetable.h"
#include "output/listsource.h"

#include <QString>
#include <vector>

namespace corvane {

enum class TableFormat { Tsv, Csv, Jsonl };

// "\\", "\t", "\r", "\n" for a backslash, TAB, CR and LF; every other character as it is.
QString tsvCell(const QString &cell);
// Quoted, quotes doubled, when the cell holds a comma, a quote, a CR or an LF.
QString csvCell(const QString &cell);

// One line of cells in the form (TSV or CSV), ended by LF or CR LF.
QString cellsLine(TableFormat format, const std::vector<QString> &cells, bool crlf);
// The header line of a run's columns (TSV or CSV).
QString headerLine(TableFormat format, const TableOptions &options, bool crlf);

// A JSON string, quotes included. A lone surrogate (how a file name that is not UTF-8 is held)
// is written as its \u escape, so the name's bytes can be recovered from it.
QString jsonString(const QString &text);
// One row per file: {"file", "outcome", "groups": [{"find", "line", "above", "hit", "below",
// "value"}]}; a line that is not there, a hit line not included and a value not asked for are
// null, and "find" is null by line number. Ends in LF.
QString jsonFileRow(const TableOptions &options, const FileRow &row);
// One row of the line layout: {"file", "line", "text"}; "file" and "line" are null where the
// row has none (the run's closing row). Ends in LF.
QString jsonLineRow(const QString &file, qint64 line, const QString &text);

// The table on the clipboard: the header line, then one line per row, cells separated by TAB,
// CR LF after every line; a cell holding a TAB, a quote, a CR or an LF is quoted as a
// spreadsheet reads pasted text, its quotes doubled.
QString tableClipboardText(const ListSource &list);

} // namespace corvane
