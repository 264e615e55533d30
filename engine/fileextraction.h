#pragma once
// The extraction of one file in one streaming pass: finds the hit line (the first line that
// contains the search text, letter case ignored, or a fixed line number) and takes the lines
// above it, the hit line and the lines below it, reading no further than that. It gives the
// same answers as reading the whole text and asking LineAt / LinesAbove / LinesBelow.
#include "engine/bytesource.h"
#include "engine/encoding.h"

#include <QString>
#include <vector>

namespace corvane {

struct FileQuery
{
    bool byText = true;
    QString find;     // by text: not empty
    qint64 line = 0;  // by line number: the hit line, above 0
    qint64 above = 0; // A
    qint64 below = 0; // B
    bool include = false;
    // Units of text held for the lines above while the hit is sought. Past it they are let
    // go and read again once the hit is known, so a large A with a late or no hit cannot
    // hold the file.
    qsizetype retainLimit = qsizetype(64) << 20;
    // Bytes of rows held while it is not yet known whether the whole window exists (by line
    // number) or how many lines below there are (by text). Past it the rest is only counted,
    // and what is wanted is read again once it is known to be there: a window reaching past
    // the end is warned about in bounded memory, and kept rows are made once, at their number.
    qint64 holdLimit = qint64(16) << 20;
    // One row per file (the table layout): by text, each of `finds` is sought for its own first
    // hit in the same reading, and each gets the lines around it that exist; by line number,
    // the lines around the line that exist. Nothing is warned about: the table shows what is
    // there. `lineStart`: a text counts only where it begins its line, after blanks.
    bool perFile = false;
    std::vector<QString> finds; // by text, per file: distinct and not empty
    bool lineStart = false;

    bool operator==(const FileQuery &) const = default;
};

// One find text's part of a file's row: its first hit and the lines around it that exist.
struct TextHit
{
    qint64 hit = 0;             // 1-based; 0 when the text has no hit
    std::vector<QString> above; // up to A lines, oldest first (fewer near the top)
    QString line;               // the hit line, kept whatever the include switch says
    std::vector<QString> below; // up to B lines (fewer near the end)

    bool operator==(const TextHit &) const = default;
};

struct FileExtraction
{
    qint64 hit = 0;        // 1-based; 0 when the file has no hit
    qint64 lineCount = -1; // known when a window reached past the end, else -1
    qint64 above = 0;      // A and B as used for this file (lowered in find-by-text mode)
    qint64 below = 0;
    // By line number: the hit line lies past the end / A reaches above line 1 /
    // the lines below reach past the end.
    bool startPastEnd = false;
    bool aboveTooMany = false;
    bool belowPastEnd = false;
    std::vector<QString> lines; // above (oldest first), the hit line, below
    Encoding encoding = Encoding::Utf8;
    // One row per file: one entry per find text (by line number: one); `hit` above is then
    // the first hit among them, in the order of the texts.
    std::vector<TextHit> groups;
};

FileExtraction extractFile(ByteSource &source, const FileQuery &query);

// The same answers from the whole text, through the line functions (for tests and fuzzing).
FileExtraction extractFromText(const QString &text, const FileQuery &query);

} // namespace corvane
