/*
 * Decides from the arguments whether to hand over to the window program. When it does, it execs
 * kWindowProgram from the folder of the running executable, and it reports on standard error when
 * that cannot happen.
 */
#include "batch/windowstart.h"

#include "platform/display.h"

#include <QByteArray>
#include <QString>
#include <cerrno>
#include <climits>
#include <cstring>
#include <unistd.h>

namespace corvane {

namespace {

// Options every Qt window program takes, after one dash or two.
bool isWindowOption(const char *argument)
{
    static const char *const kOptions[] = {"platform",
                                           "platformpluginpath",
                                           "platformtheme",
                                           "plugin",
                                           "display",
                                           "geometry",
                                           "qwindowgeometry",
                                           "qwindowtitle",
                                           "qwindowicon",
                                           "style",
                                           "stylesheet",
                                           "reverse",
                                           "session",
                                           "widgetcount",
                                           "nograb",
                                           "dograb",
                                           "sync"};
    // Only exact names count: "--style" and "-style" match, while "-style=fusion" and a lone "-"
    // do not. argument[1] can be read because argument[0] is a dash, so at least the terminator
    // follows it.
    if (argument[0] != '-')
        return false;
    const char *name = argument + (argument[1] == '-' ? 2 : 1);
    for (const char *option : kOptions)
        if (std::strcmp(name, option) == 0)
            return true;
    return false;
}

// The folder this program was started from, links resolved.
QByteArray programFolder()
{
    char path[PATH_MAX];
    // readlink writes no terminator, so the length it returns is what bounds the copy below.
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return QByteArray();
    const QByteArray file(path, length);
    // Keeps the part before the last slash: "/a/b/prog" gives "/a/b".
    return file.left(file.lastIndexOf('/'));
}

} // namespace

bool wantsWindow(int argc, char *argv[])
{
    // Only the first argument is looked at: "prog -platform xcb" wants the window, but "prog x
    // -platform xcb" does not.
    return argc < 2 || isWindowOption(argv[1]);
}

int startWindow(int argc, char *argv[])
{
    if (!displayNamed(argc, argv)) {
        printDisplayProblem(noDisplayText());
        return kNoDisplayStatus;
    }
    const QByteArray window = programFolder() + '/' + kWindowProgram;
    ::execv(window.constData(), argv);
    // execv returns only when it fails, with errno telling why, so reaching this line means the
    // process was not replaced.
    printDisplayProblem(
        QStringLiteral("Cannot start the window program \"%1\": %2")
            .arg(QString::fromLocal8Bit(window), QString::fromLocal8Bit(std::strerror(errno))));
    return kNoDisplayStatus;
}

} // namespace corvane
