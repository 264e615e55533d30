// corvane-bench listview [ROWS] [--columns file,line] [--window-only]: the end of a run that
// found ROWS result lines (1,000,000 by default) of about 45 characters, 1,000 to a file, with
// the optional columns when asked. The rows are made file by file, as the extraction makes
// them. The window's side gathers them as a run does (RunRows), appends them to the results
// list shown in the real window (offscreen) and paints the list once; the yardstick puts the
// same rows into a plain QStringList. Rounds alternate; prints the best of each and the ratio.
// With --window-only the window's side runs once, alone: the peak memory printed is then what
// holding the rows costs the whole process. With --plain-only the yardstick runs once, alone,
// beside the same shown window: bench/million-bench.sh pairs the two as whole processes.
#include "bench/bench.h"
#include "bench/origins.h"
#include "bench/shownwindow.h"
#include "engine/roworigins.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTreeView>
#include <algorithm>
#include <cstdio>
#include <utility>

namespace corvane::bench {

namespace {

constexpr int kRounds = 5; // the best of several: the machine may be busy with other work
constexpr int kRowsPerFile = 1000;

// One file's lines, rows first .. first + count - 1 of the whole: lines of mixed length.
FileExtraction fileLines(int first, int count)
{
    FileExtraction x;
    x.hit = 1;
    x.lines.reserve(size_t(count));
    for (int i = first; i < first + count; ++i)
        x.lines.push_back(QString::number(i) + QStringLiteral(": the quick brown fox ") +
                          QString(i % 23, u'x'));
    return x;
}

QString filePath(int file)
{
    return QStringLiteral("/home/user/corpus/d%1/f%2.txt")
        .arg(file % 100, 3, 10, QLatin1Char('0'))
        .arg(file, 6, 10, QLatin1Char('0'));
}

// Makes the rows file by file and hands each file's lines to `take`.
template <class Take> void eachFile(int rows, Take &&take)
{
    for (int first = 0, file = 0; first < rows; first += kRowsPerFile, ++file) {
        FileExtraction x = fileLines(first, std::min(kRowsPerFile, rows - first));
        take(file, x);
    }
}

// The window's side: the rows gathered as a run gathers them, then appended and painted.
// Gives the times of gathering, appending, and laying out and painting, in ms, and the
// processor time of the three.
std::vector<double> fillWindow(Form1 &window, int rows)
{
    const double processor = processorMs();
    QElapsedTimer timer;
    timer.start();
    RunRows run;
    run.setWanted(window.results().columns());
    eachFile(rows, [&](int file, FileExtraction &x) { run.addFile(filePath(file), true, x); });
    const qint64 gathered = timer.nsecsElapsed();
    window.results().append(run.take());
    const qint64 appended = timer.nsecsElapsed();
    window.ListView2->viewport()->repaint(); // lays the rows out, then paints what shows
    const qint64 painted = timer.nsecsElapsed();
    return {gathered / 1e6, (appended - gathered) / 1e6, (painted - appended) / 1e6,
            processorMs() - processor};
}

// The yardstick: the same rows, made file by file, moved into a plain QStringList. Gives the
// time and the processor time in ms; the list is freed outside both.
std::pair<double, double> fillPlain(int rows)
{
    const double processor = processorMs();
    QElapsedTimer timer;
    timer.start();
    QStringList plain;
    eachFile(rows, [&](int, FileExtraction &x) {
        for (QString &line : x.lines)
            plain.append(std::move(line));
    });
    const std::pair<double, double> took{timer.nsecsElapsed() / 1e6, processorMs() - processor};
    if (plain.size() != rows)
        std::fprintf(stderr, "listview: unexpected row count\n");
    return took;
}

int listview(QStringList args)
{
    const bool windowOnly = args.removeAll(QStringLiteral("--window-only")) > 0;
    const bool plainOnly = args.removeAll(QStringLiteral("--plain-only")) > 0;
    const std::optional<ResultColumns> columns = takeColumns(args);
    if (!columns)
        return 2;
    const int rows = args.isEmpty() ? 1000000 : args.first().toInt();
    if (rows <= 0) {
        std::fprintf(stderr, "listview: ROWS must be a positive number\n");
        return 2;
    }
    ShownWindow shown([&](Form1 &window) { window.results().setColumns(*columns); });
    Form1 &window = shown.window;

    if (plainOnly) {
        const auto [took, used] = fillPlain(rows);
        std::printf("listview rows=%d plain fill_ms=%.1f cpu_ms=%.1f peak_rss_mib=%.1f\n", rows,
                    took, used, peakRssMiB());
        return 0;
    }

    // Each round starts from nothing, the previous round's rows being freed outside the timing.
    double baseline = 1e300;
    double filled = 1e300;
    std::vector<double> parts; // of the window's best round
    for (int round = 0; round < (windowOnly ? 1 : kRounds); ++round) {
        if (!windowOnly)
            baseline = std::min(baseline, fillPlain(rows).first);
        window.results().clear();
        QCoreApplication::processEvents();
        const std::vector<double> took = fillWindow(window, rows);
        const double total = took[0] + took[1] + took[2];
        if (total < filled) {
            filled = total;
            parts = took;
        }
    }
    if (window.results().count() != rows)
        std::fprintf(stderr, "listview: unexpected row count in the window\n");

    std::printf("listview rows=%d%s%s\n", rows, columns->file ? " +File" : "",
                columns->line ? " +Line" : "");
    if (!windowOnly)
        std::printf("  rows into a plain QStringList:  %8.1f ms\n", baseline);
    std::printf("  rows into the shown results:    %8.1f ms\n", filled);
    std::printf("    of which gathered %.1f, appended %.1f, laid out and painted %.1f ms\n",
                parts[0], parts[1], parts[2]);
    if (!windowOnly)
        std::printf("  ratio:                          %8.2f x (goal <= 1.5)\n", filled / baseline);
    std::printf("  peak RSS:                       %8.1f MiB%s\n", peakRssMiB(),
                windowOnly ? " (goal <= 150)" : " (both sides; --window-only for the window's)");
    if (windowOnly)
        std::printf("listview rows=%d window fill_ms=%.1f cpu_ms=%.1f peak_rss_mib=%.1f\n", rows,
                    filled, parts[3], peakRssMiB());
    return windowOnly || filled / baseline <= 1.5 ? 0 : 1;
}

const bool registered = registerMode(
    QStringLiteral("listview"),
    QStringLiteral("listview [ROWS] [--columns file,line] [--window-only | --plain-only]   ROWS "
                   "result lines into the shown results list"),
    listview);

} // namespace

} // namespace corvane::bench
