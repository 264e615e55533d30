#pragma once
// Where a run's rows go. The run hands each file's extraction on as soon as the file is done,
// in list order, and says at the end whether the rows stand: a range warning voids them all.
// The results list is one receiver; the command line's stream and the one-row-per-file table
// are others. The steps the run takes and the messages it shows stay in the run.
#include "engine/fileextraction.h"
#include "engine/resultsmodel.h"
#include "engine/roworigins.h"

#include <QString>
#include <vector>

namespace corvane {

class RunReceiver
{
public:
    virtual ~RunReceiver() = default;
    // A run begins to hand on files.
    virtual void runStarted() {}
    // A file of the list gave a hit: its lines (above, the hit line when included, below) in
    // x.lines, in file order. The receiver may move the lines away; the run does not use them
    // afterwards. Files come in list order, each at most once.
    virtual void fileExtracted(const QString &path, const FileQuery &query, FileExtraction &x) = 0;
    // The run is over. keep: it gave rows and showed no range warning, so its rows stand and
    // the run's closing empty row belongs after them; otherwise every row handed on is void.
    // Runs inside the run's closing step, so a failure here is reported as that step's.
    virtual void runEnded(bool keep) = 0;
};

// The results list as a receiver: rows are gathered in the list's compact store as files come
// and appended in one batch when the run's rows stand, followed by the run's closing empty row.
class ResultsListReceiver : public RunReceiver
{
public:
    explicit ResultsListReceiver(ResultsModel &results) : m_results(results) {}

    void runStarted() override;
    void fileExtracted(const QString &path, const FileQuery &query, FileExtraction &x) override;
    void runEnded(bool keep) override;

private:
    ResultsModel &m_results;
    RunRows m_rows; // with the file and line of each row, when the results list wants them
};

} // namespace corvane
