/*
 * Gathers a run's rows in a fresh RunRows with the list's current columns, then appends them with
 * the closing row, or drops them when the run is void.
 */
#include "engine/runreceiver.h"

namespace corvane {

void ResultsListReceiver::runStarted()
{
    m_rows = RunRows();
    m_rows.setWanted(m_results.columns());
}

void ResultsListReceiver::fileExtracted(const QString &path, const FileQuery &query,
                                        FileExtraction &x)
{
    m_rows.addFile(path, query.include, x);
}

void ResultsListReceiver::runEnded(bool keep)
{
    if (!keep) {
        m_rows = RunRows();
        return;
    }
    m_rows.addRunEnd();
    m_results.append(m_rows.take());
}

} // namespace corvane
