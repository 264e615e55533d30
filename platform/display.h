#pragma once
// Whether the window can be shown at all: without a display Qt would print its own messages and
// abort the program. Told from the environment alone, so that the program that parses the
// command line can say it in one line without loading any window library.
#include <QString>

namespace corvane {

// A display is named (DISPLAY or WAYLAND_DISPLAY), or a platform is chosen by QT_QPA_PLATFORM
// (offscreen, say), or on the command line by -platform.
bool displayNamed(int argc, const char *const argv[]);

// One line that says what is missing and where the command line is described.
QString noDisplayText();

// The status the program ends with when the window cannot be shown: the command line's status
// for bad arguments or input.
inline constexpr int kNoDisplayStatus = 3;

// Writes "corvane: TEXT" as one line to standard error.
void printDisplayProblem(const QString &text);

} // namespace corvane
