#pragma once
// The machine forms of a table, each a writer over the same cells: TSV with backslash escapes,
// CSV as RFC 4180, JSON lines; and the clipboard text of the table layout, whose cells paste
// into a spreadsheet whole. Each gives text, written as UTF-8; JSON escapes what UTF-8 cannot
// carry, so its text is plain.
#include "engine/filetable.h"
#include "output/listsource.h"
#include "output/utf8chunks.h"

#include <QString>
#include <vector>

namespace corvane {

enum class TableFormat { Tsv, Csv, Jsonl };

// Each writer below has a twin that writes to chunked UTF-8 instead of giving text, escaping a
// long cell a piece at a time: a taken line of any length is written without a copy of it.
// Those return false once the output has failed.

// One line of cells in the form, ended by LF or CR LF. TSV writes "\\", "\t", "\r", "\n" for
// a backslash, TAB, CR and LF; CSV quotes a cell holding a comma, a quote, a CR or an LF, its
// quotes doubled.
QString cellsLine(TableFormat format, const std::vector<QString> &cells, bool crlf);
bool writeCellsLine(Utf8Chunks &out, TableFormat format, const std::vector<QString> &cells,
                    bool crlf);
// The names of a run's columns, and their header line (TSV or CSV).
std::vector<QString> headerCells(const TableOptions &options);
QString headerLine(TableFormat format, const TableOptions &options, bool crlf);

// A JSON string, quotes included. A lone surrogate (how a file name that is not UTF-8 is held)
// is written as its \u escape, so the name's bytes can be recovered from it.
QString jsonString(const QString &text);
// One row per file: {"file", "outcome", "groups": [{"find", "line", "above", "hit", "below",
// "value"}]}; a line that is not there, a hit line not included and a value not asked for are
// null, and "find" is null by line number. Ends in LF.
QString jsonFileRow(const TableOptions &options, const FileRow &row);
bool writeJsonFileRow(Utf8Chunks &out, const TableOptions &options, const FileRow &row);
// One row of the line layout: {"file", "line", "text"}; "file" and "line" are null where the
// row has none (the run's closing row). Ends in LF.
QString jsonLineRow(const QString &file, qint64 line, const QString &text);
bool writeJsonLineRow(Utf8Chunks &out, const QString &file, qint64 line, const QString &text);

// The table on the clipboard: the header line, then one line per row, cells separated by TAB,
// CR LF after every line; a cell holding a TAB, a quote, a CR or an LF is quoted as a
// spreadsheet reads pasted text, its quotes doubled.
QString tableClipboardText(const ListSource &list);

} // namespace corvane
