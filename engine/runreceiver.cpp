#include "engine/runreceiver.h"

#include <iterator>

namespace corvane {

void ResultsListReceiver::runStarted()
{
    m_rows.clear();
    m_origins = RowOrigins();
    m_origins.setWanted(m_results.wantsOrigins());
}

void ResultsListReceiver::fileExtracted(const QString &path, const FileQuery &query,
                                        FileExtraction &x)
{
    m_origins.addFile(path, query.include, x); // before the lines move away
    // Moved, not copied: a file may give millions of rows.
    if (m_rows.empty())
        m_rows = std::move(x.lines);
    else
        m_rows.insert(m_rows.end(), std::make_move_iterator(x.lines.begin()),
                      std::make_move_iterator(x.lines.end()));
}

void ResultsListReceiver::runEnded(bool keep)
{
    std::vector<QString> rows = std::move(m_rows);
    m_rows.clear();
    if (!keep)
        return;
    rows.emplace_back();
    m_origins.addRunEnd();
    m_results.append(std::move(rows), m_origins.take());
}

} // namespace corvane
