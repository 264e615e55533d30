#include "bench/bench.h"
#include "platform/filesizesignal.h"

#include <QApplication>
#include <memory>

int main(int argc, char *argv[])
{
    using namespace corvane::bench;
    corvane::ignoreFileSizeSignal(); // as the program does: a save past a limit fails, it does not
                                     // kill
    // Modes that paint need a GUI application; the offscreen platform works without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const bool gui = modeNeedsGui(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString());
    const std::unique_ptr<QCoreApplication> app(gui ? new QApplication(argc, argv)
                                                    : new QCoreApplication(argc, argv));
    return runMode(app->arguments().mid(1));
}
