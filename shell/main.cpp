#include "platform/qsettingsstore.h"
#include "platform/qt/qtclipboard.h"
#include "platform/qt/qtdesktop.h"
#include "platform/qt/qtdialogs.h"
#include "shell/form1.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    using namespace corvane;
    QtDialogs dialogs;
    QtEventPump pump;
    PlainWindowPointer pointer;
    PlainProgressBar progress;
    QtClipboard clipboard;
    QtDesktop desktop;
    QSettingsStore settings;
    Services services{dialogs,  pump,     pointer, progress, clipboard,
                      desktop,  settings, QCoreApplication::applicationDirPath()};
    Form1 window(services);
    dialogs.setParent(&window);
    window.show();
    return app.exec();
}
