#pragma once
// The two readings of a source file: the search reading (a list of lines) and the whole-text
// reading (pieces of at most 65,536 characters). Both decode a file the same way:
// a byte-order mark wins (UTF-8, UTF-16 LE/BE, UTF-32 LE/BE; the mark is not text);
// without one the file is UTF-8 when all its bytes are valid UTF-8, else Windows-1252.
// Both split lines by the one rule of lineaccess.h. Failures throw StepFailure.
//
// These are the reference readings: simple and whole-file. The extraction run gets the same
// answers from one streaming pass (fileextraction.h).
#include <QByteArrayView>
#include <QString>
#include <QStringList>

namespace corvane {

// The flags of the last examined file. DetectByteOrderMark sets IsUtf8File (false first,
// so it is false after a failed detection); ReadFileLines stores the result in IsUnicodeFile.
extern bool IsUnicodeFile;
extern bool IsUtf8File;

inline constexpr qsizetype kWholeTextPiece = 65536;

bool DetectByteOrderMark(const QString &path);
QStringList ReadFileLines(const QString &path);
// The whole file as UTF-8 (a leading UTF-8 mark dropped), split into lines.
QStringList ReadUtf8Lines(const QString &path);
// Empty text: no lines; k line breaks: k + 1 lines.
QStringList SplitTextToLines(const QString &text);
// As a text stream reads lines: an empty file is one empty line, and a final line break
// is not followed by an empty line.
QStringList ReadTextLines(const QString &path);
QStringList ReadWholeText(const QString &path);

// The text of a file's bytes, decoded as the readings decode it.
QString decodeFileText(QByteArrayView bytes);

} // namespace corvane
