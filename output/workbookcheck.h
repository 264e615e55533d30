#pragma once
// libxlsxwriter does not check the writes to its own temporary files, so a full temporary disk
// or a file-size limit gives a workbook that looks whole but is cut off inside. This check
// reads the packed workbook back: every part must unpack to its recorded size and checksum and
// end in a closing tag, and the sheet must hold exactly the rows that were written.
#include <QByteArray>
#include <QString>

namespace corvane {

// The empty text when the workbook is whole, else what is wrong with it.
QString checkWorkbook(const QByteArray &zip, qint64 expectedRows);

} // namespace corvane
