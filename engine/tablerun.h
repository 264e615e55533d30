#pragma once
// The table layout in the run: what turns it on and what it seeks, read by the run at every
// file as it reads the option boxes; and the receiver of each file's row. A run without a
// layout, or with the layout off, does exactly what it always did.
#include "engine/filetable.h"

#include <QStringList>

namespace corvane {

class StepRunner;

struct TableLayout
{
    bool perFile = false;   // one row per file
    QStringList moreFinds;  // sought after the find box's text; empty ones are ignored
    bool value = false;     // the value after the find text (by text only)
    bool lineStart = false; // find texts count only where they begin the line
};

// What a run of the layout asks of each file: by text (find the first text, then the more
// find texts) or, with `find` null, by line number.
TableOptions askedOf(const TableLayout &layout, const QString *find, qint64 above, qint64 below,
                     bool include);

// Receives each file's row, in list order, once the file is done.
class FileRowSink
{
public:
    virtual ~FileRowSink() = default;
    virtual void fileRow(const TableOptions &options, FileRow row) = 0;
    // The run is over (also when it stopped early): rows held back may be shown now.
    virtual void runEnded() {}
};

// One file's row while the run handles it, handed to the sink when the file is done,
// whichever way the run leaves it: a step that failed meanwhile makes it a failure.
class TableRowNote
{
public:
    TableRowNote(FileRowSink *sink, const StepRunner &steps, const QString &path);
    ~TableRowNote();
    TableRowNote(const TableRowNote &) = delete;
    TableRowNote &operator=(const TableRowNote &) = delete;

    bool active() const { return m_sink != nullptr; }
    // What the run asked of this file; and what the reading found.
    void asked(TableOptions options) { m_options = std::move(options); }
    void found(std::vector<TextHit> groups) { m_row.groups = std::move(groups); }
    // A stop ended the run within the file: it gets no row.
    void notDone() { m_sink = nullptr; }

private:
    FileRowSink *m_sink;
    const StepRunner &m_steps;
    int m_failuresBefore;
    TableOptions m_options;
    FileRow m_row;
};

} // namespace corvane
