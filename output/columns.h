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

// The cell, then blanks up to the width (none when the cell is longer), then one TAB.
inline void appendPadded(QString &line, const QString &cell, int width)
{
    line += cell;
    if (width > cell.size())
        line.resize(line.size() + (width - cell.size()), QChar(u' '));
    line += QChar(u'\t');
}

} // namespace corvane
