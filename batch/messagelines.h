#pragma once
// The boxes of the window as lines on standard error: every message box becomes one line
// "corvane: TEXT", answered at once (OK, or No for a question), so a run never waits for a key.
#include "platform/dialogs.h"

#include <QString>
#include <functional>

namespace corvane {

// The text with each run of line breaks written as " - " and every control character but TAB
// as \xHH, so that a file name can neither break a line nor send commands to a terminal.
QString printableText(const QString &text);

// One box text as one line without its line end: "corvane: " and the printable text.
QString messageLine(const QString &text);

// Writes one line to standard error.
void printMessageLine(const QString &text);

class MessageLineDialogs : public Dialogs
{
public:
    // Runs before each line is written (the progress line clears itself there).
    std::function<void()> beforeLine;
    int errorReports = 0; // boxes of the error report shown so far

    Answer messageBox(const QString &text, const QString &title, Buttons buttons,
                      Icon icon) override;
    QString inputBox(const QString &, const QString &, const QString &) override { return {}; }
    QString openFiles(const QString &, const QString &) override { return {}; }
    QString saveFile(const QString &, const QString &) override { return {}; }
    QString browseForFolder(const QString &, const QString &) override { return {}; }
};

} // namespace corvane
