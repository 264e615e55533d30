#pragma once
// Files without a name, for what the command line must hold on disk rather than in memory (the
// rows of a run that a later warning may still void, standard input read as one file): the
// system removes such a file when the program ends, by a signal too, so none can be left.
#include <QByteArrayView>
#include <QString>

namespace corvane {

// Opens a new file without a name for reading and writing: in the temporary folder, else in
// /tmp or /var/tmp. The descriptor, or -1 with the reason in *failure.
int unnamedFile(QString *failure);

// Copies everything the descriptor gives into a new unnamed file, which is rewound. The new
// descriptor, or -1 with the reason in *failure.
int copyIntoUnnamedFile(int from, QString *failure);

// A descriptor of its own for the same file (its own offset), as a path under /proc names it.
int reopen(int fd);

} // namespace corvane
