#pragma once
// The standard streams of a command run from a terminal or a script: whether a stream is a
// terminal, how wide it is, and writing whole buffers to it with a closed pipe told apart from
// a real failure.
#include <QByteArrayView>
#include <QString>

namespace corvane {

inline constexpr int kStdOut = 1;
inline constexpr int kStdErr = 2;

bool isTerminal(int fd);
// Whether the terminal takes the usual control sequences (TERM is set and is not "dumb").
bool terminalTakesEscapes();

// Standard input, output and error that the program was started without (`corvane ... >&-`)
// are opened on /dev/null, so that no file the program opens later takes their numbers and
// gets rows or messages written into it. Which of the three were closed, as bits 1 << fd.
int claimClosedStandardStreams();
// The terminal's width in columns, or 0 when it cannot be told.
int terminalColumns(int fd);

// A write to a closed pipe then fails with an error instead of ending the process, so the
// command can stop quietly when the reader has gone (`corvane ... | head`).
void ignoreBrokenPipe();

enum class WriteResult { Written, ReaderGone, Failed };
// Writes every byte, going on after interruptions; on Failed, *failure says why.
WriteResult writeAll(int fd, QByteArrayView bytes, QString *failure);

} // namespace corvane
