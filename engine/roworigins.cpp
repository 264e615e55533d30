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

namespace {

// The number's digits into `out`, which keeps its room from row to row: with the Line column
// on, a million rows made a million short-lived texts.
void setNumber(QString &out, qint64 value)
{
    char16_t digits[24];
    int n = 0;
    quint64 rest = value < 0 ? 0 - quint64(value) : quint64(value);
    do {
        digits[n++] = char16_t(u'0' + rest % 10);
        rest /= 10;
    } while (rest);
    if (value < 0)
        digits[n++] = u'-';
    out.resize(n);
    char16_t *to = reinterpret_cast<char16_t *>(out.data());
    for (int i = 0; i < n; ++i)
        to[i] = digits[n - 1 - i];
}

} // namespace

void RunRows::addFile(const QString &path, bool included, FileExtraction &x)
{
    const std::vector<qint64> numbers =
        m_wanted.line ? lineNumbers(included, x) : std::vector<qint64>();
    // The index gets its room at once, with a row to spare for the run's closing row: grown as
    // the rows come, a file of ten million lines had it held twice while it doubled, beside
    // the lines themselves.
    m_rows.reserveRows(m_rows.rowCount() + qsizetype(x.lines.size()) + 1);
    // The cells are reused from row to row: the path is shared once for the file's rows and
    // the number written in place, with no text made or shared per row.
    QString cells[ResultRows::Columns];
    if (m_wanted.file)
        cells[ResultRows::File] = path;
    for (size_t k = 0; k < x.lines.size(); ++k) {
        if (m_wanted.line)
            setNumber(cells[ResultRows::Line], numbers[k]);
        cells[ResultRows::Text] = std::move(x.lines[k]);
        m_rows.appendRow(cells);
        cells[ResultRows::Text] = QString(); // copied into the store or kept there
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
