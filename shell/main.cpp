#include "platform/display.h"
#include "platform/exitcleanup.h"
#include "platform/filesizesignal.h"
#include "platform/qsettingsstore.h"
#include "platform/qt/modalclose.h"
#include "platform/qt/qtclipboard.h"
#include "platform/qt/qtdesktop.h"
#include "platform/qt/qtdialogs.h"
#include "platform/qt/qtprogressbar.h"
#include "platform/qt/qtwindowpointer.h"
#include "shell/form1.h"
#include "shell/platformstart.h"

#include <QApplication>
#include <cstdlib>
#include <optional>

// The window program. `corvane` (batch/main.cpp) starts it without arguments; Qt's own window
// options (-platform, -style, ...) are taken, any other argument is left alone.
int main(int argc, char *argv[])
{
    corvane::ignoreFileSizeSignal();
    using namespace corvane;
    if (!displayNamed(argc, argv)) {
        printDisplayProblem(noDisplayText());
        return kNoDisplayStatus;
    }
    removeTemporariesOnTermination();
    std::optional<PlatformStartGuard> startGuard(std::in_place, argc, argv);
    QApplication app(argc, argv);
    startGuard.reset();
    QtDialogs dialogs;
    QtEventPump pump;
    QtWindowPointer pointer;
    QtProgressBar progress;
    QtClipboard clipboard;
    QtDesktop desktop;
    QSettingsStore settings;
    Services services{dialogs,   pump,    pointer,  progress,
                      clipboard, desktop, settings, QCoreApplication::applicationDirPath()};
    Form1 window(services);
    dialogs.setParent(&window);
    pointer.setWindow(&window);
    progress.setBar(window.ProgressBar1);
    QObject::connect(&window, &Form1::handCursorLoaded, &window,
                     [&pointer](const QCursor &hand) { pointer.setHandCursor(hand); });
    // Closing ends the program at once, also inside a command that is yielding: every
    // setting is already on disk and files being written are only replaced when finished.
    const auto end = [] {
        removeRegisteredTemporaries();
        std::_Exit(0);
    };
    window.setCloseAction(end);
    // Also while a box of a run or a save is up, which would make Qt drop the close request.
    ModalCloseFilter closeUnderBox(&window, end);
    app.installNativeEventFilter(&closeUnderBox);
    window.Form_Load();
    window.show();
    return app.exec();
}
