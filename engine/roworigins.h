#pragma once
// Gathers, beside the rows of one run, the file and line number each row came from. It holds
// nothing unless asked to, so a run without the optional columns keeps its memory as it was.
#include "engine/fileextraction.h"
#include "engine/resultcolumns.h"

#include <vector>

namespace corvane {

class RowOrigins
{
public:
    void setWanted(bool wanted) { m_wanted = wanted; }
    bool wanted() const { return m_wanted; }

    // One origin for every line the file gave, in the order of its lines: the lines above,
    // the hit line when it was included, the lines below.
    void addFile(const QString &path, bool included, const FileExtraction &x);
    // The run's closing row, which belongs to no file.
    void addRunEnd();

    std::vector<RowOrigin> take() { return std::move(m_origins); }

private:
    bool m_wanted = false;
    std::vector<RowOrigin> m_origins;
};

// The line numbers of the file's lines, in the order of x.lines.
std::vector<qint64> lineNumbers(bool included, const FileExtraction &x);

} // namespace corvane
