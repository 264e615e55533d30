#pragma once
// The list of inputs a batch run reads with --files-from: one path a line, or one path ending
// in NUL, which can carry any name.
#include <QString>
#include <vector>

namespace corvane {

// Appends the paths of the list to `paths`. "-" is standard input. In a list of lines a CR
// before the line break is dropped and empty lines are skipped; in a NUL-separated list empty
// entries are skipped. Each path keeps its bytes (pathFromNative); a list of lines must hold no
// NUL. Any other kind of file is read as it comes: a FIFO is read once a writer opens it and
// until the writer closes it. The problem, or the empty text.
QString readInputList(const QString &list, bool nulSeparated, std::vector<QString> &paths);

} // namespace corvane
