#pragma once
// A workbook that looks whole but is cut off inside (a part packed short, a sheet that lost
// rows) would open as a silently shorter table. This check reads the packed workbook back
// before it is saved: every part must unpack to its recorded size and checksum and end in a
// closing tag, and the sheet must hold exactly the rows that were written.
#include <QByteArray>
#include <QString>

namespace corvane {

// The empty text when the workbook is whole, else what is wrong with it.
QString checkWorkbook(const QByteArray &zip, qint64 expectedRows);

} // namespace corvane
