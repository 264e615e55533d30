#pragma once
// Paths as the program's text, and the bytes the system takes for them. A Linux file name is
// bytes, not necessarily UTF-8: pathFromNative keeps every byte that is not part of valid UTF-8
// as a lone surrogate U+DC80..U+DCFF (the byte plus 0xDC00), and nativePath turns each one back
// into its byte, so every name the file system holds survives the trip through a QString and
// opens the same file again. Such surrogates must never reach an encoder (it would put U+FFFD or
// '?' in their place): whatever shows or writes a path uses shownPath, or cellPath for a cell
// that may hold line breaks.
#include <QByteArray>
#include <QByteArrayView>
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

// The text of a path or name as the system's calls hand it out: valid UTF-8 decoded as usual,
// each other byte kept as a lone surrogate (see above).
QString pathFromNative(QByteArrayView bytes);

// The bytes the system's file calls take for a path, or false when the path names no file: an
// empty path, one holding a NUL character, where those calls would stop reading and so name
// another file (the path's own beginning), or one holding a lone surrogate that stands for no
// byte (no name read from the system has one).
bool nativePath(const QString &path, QByteArray &out);

// The same, empty when the path names no file.
inline QByteArray nativePath(const QString &path)
{
    QByteArray out;
    return nativePath(path, out) ? out : QByteArray();
}

// Appends \\, \n, \r or \t for a backslash, LF, CR or TAB, the escapes every readable one-line
// form shares (shown paths, TSV cells, JSON strings); false, appending nothing, for any other.
inline bool appendBackslashEscape(QString &out, QChar c)
{
    switch (c.unicode()) {
    case u'\\':
        out += QLatin1StringView("\\\\");
        return true;
    case u'\n':
        out += QLatin1StringView("\\n");
        return true;
    case u'\r':
        out += QLatin1StringView("\\r");
        return true;
    case u'\t':
        out += QLatin1StringView("\\t");
        return true;
    default:
        return false;
    }
}

// The path as every list, output and message shows it: one line, readable, and read back to
// exactly one name. A path holding a line feed, CR, TAB or a byte that is not UTF-8 is written
// with those as \n, \r, \t and \xHH (two upper-case hex digits, 80 to FF) and every backslash
// of it doubled; so is a path whose backslashes could be read as one of these escapes. Every
// other path (nearly all) is the same text, unchanged.
QString shownPath(const QString &path);

// The path as a cell that is no line of text keeps it (a workbook's): exact, line breaks and
// TABs included, unless it holds a byte that is not UTF-8, which no such format can carry:
// then as shownPath writes it.
QString cellPath(const QString &path);

// What a path that names no file reports, as the Windows file calls word it.
inline QString badFileNameText()
{
    return QStringLiteral("Bad file name or number");
}

} // namespace corvane
