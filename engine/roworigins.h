#pragma once
// The rows one run gathers, in the compact store the results list then takes whole: each
// file's lines and, only when asked for, the file and line number each came from. Asked for
// nothing, a row's File and Line cells stay empty (a byte each).
#include "engine/cellstore.h"
#include "engine/fileextraction.h"
#include "engine/resultcolumns.h"

#include <vector>

namespace corvane {

class RunRows
{
public:
    // Which cells to fill beside the rows' texts.
    void setWanted(ResultColumns wanted) { m_wanted = wanted; }

    // Takes the file's lines (moved out of x), in the order of its lines: the lines above, the
    // hit line when it was included, the lines below.
    void addFile(const QString &path, bool included, FileExtraction &x);
    // The run's closing row, which belongs to no file.
    void addRunEnd();

    bool isEmpty() const { return m_rows.isEmpty(); }
    CellStore take() { return std::move(m_rows); }

private:
    ResultColumns m_wanted;
    CellStore m_rows{ResultRows::Columns};
};

// The line numbers of the file's lines, in the order of x.lines.
std::vector<qint64> lineNumbers(bool included, const FileExtraction &x);

} // namespace corvane
