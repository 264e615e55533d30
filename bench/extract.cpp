// corvane-bench extract / compare: the very "Start Extracting" run, headless, on the paths of
// a list file; and the same run timed against ripgrep, GNU grep and cat on the same files.
#include "bench/bench.h"
#include "bench/headless.h"
#include "engine/extractionrun.h"
#include "engine/options.h"
#include "engine/pathlist.h"
#include "engine/resultsmodel.h"
#include "platform/services.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <algorithm>
#include <cstdio>
#include <optional>

namespace corvane::bench {

namespace {

struct ListedPaths : PathList
{
    QStringList paths;
    int pathCount() const override { return int(paths.size()); }
    QString pathAt(int i) const override { return paths.at(i - 1); }
};

struct Args
{
    PlainOptions options;
    QString list;
    QString out;
    int rounds = 5;
};

std::optional<Args> parse(const QStringList &args, bool needOut)
{
    Args a;
    a.options.include = 0;
    bool mode = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &k = args[i];
        auto value = [&]() -> QString { return i + 1 < args.size() ? args[++i] : QString(); };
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
        } else if (k == QLatin1String("--out")) {
            a.out = value();
        } else if (k == QLatin1String("--rounds")) {
            a.rounds = std::max(1, value().toInt());
        } else {
            std::fprintf(stderr, "unknown argument: %s\n", qPrintable(k));
            return std::nullopt;
        }
    }
    if (!mode || a.list.isEmpty() || (needOut && a.out.isEmpty())) {
        std::fprintf(stderr, "missing --find/--line, --list or --out\n");
        return std::nullopt;
    }
    return a;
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
        if (l.endsWith('\r'))
            l.chop(1);
        if (!l.isEmpty())
            paths << QString::fromUtf8(l);
    }
    return paths;
}

// One headless run; returns the wall time in seconds.
double runOnce(const Args &a, const QStringList &paths, HeadlessDialogs &dialogs,
               ResultsModel &results)
{
    CountingEventPump pump;
    PlainWindowPointer pointer;
    PlainProgressBar progress;
    NullClipboard clipboard;
    NullDesktop desktop;
    MemorySettingsStore settings;
    Services services{dialogs, pump, pointer, progress, clipboard, desktop, settings, QString()};
    ListedPaths list;
    list.paths = paths;
    ExtractionRun run(services, list, a.options, results);
    QElapsedTimer timer;
    timer.start();
    run.PushButton3_Click();
    return double(timer.nsecsElapsed()) / 1e9;
}

bool writeRows(const QString &path, const ResultsModel &results)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray chunk;
    for (const QString &row : results.rows()) {
        chunk += row.toUtf8();
        chunk += '\n';
        if (chunk.size() >= (1 << 20) || &row == &results.rows().back()) {
            if (file.write(chunk) != chunk.size()) {
                file.cancelWriting();
                return false;
            }
            chunk.clear();
        }
    }
    if (!file.flush()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

int extractMode(const QStringList &args)
{
    const std::optional<Args> a = parse(args, true);
    if (!a)
        return 2;
    const std::optional<QStringList> paths = readList(a->list);
    if (!paths)
        return 2;
    HeadlessDialogs dialogs;
    ResultsModel results;
    const double wall = runOnce(*a, *paths, dialogs, results);
    if (!writeRows(a->out, results)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(a->out));
        return 1;
    }
    std::printf("rows=%d files=%d wall_s=%.3f peak_rss_mib=%.1f\n", results.count(),
                int(paths->size()), wall, peakRssMiB());
    return 0;
}

// Runs a tool over the files in batches that fit a command line; output goes to a file so
// no tool can take the shortcut some take when writing to /dev/null.
double timeTool(const QString &program, const QStringList &fixed, const QStringList &paths,
                const QString &outFile)
{
    QElapsedTimer timer;
    timer.start();
    qsizetype at = 0;
    bool first = true;
    while (at < paths.size()) {
        QStringList batch = fixed;
        qsizetype bytes = 0;
        while (at < paths.size() && bytes < 100000) {
            bytes += paths[at].size() + 1;
            batch << paths[at++];
        }
        QProcess p;
        p.setStandardOutputFile(outFile, first ? QIODevice::Truncate : QIODevice::Append);
        p.setStandardErrorFile(QProcess::nullDevice());
        p.start(program, batch);
        p.waitForFinished(-1);
        first = false;
    }
    return double(timer.nsecsElapsed()) / 1e9;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

int compareMode(const QStringList &args)
{
    const std::optional<Args> a = parse(args, false);
    if (!a)
        return 2;
    const std::optional<QStringList> paths = readList(a->list);
    if (!paths)
        return 2;
    QTemporaryFile out;
    if (!out.open())
        return 1;
    const QString outPath = out.fileName();
    const bool byText = a->options.findByText;
    const QStringList context{QStringLiteral("-B"), a->options.above, QStringLiteral("-A"),
                              a->options.below};
    QStringList rg{QStringLiteral("-i"), QStringLiteral("-F"), QStringLiteral("-m1")};
    rg << context << QStringLiteral("--no-filename") << QStringLiteral("-e") << a->options.find
       << QStringLiteral("--");
    QStringList grep{QStringLiteral("-i"), QStringLiteral("-F"), QStringLiteral("-m1")};
    grep << context << QStringLiteral("-h") << QStringLiteral("-e") << a->options.find
         << QStringLiteral("--");
    const bool haveRg = !QStandardPaths::findExecutable(QStringLiteral("rg")).isEmpty();

    timeTool(QStringLiteral("cat"), {}, *paths, outPath); // warm the cache for everyone
    std::vector<double> ours, rgTimes, grepTimes, catTimes;
    int rows = 0;
    for (int round = 0; round < a->rounds; ++round) {
        HeadlessDialogs dialogs;
        dialogs.print = false;
        ResultsModel results;
        ours.push_back(runOnce(*a, *paths, dialogs, results));
        rows = results.count();
        if (byText && haveRg)
            rgTimes.push_back(timeTool(QStringLiteral("rg"), rg, *paths, outPath));
        if (byText)
            grepTimes.push_back(timeTool(QStringLiteral("grep"), grep, *paths, outPath));
        catTimes.push_back(timeTool(QStringLiteral("cat"), {}, *paths, outPath));
    }
    const double o = median(ours);
    std::printf("files=%d rounds=%d rows=%d\n", int(paths->size()), a->rounds, rows);
    std::printf("ours_s=%.3f\n", o);
    auto line = [o](const char *name, const std::vector<double> &t) {
        if (t.empty())
            return;
        const double m = median(t);
        std::printf("%s_s=%.3f ours/%s=%.2f\n", name, m, name, o / m);
    };
    line("rg", rgTimes);
    line("grep", grepTimes);
    line("cat", catTimes);
    std::printf("peak_rss_mib=%.1f\n", peakRssMiB());
    return 0;
}

const bool registeredExtract =
    registerMode(QStringLiteral("extract"),
                 QStringLiteral("extract (--find TEXT | --line N) --above A --below B [--include] "
                                "--list LISTFILE --out ROWSFILE"),
                 extractMode, false);
const bool registeredCompare =
    registerMode(QStringLiteral("compare"),
                 QStringLiteral("compare (--find TEXT | --line N) --above A --below B [--include] "
                                "--list LISTFILE [--rounds N]"),
                 compareMode);

} // namespace

} // namespace corvane::bench
