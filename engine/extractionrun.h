#pragma once
// "Start Extracting": walks the file list, finds one hit per file, cuts the lines around it
// and hands each file's lines to the run's receiver: by default the results list, which
// appends the rows at the end of the run.
#include "engine/fileoutcome.h"
#include "engine/options.h"
#include "engine/pathlist.h"
#include "engine/readahead.h"
#include "engine/resultsmodel.h"
#include "engine/runreceiver.h"
#include "engine/tablerun.h"
#include "platform/services.h"

#include <atomic>
#include <vector>

namespace corvane {

class StepRunner;

class ExtractionRun
{
public:
    ExtractionRun(Services &services, const PathList &files, const OptionSource &options,
                  ResultsModel &results)
        : m_services(services), m_files(files), m_options(options), m_results(results)
    {
    }

    void PushButton3_Click();
    bool isExtracting() const { return m_isExtracting.load(); }
    // Where the rows go instead of the results list (null: the results list). Not owned.
    void setReceiver(RunReceiver *receiver) { m_receiver = receiver; }
    // Where each file's outcome goes; none by default.
    void setOutcomeSink(OutcomeSink *sink) { m_outcomes = sink; }
    // The table layout, read at every file, and where its rows go. While the layout is on,
    // each file gives one row to the sink and none to the results list, and no range warning
    // shows: the table shows what exists.
    void setTableLayout(const TableLayout *layout, FileRowSink *rows)
    {
        m_table = layout;
        m_tableRows = rows;
    }
    // Whether the last run that reached its files showed a range warning (and so appended no
    // rows); the command line turns it into its exit status.
    bool lastRunWarned() const { return m_lastRunWarned; }

    // The user's request to stop (Escape, the command line's interrupt): the run ends after the
    // file in hand, or within it when its reading takes long (ReadingInterrupt), keeps the rows
    // of the files done and says where it stopped. Ignored while no run is going. Safe from
    // any thread and from a signal handler.
    void requestStop()
    {
        if (m_isExtracting.load())
            m_stopRequested.store(true);
    }
    bool stopRequested() const { return m_stopRequested.load(); }
    // Worker threads that read the files ahead of the run (0: each file is read when the run
    // gets to it). What the run shows and gives is the same either way.
    void setReadAheadWorkers(int workers) { m_readAheadWorkers = workers; }
    // How listed files are opened (the benchmark adds latency to every open and read).
    void setFileOpener(FileOpener opener) { m_opener = std::move(opener); }

private:
    // What one run keeps track of while its receiver takes the rows.
    struct RunState
    {
        RunReceiver *receiver = nullptr;
        qint64 rowCount = 0; // rows handed to the receiver
        bool warningShown = false;
        bool warningEscaped = false; // a warning's box was closed with Escape
        int stoppedAfter = -1;       // files done when a stop request ended the run early; -1: not
        int count = 0;
        bool tableHit = false; // a file of the table layout hit
        ReadAhead *ahead = nullptr;
    };

    void extractAll(StepRunner &steps);
    // False when a stop request ended the reading of the file.
    bool extractItem(StepRunner &steps, int i, int count, RunState &run);
    void finishRun(StepRunner &steps, RunState &run);
    void warn(RunState &run, const QString &text);
    void planAhead(ReadAhead &ahead, int i, int count, const FileQuery &query) const;
    bool perFile() const { return m_table && m_tableRows && m_table->perFile; }
    // The table layout's part of the query; false when no find text is left to seek.
    bool askTable(FileQuery &query, TableRowNote &row) const;

    Services &m_services;
    const PathList &m_files;
    const OptionSource &m_options;
    ResultsModel &m_results;
    std::atomic<bool> m_isExtracting = false;
    std::atomic<bool> m_stopRequested = false;
    OutcomeSink *m_outcomes = nullptr;
    RunReceiver *m_receiver = nullptr;
    const TableLayout *m_table = nullptr;
    FileRowSink *m_tableRows = nullptr;
    bool m_lastRunWarned = false;
    int m_readAheadWorkers = defaultReadAheadWorkers();
    FileOpener m_opener = diskOpener();
};

} // namespace corvane
