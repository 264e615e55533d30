#pragma once
// The main window on headless seams with a settings file of its own, loaded, shown on the
// offscreen platform and exposed: what the benchmark modes that paint start from.
#include "platform/qsettingsstore.h"
#include "platform/qt/qtclipboard.h"
#include "platform/qt/qtdesktop.h"
#include "platform/qt/qtdialogs.h"
#include "shell/form1.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QWindow>
#include <functional>

namespace corvane::bench {

// Waits until the window is exposed (on the offscreen platform too), five seconds at most.
inline void waitUntilExposed(QWidget &window)
{
    QElapsedTimer waiting;
    waiting.start();
    while (!(window.windowHandle() && window.windowHandle()->isExposed()) &&
           waiting.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

struct ShownWindow
{
    QTemporaryDir dir;
    QtDialogs dialogs;
    CountingEventPump pump;
    PlainWindowPointer pointer;
    PlainProgressBar progress;
    QtClipboard clipboard;
    QtDesktop desktop;
    QSettingsStore settings{dir.filePath(QStringLiteral("bench.ini"))};
    Services services{dialogs, pump, pointer, progress, clipboard, desktop, settings, dir.path()};
    Form1 window{services};

    // `beforeShow` sets the loaded window up before it is shown.
    explicit ShownWindow(const std::function<void(Form1 &)> &beforeShow = {})
    {
        window.Form_Load();
        if (beforeShow)
            beforeShow(window);
        window.show();
        waitUntilExposed(window);
    }
};

} // namespace corvane::bench
