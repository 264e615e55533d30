/*
 * Prepares and times a headless extraction for the benchmarks. parseExtractArgs reads the options
 * and the list file. runHeadless then drives ExtractionRun over those paths with windowless
 * services, and can slow every open and read. quantile, median and readMiB summarise the figures.
 */
#include "bench/extractrun.h"

#include "engine/extractionrun.h"
#include "engine/pathlist.h"
#include "platform/services.h"

#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

namespace corvane::bench {

namespace {

struct ListedPaths : PathList
{
    QStringList paths;
    int pathCount() const override { return int(paths.size()); }
    // Indexes are 1-based: pathAt(1) is the first listed path.
    QString pathAt(int i) const override { return paths.at(i - 1); }
};

void sleepMs(double ms)
{
    std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(ms));
}

class DelayedSource : public ByteSource
{
public:
    // The comma expression sleeps before m_file is built, so the delay comes before the file is
    // opened; m_ms is declared first, so it is set before either.
    DelayedSource(const QString &path, double ms) : m_ms(ms), m_file((sleepMs(ms), path)) {}
    qsizetype read(char *into, qsizetype max) override
    {
        // Every read waits the delay, not only the first; rewind does not wait.
        sleepMs(m_ms);
        return m_file.read(into, max);
    }
    void rewind() override { m_file.rewind(); }

private:
    double m_ms;
    FileSource m_file;
};

std::vector<int> numbers(const QString &list)
{
    std::vector<int> out;
    for (const QString &n : list.split(u',', Qt::SkipEmptyParts))
        out.push_back(std::max(0, n.toInt()));
    return out;
}

std::optional<QStringList> readList(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
        return std::nullopt;
    }
    QStringList paths;
    for (const QByteArray &line : file.readAll().split('\n')) {
        QByteArray l = line;
        // Lines ending in CR LF lose the CR, and empty lines are dropped, so a trailing newline
        // adds no path.
        if (l.endsWith('\r'))
            l.chop(1);
        if (!l.isEmpty())
            paths << QString::fromUtf8(l);
    }
    return paths;
}

} // namespace

std::optional<ExtractArgs> parseExtractArgs(const QStringList &args, bool needOut)
{
    ExtractArgs a;
    a.options.include = 0;
    bool mode = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &k = args[i];
        // Takes the next argument and moves i onto it; a key that comes last gets an empty value.
        auto value = [&]() -> QString { return i + 1 < args.size() ? args[++i] : QString(); };
        // Remembers where the key stood, so that the key and its value can be copied into passOn.
        const qsizetype at = i;
        if (k == QLatin1String("--find")) {
            a.options.findByText = true;
            a.options.find = value();
            mode = true;
        } else if (k == QLatin1String("--line")) {
            a.options.findByText = false;
            a.options.line = value();
            mode = true;
        } else if (k == QLatin1String("--above")) {
            a.options.above = value();
        } else if (k == QLatin1String("--below")) {
            a.options.below = value();
        } else if (k == QLatin1String("--include")) {
            a.options.include = 1;
        } else if (k == QLatin1String("--list")) {
            a.list = value();
        } else if (k == QLatin1String("--delay-ms")) {
            a.delayMs = std::max(0.0, value().toDouble());
        } else if (k == QLatin1String("--out")) {
            a.out = value();
            // --out, --rounds, --workers and --tools are left out of passOn, because the compare
            // mode gives each spawned extract its own --out and --workers.
            continue;
        } else if (k == QLatin1String("--rounds")) {
            a.rounds = std::max(1, value().toInt());
            continue;
        } else if (k == QLatin1String("--workers")) {
            a.workers = numbers(value());
            continue;
        } else if (k == QLatin1String("--tools")) {
            a.tools = value().split(u',', Qt::SkipEmptyParts);
            continue;
        } else {
            std::fprintf(stderr, "unknown argument: %s\n", qPrintable(k));
            return std::nullopt;
        }
        // For "--above 3", at points at the key and i at "3", so both go into passOn.
        a.passOn << args.mid(at, i - at + 1);
    }
    // --find and --line both count as a mode; when both are given, the later one decides
    // findByText.
    if (!mode || a.list.isEmpty() || (needOut && a.out.isEmpty())) {
        std::fprintf(stderr, "missing --find/--line, --list or --out\n");
        return std::nullopt;
    }
    std::optional<QStringList> paths = readList(a.list);
    if (!paths)
        return std::nullopt;
    a.paths = std::move(*paths);
    return a;
}

FileOpener delayedOpener(double ms)
{
    return [ms](const QString &path) -> std::unique_ptr<ByteSource> {
        return std::make_unique<DelayedSource>(path, ms);
    };
}

double runHeadless(const ExtractArgs &a, int workers, HeadlessDialogs &dialogs,
                   ResultsModel &results)
{
    CountingEventPump pump;
    PlainWindowPointer pointer;
    PlainProgressBar progress;
    WindowlessSeams windowless;
    Services services = windowless.services(dialogs, pump, pointer, progress, QString());
    ListedPaths list;
    list.paths = a.paths;
    ExtractionRun run(services, list, a.options, results);
    // A negative count leaves the run's own number of read-ahead workers unchanged.
    if (workers >= 0)
        run.setReadAheadWorkers(workers);
    if (a.delayMs > 0)
        run.setFileOpener(delayedOpener(a.delayMs));
    QElapsedTimer timer;
    timer.start();
    // Only the run itself is timed, not the setting up of the services and the run.
    run.PushButton3_Click();
    return double(timer.nsecsElapsed()) / 1e9;
}

double quantile(std::vector<double> v, double q)
{
    std::sort(v.begin(), v.end());
    // Nearest rank after sorting: of 4 values, q = 0.25 gives index round(1.25) = 1, and q = 0.5
    // gives index 2, the upper of the two middle values.
    const size_t at = std::min(v.size() - 1, size_t(q * double(v.size() - 1) + 0.5));
    return v[at];
}

double median(std::vector<double> v)
{
    return quantile(std::move(v), 0.5);
}

double readMiB()
{
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : io.readAll().split('\n'))
        if (line.startsWith("rchar:"))
            return line.mid(6).trimmed().toDouble() / 1048576.0;
    return -1;
}

} // namespace corvane::bench
