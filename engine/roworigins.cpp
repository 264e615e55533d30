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

void RowOrigins::addFile(const QString &path, bool included, const FileExtraction &x)
{
    if (!m_wanted)
        return;
    for (const qint64 line : lineNumbers(included, x))
        m_origins.push_back(RowOrigin{path, line});
}

void RowOrigins::addRunEnd()
{
    if (m_wanted)
        m_origins.emplace_back();
}

} // namespace corvane
