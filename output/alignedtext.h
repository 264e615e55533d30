#pragma once
// The aligned text file: a header line, then one line per checked row, every cell padded with
// blanks to its column's width and followed by a TAB, every line ended by CR LF, in UTF-8
// without a byte-order mark.
#include "output/listsource.h"
#include "platform/dialogs.h"
#include "platform/eventpump.h"
#include "platform/progress.h"

#include <QString>

namespace corvane {

// Writes the list to the path, replacing a file that is there, and shows the progress on the
// bar when one is given. True when the file was written. A failure is reported once (through
// the error report, naming the path and the reason) and leaves an old file at the path exactly
// as it was.
bool SaveListviewProperlySpaced(const ListSource &list, const QString &path, ProgressBar *progress,
                                EventPump &pump, Dialogs &dialogs);

} // namespace corvane
