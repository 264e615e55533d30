#pragma once
// The desktop seam: opening a folder or a document with the user's default program,
// and finding out whether a spreadsheet program is there at all.
#include <QString>

namespace corvane {

class Desktop
{
public:
    virtual ~Desktop() = default;
    // Opens a local file or folder with the desktop's default program; false on failure.
    virtual bool openPath(const QString &path) = 0;
    // True when a program is registered for .xlsx workbooks or a known one is on PATH.
    virtual bool hasSpreadsheetProgram() = 0;
};

} // namespace corvane
