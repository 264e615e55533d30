/*
 * Each column gets a full pass over every row. Its width starts at the header's length (or 0) and
 * keeps the longest cell length seen.
 */
#include "output/columns.h"

namespace corvane {

std::vector<int> measureColumns(const ListSource &list, EventPump &pump, HeaderWidths headers)
{
    const int columns = list.columnCount();
    std::vector<int> widths;
    // A negative column count reserves nothing and the loop below never runs.
    widths.reserve(size_t(std::max(columns, 0)));
    for (int c = 1; c <= columns; ++c) {
        qsizetype width = headers == HeaderWidths::Count ? list.headerText(c).size() : 0;
        const int rows = list.rowCount();
        for (int r = 1; r <= rows; ++r) {
            pump.yield();
            width = std::max(width, list.cellLength(r, c));
        }
        widths.push_back(int(width));
    }
    return widths;
}

} // namespace corvane
