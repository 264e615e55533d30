#pragma once
// The dialogs seam: every message box, input box, file dialog and folder browser of the
// program goes through this interface, so tests can script the answers.
#include <QString>
#include <optional>
#include <stdexcept>

namespace corvane {

enum class Buttons { Ok, YesNo };
enum class Icon { None, Warning };
// Escape: an OK box closed with the Escape key rather than its button (a question's Escape is
// its No).
enum class Answer { Ok, Yes, No, Escape };

// Thrown by Dialogs::openFiles when the selection does not fit the dialog's result buffer.
// Qt's dialog has no such limit; the type lets a dialog that has one say so.
class FileDialogBufferTooSmall : public std::runtime_error
{
public:
    FileDialogBufferTooSmall() : std::runtime_error("file dialog result buffer too small") {}
};

// What the results list's "Table Layout..." dialog holds.
struct TableLayoutChoice
{
    bool perFile = false;   // "One row per file"
    QString moreFinds;      // "More find texts": one a line
    bool value = false;     // "Value after the find text"
    bool lineStart = false; // "Find texts start the line"

    bool operator==(const TableLayoutChoice &) const = default;
};

class Dialogs
{
public:
    virtual ~Dialogs() = default;

    // Texts arrive exactly as the program words them (CR, LF and CR LF inside).
    virtual Answer messageBox(const QString &text, const QString &title, Buttons buttons,
                              Icon icon) = 0;
    // Returns the typed answer; the empty text when the user cancels.
    virtual QString inputBox(const QString &prompt, const QString &title,
                             const QString &proposed) = 0;
    // The open dialog's result text: one full path for one file; for several files the folder,
    // a NUL, and the names separated by NULs; the empty text on cancel.
    virtual QString openFiles(const QString &title, const QString &filter) = 0;
    // One full path, or the empty text on cancel. No default extension is added.
    virtual QString saveFile(const QString &title, const QString &filter) = 0;
    // The chosen folder, or the empty text on cancel.
    virtual QString browseForFolder(const QString &title, const QString &startFolder) = 0;
    // The "Table Layout..." dialog, showing `current`, its value box greyed out when the find
    // mode is by line number. The choices made, or nothing when the user cancels. A seam
    // without the window has no such dialog.
    virtual std::optional<TableLayoutChoice> tableLayout(const TableLayoutChoice &current,
                                                         bool byLineNumber)
    {
        (void)current;
        (void)byLineNumber;
        return std::nullopt;
    }
};

} // namespace corvane
