#pragma once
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

} // namespace corvane
