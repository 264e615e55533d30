#pragma once
// Reads workbooks back with a real spreadsheet program: LibreOffice converts them to CSV.
#include <QString>
#include <QStringList>

namespace corvane::test {

// The LibreOffice program, or the empty text when it is not installed.
QString officeProgram();

// Converts each workbook to work/csv/<name>.csv (UTF-8, comma-separated, quoted by '"'), with a
// private profile and home under `work`. The empty text, or what went wrong.
QString convertToCsv(const QStringList &books, const QString &work);

} // namespace corvane::test
