// corvane-bench versus-grep: the extraction of a few files timed as a whole process (the
// extract mode of corvane-extract-bench, or of this program) against `grep -i -F` on the same
// files, in paired rounds; prints the medians. Whole processes on both sides, so start-up
// counts for both alike.
#include "bench/bench.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace corvane::bench {

namespace {

struct Race
{
    QStringList extractArgs; // everything but --rounds, handed to the extract mode
    QString find;
    QString above = QStringLiteral("0");
    QString below = QStringLiteral("0");
    QString list;
    int rounds = 5;
};

bool parseRace(const QStringList &args, Race &r)
{
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &k = args[i];
        const QString v = i + 1 < args.size() ? args[i + 1] : QString();
        if (k == QLatin1String("--rounds")) {
            r.rounds = std::max(1, v.toInt());
            ++i;
            continue;
        }
        r.extractArgs << k;
        if (k == QLatin1String("--include"))
            continue;
        r.extractArgs << v;
        ++i;
        if (k == QLatin1String("--find"))
            r.find = v;
        else if (k == QLatin1String("--above"))
            r.above = v;
        else if (k == QLatin1String("--below"))
            r.below = v;
        else if (k == QLatin1String("--list"))
            r.list = v;
    }
    return !r.find.isEmpty() && !r.list.isEmpty();
}

QStringList listedPaths(const QString &list)
{
    QFile file(list);
    QStringList paths;
    if (file.open(QIODevice::ReadOnly))
        for (const QByteArray &line : file.readAll().split('\n'))
            if (!line.isEmpty())
                paths << QString::fromUtf8(line);
    return paths;
}

// Seconds from start to exit of one process; its output goes to `out`.
double timeProcess(const QString &program, const QStringList &args, const QString &out)
{
    QProcess p;
    p.setStandardOutputFile(out);
    p.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    p.start(program, args);
    p.waitForFinished(-1);
    return double(timer.nsecsElapsed()) / 1e9;
}

double middle(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

int versusGrep(const QStringList &args)
{
    Race r;
    if (!parseRace(args, r)) {
        std::fprintf(stderr, "missing --find or --list\n");
        return 2;
    }
    QTemporaryDir dir;
    const QString rows = dir.filePath(QStringLiteral("rows"));
    const QString out = dir.filePath(QStringLiteral("out"));
    const QStringList ours =
        QStringList{QStringLiteral("extract")} + r.extractArgs + QStringList{"--out", rows};
    const QStringList grep =
        QStringList{"-i", "-F", "-m1", "-h", "-B", r.above, "-A", r.below, "-e", r.find, "--"} +
        listedPaths(r.list);
    // The extraction without the window system's libraries, when it is built beside this one.
    const QString lean =
        QCoreApplication::applicationDirPath() + QStringLiteral("/corvane-extract-bench");
    const QString self =
        QFileInfo(lean).isExecutable() ? lean : QCoreApplication::applicationFilePath();
    std::vector<double> oursTimes, grepTimes;
    timeProcess(QStringLiteral("grep"), grep, out); // warm the cache for both
    for (int round = 0; round < r.rounds; ++round) {
        oursTimes.push_back(timeProcess(self, ours, out));
        grepTimes.push_back(timeProcess(QStringLiteral("grep"), grep, out));
    }
    const double o = middle(oursTimes);
    const double g = middle(grepTimes);
    std::printf("rounds=%d ours_s=%.3f grep_s=%.3f ours/grep=%.2f\n", r.rounds, o, g, o / g);
    return 0;
}

const bool registered = registerMode(
    QStringLiteral("versus-grep"),
    QStringLiteral("versus-grep --find TEXT --above A --below B [--include] --list LISTFILE "
                   "[--rounds N]   (whole processes against grep -i -F)"),
    versusGrep, false);

} // namespace

} // namespace corvane::bench
