#pragma once
// The optional columns of the results list: the file a row came from and the row's line
// number in that file. Both are off unless the user turns them on; with both off the list has
// its one "Results" column and every row, cell and written byte is what it was without them.
#include <QString>

namespace corvane {

inline const QString kFileHeader = QStringLiteral("File");
inline const QString kLineHeader = QStringLiteral("Line");

struct ResultColumns
{
    bool file = false;
    bool line = false;

    bool any() const { return file || line; }
    bool operator==(const ResultColumns &) const = default;
};

// Where one result row came from: the path as listed and the 1-based line number in that
// file. An empty path and line 0 stand for a cell that stays empty (the run's closing row,
// rows appended while the column was off).
struct RowOrigin
{
    QString path;
    qint64 line = 0;
};

} // namespace corvane

namespace corvane {

// The rows of the results list as a run gathers them and the list holds them: a CellStore of
// three cells per row, the path, the line number (decimal, empty for none) and the row's text.
namespace ResultRows {
enum Column { File = 0, Line = 1, Text = 2, Columns = 3 };
} // namespace ResultRows

} // namespace corvane
