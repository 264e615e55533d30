#include "bench/bench.h"

#include <QFile>

#include <QMap>
#include <cstdio>
#include <ctime>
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

bool modeNeedsGui(const QString &name)
{
    return !modes().contains(name) || modes().value(name).needsGui;
}

int runMode(QStringList args)
{
    if (args.isEmpty() || !modes().contains(args.first())) {
        std::fprintf(stderr, "usage: corvane-bench MODE ...\n");
        for (auto it = modes().cbegin(); it != modes().cend(); ++it)
            std::fprintf(stderr, "  %s\n", qPrintable(it.value().usage));
        return 2;
    }
    const QString name = args.takeFirst();
    return modes().value(name).mode(args);
}

double peakRssMiB()
{
    // The high-water mark of this program's own memory. ru_maxrss would also count the memory
    // of a parent that started this process with vfork (as posix_spawn does) before the exec.
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly))
        for (const QByteArray &line : status.readAll().split('\n'))
            if (line.startsWith("VmHWM:"))
                return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0; // ru_maxrss is in KiB on Linux
}

double processorMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

} // namespace corvane::bench
