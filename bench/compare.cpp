// corvane-bench compare: the extraction timed against ripgrep, GNU grep and cat the same way
// for every tool: each run is a whole process started from here (ours is `corvane-bench
// extract`), given the whole file list in one process where the command line allows, its
// output written to a file. The tools take turns within a round, the order turning round by
// round, and every ratio is taken within a round (paired) before the median is taken.
#include "bench/bench.h"
#include "bench/extractrun.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cstdio>
#include <fcntl.h>
#include <map>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace corvane::bench {

namespace {

struct Timed
{
    double wall = 0;
    double cpu = 0;
    bool ok = true;
};

double seconds(const timeval &t)
{
    return double(t.tv_sec) + double(t.tv_usec) / 1e6;
}

// One process, its standard output to `out`, its errors discarded.
Timed spawn(const QStringList &argv, const QString &out, bool append)
{
    std::vector<QByteArray> bytes;
    for (const QString &arg : argv)
        bytes.push_back(arg.toLocal8Bit());
    std::vector<char *> pointers;
    for (QByteArray &b : bytes)
        pointers.push_back(b.data());
    pointers.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const QByteArray outName = QFile::encodeName(out);
    posix_spawn_file_actions_addopen(&actions, 1, outName.constData(),
                                     O_WRONLY | O_CREAT | (append ? O_APPEND : O_TRUNC), 0600);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    Timed t;
    QElapsedTimer timer;
    timer.start();
    pid_t pid = 0;
    if (posix_spawnp(&pid, pointers[0], &actions, nullptr, pointers.data(), environ) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        t.ok = false;
        return t;
    }
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    t.wall = double(timer.nsecsElapsed()) / 1e9;
    posix_spawn_file_actions_destroy(&actions);
    t.cpu = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    // grep and rg answer 1 when nothing matched; only worse is a failure.
    t.ok = WIFEXITED(status) && WEXITSTATUS(status) <= 1;
    return t;
}

// A tool given the paths: in one process when the command line holds them all, else in as
// few batches as it takes; the times add up.
Timed spawnWithPaths(const QStringList &fixed, const QStringList &paths, const QString &out)
{
    const long argMax = sysconf(_SC_ARG_MAX);
    const qsizetype budget = argMax > 0 ? qsizetype(argMax / 2) : qsizetype(100000);
    Timed total;
    qsizetype at = 0;
    bool first = true;
    while (first || at < paths.size()) {
        QStringList argv = fixed;
        qsizetype bytes = 0;
        while (at < paths.size() && (argv.size() == fixed.size() || bytes < budget)) {
            bytes += paths[at].toLocal8Bit().size() + 1 + qsizetype(sizeof(char *));
            argv << paths[at++];
        }
        const Timed t = spawn(argv, out, !first);
        total.wall += t.wall;
        total.cpu += t.cpu;
        total.ok = total.ok && t.ok;
        first = false;
    }
    return total;
}

struct Tool
{
    QString name;
    std::function<Timed()> run;
    std::vector<Timed> times;
};

// The extract mode in the program that links the engine alone, when it is built: the
// window system's libraries would cost ours a start-up the peers do not pay.
QString oursProgram()
{
    const QString lean =
        QCoreApplication::applicationDirPath() + QStringLiteral("/corvane-extract-bench");
    return QFileInfo(lean).isExecutable() ? lean : QCoreApplication::applicationFilePath();
}

std::vector<Tool> tools(const ExtractArgs &a, const QString &dir)
{
    const QStringList &paths = a.paths;
    const QString out = dir + QStringLiteral("/out.txt");
    std::vector<Tool> all;
    const std::vector<int> workers = a.workers.empty() ? std::vector<int>{-1} : a.workers;
    for (int w : workers) {
        QStringList argv{oursProgram(), QStringLiteral("extract")};
        argv << a.passOn << QStringLiteral("--out") << dir + QStringLiteral("/rows.txt");
        if (w >= 0)
            argv << QStringLiteral("--workers") << QString::number(w);
        const QString name = w < 0 ? QStringLiteral("ours") : QStringLiteral("ours-w%1").arg(w);
        const QString report = dir + QStringLiteral("/%1.txt").arg(name);
        all.push_back({name, [argv, report] { return spawn(argv, report, false); }, {}});
    }
    const QStringList context{QStringLiteral("-B"), a.options.above, QStringLiteral("-A"),
                              a.options.below};
    QStringList rg{QStringLiteral("rg"), QStringLiteral("-i"), QStringLiteral("-F"),
                   QStringLiteral("-m1")};
    rg << context << QStringLiteral("--no-filename") << QStringLiteral("-e") << a.options.find
       << QStringLiteral("--");
    QStringList rg1 = rg;
    rg1.insert(1, QStringLiteral("-j1"));
    QStringList grep{QStringLiteral("grep"), QStringLiteral("-i"), QStringLiteral("-F"),
                     QStringLiteral("-m1")};
    grep << context << QStringLiteral("-h") << QStringLiteral("-e") << a.options.find
         << QStringLiteral("--");
    const std::map<QString, QStringList> peers{{QStringLiteral("rg"), rg},
                                               {QStringLiteral("rg-j1"), rg1},
                                               {QStringLiteral("grep"), grep},
                                               {QStringLiteral("cat"), {QStringLiteral("cat")}}};
    for (const QString &name : a.tools) {
        const auto peer = peers.find(name);
        if (peer == peers.end() || (!a.options.findByText && name != QLatin1String("cat")))
            continue;
        const QStringList fixed = peer->second;
        // cat copies every byte: 265 MB written to a file each round left the page cache
        // writing back while the next round's tools ran, and ripgrep ran three times slower
        // there than alone, which flattered ours. cat measures reading, so it writes nowhere.
        const QString target = name == QLatin1String("cat") ? QStringLiteral("/dev/null") : out;
        all.push_back(
            {name, [fixed, &paths, target] { return spawnWithPaths(fixed, paths, target); }, {}});
    }
    return all;
}

// A value of ours' report line ("rows=... read_mib=...").
QString reported(const QString &dir, const QString &name, const QString &key)
{
    QFile file(dir + QStringLiteral("/%1.txt").arg(name));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("?");
    const QRegularExpression value(key + QStringLiteral("=(\\S+)"));
    const auto match = value.match(QString::fromUtf8(file.readAll()));
    return match.hasMatch() ? match.captured(1) : QStringLiteral("?");
}

void printTool(const Tool &t, const QString &dir)
{
    std::vector<double> wall, cpu;
    for (const Timed &x : t.times) {
        wall.push_back(x.wall);
        cpu.push_back(x.cpu);
    }
    std::printf("%-10s wall_s=%.3f (middle half %.3f-%.3f) cpu_s=%.3f", qPrintable(t.name),
                median(wall), quantile(wall, 0.25), quantile(wall, 0.75), median(cpu));
    // The peak memory of a process started with posix_spawn, as wait4 gives it, counts this
    // program's own memory before the exec; ours reports its own high-water mark instead, and
    // the others' cannot be told from here.
    if (t.name.startsWith(QLatin1String("ours")))
        std::printf(" peak_rss_mib=%s rows=%s read_mib=%s",
                    qPrintable(reported(dir, t.name, QStringLiteral("peak_rss_mib"))),
                    qPrintable(reported(dir, t.name, QStringLiteral("rows"))),
                    qPrintable(reported(dir, t.name, QStringLiteral("read_mib"))));
    std::printf("\n");
}

void printRatio(const Tool &ours, const Tool &peer)
{
    std::vector<double> ratio;
    for (size_t r = 0; r < ours.times.size(); ++r)
        ratio.push_back(ours.times[r].wall / peer.times[r].wall);
    std::printf("%s/%s=%.2f (paired rounds; middle half %.2f-%.2f)\n", qPrintable(ours.name),
                qPrintable(peer.name), median(ratio), quantile(ratio, 0.25), quantile(ratio, 0.75));
}

int compareMode(const QStringList &args)
{
    const std::optional<ExtractArgs> a = parseExtractArgs(args, false);
    if (!a)
        return 2;
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    std::vector<Tool> all = tools(*a, dir.path());
    bool ok = true;
    for (Tool &t : all) // warm the cache and the programs for everyone
        ok = t.run().ok && ok;
    for (int round = 0; round < a->rounds; ++round)
        for (size_t k = 0; k < all.size(); ++k) {
            Tool &t = all[(k + size_t(round)) % all.size()];
            t.times.push_back(t.run());
            ok = ok && t.times.back().ok;
        }
    std::printf("files=%d rounds=%d, whole processes, medians; ours is %s extract\n",
                int(a->paths.size()), a->rounds, qPrintable(QFileInfo(oursProgram()).fileName()));
    for (const Tool &t : all)
        printTool(t, dir.path());
    for (const Tool &ours : all)
        if (ours.name.startsWith(QLatin1String("ours")))
            for (const Tool &peer : all)
                if (!peer.name.startsWith(QLatin1String("ours")))
                    printRatio(ours, peer);
    if (!ok)
        std::printf("a tool failed in at least one run\n");
    return ok ? 0 : 1;
}

const bool registered =
    registerMode(QStringLiteral("compare"),
                 QStringLiteral("compare (--find TEXT | --line N) --above A --below B [--include] "
                                "--list LISTFILE [--rounds N] [--workers N,M,...] [--delay-ms MS] "
                                "[--tools rg,rg-j1,grep,cat]"),
                 compareMode, false);

} // namespace

} // namespace corvane::bench
