#pragma once
// Column widths and padded cells, shared by the aligned text file and the clipboard text.
#include "output/listsource.h"
#include "platform/eventpump.h"

#include <QString>
#include <vector>

namespace corvane {

enum class HeaderWidths { Count, Ignore };

// Entry c - 1 is the width of column c: the longest text of the column over all rows, checked
// or not, and its header when headers count. Yields once per pair of column and row.
std::vector<int> measureColumns(const ListSource &list, EventPump &pump, HeaderWidths headers);

// Blanks after the cell that starts at `start` up to the width (none when the cell is longer),
// then one TAB.
inline void padCell(QString &line, qsizetype start, int width)
{
    const qsizetype length = line.size() - start;
    if (width > length)
        line.resize(line.size() + (width - length), QChar(u' '));
    line += QChar(u'\t');
}

// The cell, then blanks up to the width (none when the cell is longer), then one TAB.
inline void appendPadded(QString &line, const QString &cell, int width)
{
    const qsizetype start = line.size();
    line += cell;
    padCell(line, start, width);
}

// The same for a cell of the list, appended without a copy of its own.
inline void appendPadded(QString &line, const ListSource &list, int row, int column, int width)
{
    const qsizetype start = line.size();
    list.appendCell(line, row, column);
    padCell(line, start, width);
}

} // namespace corvane
