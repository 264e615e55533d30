/*
 * Holds Qt's log messages while the application object is built, so that a fatal one ends the
 * program with one plain line and kNoDisplayStatus instead of Qt's abort. The guard's constructor
 * records any -platform value and installs hold. Its destructor restores the previous handler and
 * replays the held messages in the order they came. displayFailedText reads the recorded value, so
 * it can name a -platform argument only after the constructor has run.
 */
#include "shell/platformstart.h"

#include "platform/display.h"

#include <QList>
#include <cstdlib>

namespace corvane {

namespace {

struct HeldMessage
{
    QtMsgType type;
    QString category;
    QString text;
};

QtMessageHandler g_previous = nullptr;
QString g_platformArgument; // the value of -platform on the command line, if any
QList<HeldMessage> g_held;

void hold(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtFatalMsg) {
        printDisplayProblem(displayFailedText());
        // std::_Exit runs no atexit handlers or static destructors, so nothing more is printed;
        // the held messages are dropped.
        std::_Exit(kNoDisplayStatus);
    }
    g_held.append({type, QString::fromUtf8(context.category), message});
}

} // namespace

QString displayFailedText()
{
    QString named = g_platformArgument.isEmpty()
                        ? qEnvironmentVariable("QT_QPA_PLATFORM")
                        : QStringLiteral("-platform ") + g_platformArgument;
    // With no -platform and no QT_QPA_PLATFORM, the first non-empty of WAYLAND_DISPLAY, then
    // DISPLAY, is named, for example "DISPLAY=:1".
    for (const char *name : {"WAYLAND_DISPLAY", "DISPLAY"})
        if (named.isEmpty() && !qEnvironmentVariableIsEmpty(name))
            named = QString::fromLatin1(name) + u'=' + qEnvironmentVariable(name);
    return QStringLiteral("The window could not be shown: no display could be opened (%1); "
                          "'corvane --help' shows how to use Corvane from the command line.")
        .arg(named.isEmpty() ? QStringLiteral("none named") : named);
}

PlatformStartGuard::PlatformStartGuard(int argc, char *argv[])
{
    // The bound i + 1 < argc keeps argv[i + 1] in range. A later -platform overrides an earlier
    // one.
    for (int i = 1; i + 1 < argc; ++i)
        if (qstrcmp(argv[i], "-platform") == 0 || qstrcmp(argv[i], "--platform") == 0)
            g_platformArgument = QString::fromLocal8Bit(argv[i + 1]);
    g_previous = qInstallMessageHandler(hold);
}

PlatformStartGuard::~PlatformStartGuard()
{
    qInstallMessageHandler(g_previous);
    // The list is emptied before the replay, so a later guard starts with nothing held.
    const QList<HeldMessage> held = std::exchange(g_held, {});
    for (const HeldMessage &m : held) {
        const QByteArray category = m.category.toUtf8();
        const QMessageLogContext context(nullptr, 0, nullptr, category.constData());
        qt_message_output(m.type, context, m.text);
    }
}

} // namespace corvane
