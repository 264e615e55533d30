#include "engine/roworigins.h"

#include <algorithm>

namespace corvane {

std::vector<qint64> lineNumbers(bool included, const FileExtraction &x)
{
    const qint64 count = qint64(x.lines.size());
    // A count may be negative (the user typed one); then none of those lines was taken. A
    // warning can leave out the lines above or the hit; such a run appends no rows, so the
    // numbers only have to stay beside their lines.
    const bool hitTaken = included && !x.startPastEnd;
    const qint64 above =
        x.aboveTooMany || x.startPastEnd ? 0 : std::clamp<qint64>(x.above, 0, count);
    std::vector<qint64> numbers;
    numbers.reserve(size_t(count));
    for (qint64 k = 0; k < count; ++k) {
        if (k < above)
            numbers.push_back(x.hit - above + k);
        else if (hitTaken && k == above)
            numbers.push_back(x.hit);
        else
            numbers.push_back(x.hit + 1 + (k - above - (hitTaken ? 1 : 0)));
    }
    return numbers;
}

void RunRows::addFile(const QString &path, bool included, FileExtraction &x)
{
    const std::vector<qint64> numbers =
        m_wanted.line ? lineNumbers(included, x) : std::vector<qint64>();
    // The index gets its room at once, with a row to spare for the run's closing row: grown as
    // the rows come, a file of ten million lines had it held twice while it doubled, beside
    // the lines themselves.
    m_rows.reserveRows(m_rows.rowCount() + qsizetype(x.lines.size()) + 1);
    for (size_t k = 0; k < x.lines.size(); ++k) {
        QString cells[ResultRows::Columns];
        if (m_wanted.file)
            cells[ResultRows::File] = path;
        if (m_wanted.line)
            cells[ResultRows::Line] = QString::number(numbers[k]);
        cells[ResultRows::Text] = std::move(x.lines[k]);
        m_rows.appendRow(cells);
    }
    // Each line was copied into the store or kept there; what is left is let go at once.
    x.lines = {};
}

void RunRows::addRunEnd()
{
    QString cells[ResultRows::Columns];
    m_rows.appendRow(cells);
}

} // namespace corvane
