#pragma once
// Reads workbooks back with a real spreadsheet program: LibreOffice converts them to CSV.
#include <QString>
#include <QStringList>

namespace corvane::test {

// The LibreOffice program, or the empty text when it is not installed.
QString officeProgram();

// Converts each workbook to work/csv/<name>.csv (UTF-8, comma-separated, quoted by '"'), with a
// private profile and home under `work`. With quoteText every text cell is quoted and numbers
// are not, so the CSV shows which cells the program took as numbers. The empty text, or what
// went wrong.
QString convertToCsv(const QStringList &books, const QString &work, bool quoteText = false);

} // namespace corvane::test
