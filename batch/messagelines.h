#pragma once
// The boxes of the window as lines on standard error: every message box becomes one line
// "corvane: TEXT", answered at once (OK, or No for a question), so a run never waits for a key.
// A message about one file starts with that file's path, as grep's do: "corvane: PATH: TEXT".
#include "engine/fileoutcome.h"
#include "platform/dialogs.h"

#include <QString>
#include <functional>

namespace corvane {

// The text with each run of line breaks written as " - " and every control character but TAB
// as \xHH, so that a file name can neither break a line nor send commands to a terminal.
QString printableText(const QString &text);

// One box text as one line without its line end: "corvane: " and the printable text. With a
// path, the path and ": " come first, and a range warning's leading file name (the window's
// way of naming the file) is left out, since the path names it already.
QString messageLine(const QString &text, const QString &path = QString(), bool errorReport = false);

// Writes one line to standard error.
void printMessageLine(const QString &text);

class MessageLineDialogs : public Dialogs
{
public:
    // Runs before each line is written (the progress line clears itself there).
    std::function<void()> beforeLine;
    int errorReports = 0; // boxes of the error report shown so far
    // The file the run has in hand, whose path opens its messages; empty between files.
    QString filePath;
    // Only problems are written: the run's closing words ("Done.", "Nothing was extracted.")
    // are not.
    bool quiet = false;
    // The run was stopped because nobody reads its rows: its "Stopped after ..." is held as
    // "Done.", as the end of such a run is no news.
    bool stopIsDone = false;

    Answer messageBox(const QString &text, const QString &title, Buttons buttons,
                      Icon icon) override;
    QString inputBox(const QString &, const QString &, const QString &) override { return {}; }
    QString openFiles(const QString &, const QString &) override { return {}; }
    QString saveFile(const QString &, const QString &) override { return {}; }
    QString browseForFolder(const QString &, const QString &) override { return {}; }

    // The run's closing "Done." waits until the outputs are written, so that it is never
    // followed by a failure: whether the run said it, and writing it now.
    bool doneHeld() const { return m_doneHeld; }
    void sayDone();

private:
    void print(const QString &line);

    bool m_doneHeld = false;
};

// Names the file the run has in hand at the start of its messages.
class FileNaming : public OutcomeSink
{
public:
    explicit FileNaming(MessageLineDialogs &dialogs) : m_dialogs(dialogs) {}
    void runStarted() override {}
    void fileStarted(int, const QString &path) override { m_dialogs.filePath = path; }
    void fileDone(const FileOutcome &) override { m_dialogs.filePath.clear(); }

private:
    MessageLineDialogs &m_dialogs;
};

} // namespace corvane
