#include "bench/bench.h"
#include "platform/filesizesignal.h"

#include <QApplication>
#include <QMap>
#include <cstdio>
#include <memory>
#include <sys/resource.h>

namespace corvane::bench {

namespace {
struct Entry
{
    QString usage;
    Mode mode;
    bool needsGui = true;
};
QMap<QString, Entry> &modes()
{
    static QMap<QString, Entry> all;
    return all;
}
} // namespace

bool registerMode(const QString &name, const QString &usage, Mode mode, bool needsGui)
{
    modes().insert(name, Entry{usage, std::move(mode), needsGui});
    return true;
}

double peakRssMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0; // ru_maxrss is in KiB on Linux
}

} // namespace corvane::bench

int main(int argc, char *argv[])
{
    using namespace corvane::bench;
    corvane::ignoreFileSizeSignal(); // as the program does: a save past a limit fails, it does not
                                     // kill
    // Modes that paint need a GUI application; the offscreen platform works without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const QString first = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    const bool gui = !modes().contains(first) || modes().value(first).needsGui;
    const std::unique_ptr<QCoreApplication> app(gui ? new QApplication(argc, argv)
                                                    : new QCoreApplication(argc, argv));
    QStringList args = app->arguments().mid(1);
    if (args.isEmpty() || !modes().contains(args.first())) {
        std::fprintf(stderr, "usage: corvane-bench MODE ...\n");
        for (auto it = modes().cbegin(); it != modes().cend(); ++it)
            std::fprintf(stderr, "  %s\n", qPrintable(it.value().usage));
        return 2;
    }
    const QString name = args.takeFirst();
    return modes().value(name).mode(args);
}
