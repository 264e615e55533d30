#pragma once
// The extraction of one file for the table layout (one row per file), in one streaming pass
// whatever the number of find texts: every text is sought for its own first hit, and each hit
// takes the lines above and below it that exist, while the search for the other texts goes
// on through the same lines. Memory follows what is kept: the lines above the cursor that a
// hit may still want, and the lines each hit takes. A line too long to hold while it is
// searched is let go, as in the line layout, and what a hit wants of it is read again.
#include "engine/fileextraction.h"

#include <QString>
#include <QStringView>

namespace corvane {

// Reached through extractFile when the query asks for one row per file.
FileExtraction extractPerFile(ByteSource &source, const FileQuery &query);

// The same answers from the whole text, through the line functions (for tests and fuzzing).
FileExtraction extractPerFileFromText(const QString &text, const FileQuery &query);

// Whether `find` begins the line, after any spaces and tabs (letter case ignored, as the
// search compares).
bool beginsLine(QStringView line, const QString &find);

// The hit line's text after the first occurrence of the find text, blanks (spaces and tabs)
// removed at both ends: "Total:   12.50 EUR" gives "12.50 EUR".
QString valueAfter(const QString &line, const QString &find);
// The same as a view into the line.
QStringView valueSpan(QStringView line, const QString &find);

} // namespace corvane
