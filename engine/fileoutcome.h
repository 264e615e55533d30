#pragma once
// How each file of the last run went: its hit line, no hit, a range warning, or a failure
// with the description its error report showed. The run hands every file's outcome to a sink
// (the file list keeps them beside its entries); a run without a sink does as it always did.
#include "engine/fileextraction.h"

#include <QString>

namespace corvane {

class StepRunner;

// The range warnings of the run, without the file name that opens each message.
QString startPastEndText(const FileExtraction &x);
QString aboveTooManyText(const FileExtraction &x);
QString belowPastEndText(const FileExtraction &x);

struct FileOutcome
{
    enum class Kind { NotSearched, Hit, NoHit, Warning, Failed };
    Kind kind = Kind::NotSearched;
    qint64 line = 0; // the hit line
    QString detail;  // the warnings, or the failure's description

    // "hit at line 12", "no hit", "warning (...)", "failed (...)"; empty when not searched.
    QString text() const;
    bool operator==(const FileOutcome &) const = default;
};

class OutcomeSink
{
public:
    virtual ~OutcomeSink() = default;
    // A run begins to process files: the outcomes of the last run are gone.
    virtual void runStarted() = 0;
    // The run took the path of entry (1-based); the next fileDone is this entry's outcome.
    virtual void fileStarted(int entry, const QString &path) = 0;
    virtual void fileDone(const FileOutcome &outcome) = 0;
};

// One file's outcome while the run handles it, handed to the sink when the file is done,
// whichever way the run leaves it. A step that failed meanwhile makes it a failure.
class OutcomeNote
{
public:
    OutcomeNote(OutcomeSink *sink, const StepRunner &steps, int entry, const QString &path);
    ~OutcomeNote();
    OutcomeNote(const OutcomeNote &) = delete;
    OutcomeNote &operator=(const OutcomeNote &) = delete;

    // The file gave a hit; its warnings, if any, are the ones the run shows for it.
    void found(const FileExtraction &x);
    // A stop ended the run within the file: it stays "not searched".
    void notSearched() { m_sink = nullptr; }

private:
    OutcomeSink *m_sink;
    const StepRunner &m_steps;
    int m_failuresBefore;
    FileOutcome m_outcome{FileOutcome::Kind::NoHit, 0, QString()};
};

} // namespace corvane
