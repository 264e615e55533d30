#pragma once
// Qt ends the program with abort() when no platform plugin can start: a display that is named
// but cannot be reached, or a -platform that does not exist. While the application object is
// made, Qt's messages are held; a fatal one ends the program with one line on standard error
// and status 3 instead, and otherwise the held messages are passed on as Qt would have printed
// them.
#include <QString>

namespace corvane {

class PlatformStartGuard
{
public:
    PlatformStartGuard(int argc, char *argv[]);
    ~PlatformStartGuard();
    PlatformStartGuard(const PlatformStartGuard &) = delete;
    PlatformStartGuard &operator=(const PlatformStartGuard &) = delete;
};

// The line said when the window cannot be shown although a display or platform was named.
QString displayFailedText();

} // namespace corvane
