/*
 * Decides from the environment and argv alone whether a window can be tried. It also words, and
 * writes to standard error, the single line shown when no display is there.
 */
#include "platform/display.h"

#include "platform/terminal.h"

#include <QByteArray>
#include <cstring>

namespace corvane {

bool displayNamed(int argc, const char *const argv[])
{
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        if (!qEnvironmentVariableIsEmpty(name))
            return true;
    // Starts at 1 to skip the program name; the option's value is not looked at.
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0)
            return true;
    return false;
}

QString noDisplayText()
{
    return QStringLiteral("The window needs a display, and none was found (DISPLAY and "
                          "WAYLAND_DISPLAY are not set); 'corvane --help' shows how to use "
                          "Corvane from the command line.");
}

void printDisplayProblem(const QString &text)
{
    // A failed write has nowhere left to be reported, so its text is dropped.
    QString failure;
    writeAll(kStdErr, (QStringLiteral("corvane: ") + text + u'\n').toUtf8(), &failure);
}

} // namespace corvane
