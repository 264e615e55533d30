#pragma once
#include <QByteArray>
#include <QString>

namespace corvane {

// The directory separator of this platform, standing where Windows paths have a backslash.
inline constexpr QChar kSep = u'/';

// The text after the last separator; a path without one is returned whole.
inline QString FileNameFromPath(const QString &path)
{
    const qsizetype at = path.lastIndexOf(kSep);
    return at < 0 ? path : path.mid(at + 1);
}

// True when the date and time of last change of the path can be read (files and folders).
bool FileExistsByDate(const QString &path);

// The bytes the system's file calls take for a path, or false when the path names no file: an
// empty path, or one holding a NUL character, where those calls would stop reading and so name
// another file (the path's own beginning).
bool nativePath(const QString &path, QByteArray &out);

// What a path that names no file reports, as the Windows file calls word it.
inline QString badFileNameText()
{
    return QStringLiteral("Bad file name or number");
}

} // namespace corvane
