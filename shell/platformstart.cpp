#include "shell/platformstart.h"

#include "platform/terminal.h"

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
QList<HeldMessage> g_held;

void hold(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtFatalMsg) {
        QString failure;
        writeAll(kStdErr, (QStringLiteral("corvane: ") + displayFailedText() + u'\n').toUtf8(),
                 &failure);
        std::_Exit(3);
    }
    g_held.append({type, QString::fromUtf8(context.category), message});
}

} // namespace

QString displayFailedText()
{
    QString named = qEnvironmentVariable("QT_QPA_PLATFORM");
    for (const char *name : {"WAYLAND_DISPLAY", "DISPLAY"})
        if (!qEnvironmentVariableIsEmpty(name))
            named = QString::fromLatin1(name) + u'=' + qEnvironmentVariable(name);
    return QStringLiteral("The window could not be shown: no display could be opened (%1); "
                          "'corvane --help' shows how to use Corvane from the command line.")
        .arg(named.isEmpty() ? QStringLiteral("none named") : named);
}

PlatformStartGuard::PlatformStartGuard()
{
    g_previous = qInstallMessageHandler(hold);
}

PlatformStartGuard::~PlatformStartGuard()
{
    qInstallMessageHandler(g_previous);
    const QList<HeldMessage> held = std::exchange(g_held, {});
    for (const HeldMessage &m : held) {
        const QByteArray category = m.category.toUtf8();
        const QMessageLogContext context(nullptr, 0, nullptr, category.constData());
        qt_message_output(m.type, context, m.text);
    }
}

} // namespace corvane
