#include "batch/batchcommand.h"
#include "batch/messagelines.h"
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

int main(int argc, char *argv[])
{
    corvane::ignoreFileSizeSignal();
    // With arguments the program runs from a terminal or a script: no window, no display.
    if (argc > 1)
        return corvane::runBatch(argc, argv);
    using namespace corvane;
    if (!displayNamed(argc, argv)) {
        printMessageLine(noDisplayText());
        return kStatusBadInput;
    }
    removeTemporariesOnTermination();
    std::optional<PlatformStartGuard> startGuard(std::in_place);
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
