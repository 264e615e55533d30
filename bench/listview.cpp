// corvane-bench listview [ROWS] [--columns file,line]: the end of a run that found ROWS result
// lines (1,000,000 by default), with the optional columns when asked. Times appending them to the
// results list shown in the real window (offscreen) and painting the list once, against splitting
// the same result text into a plain QStringList. Reports both times and their ratio.
#include "bench/bench.h"
#include "bench/origins.h"
#include "bench/shownwindow.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTreeView>
#include <algorithm>
#include <cstdio>

namespace corvane::bench {

namespace {

const QString kBreak = QStringLiteral("\r\n");
constexpr int kRounds = 5; // the best of several: the machine may be busy with other work

// A run's result text: lines of mixed length, as extracted from many files.
QString resultText(int rows)
{
    QString text;
    text.reserve(qsizetype(rows) * 40);
    for (int i = 0; i < rows; ++i) {
        if (i)
            text += kBreak;
        text += QStringLiteral("%1: the quick brown fox %2").arg(i).arg(QString(i % 23, u'x'));
    }
    return text;
}

int listview(QStringList args)
{
    const std::optional<ResultColumns> columns = takeColumns(args);
    if (!columns)
        return 2;
    const int rows = args.isEmpty() ? 1000000 : args.first().toInt();
    if (rows <= 0) {
        std::fprintf(stderr, "listview: ROWS must be a positive number\n");
        return 2;
    }
    const QString text = resultText(rows);
    // The paths come from the file list; the run copies one per row, as the timing does below.
    const std::vector<RowOrigin> origins =
        columns->any() ? corpusOrigins(rows) : std::vector<RowOrigin>();

    ShownWindow shown([&](Form1 &window) { window.results().setColumns(*columns); });
    Form1 &window = shown.window;

    // Rounds alternate between the two sides so both meet the same allocator and machine load;
    // each starts from nothing, the previous round's rows being freed outside the timing.
    QStringList plain;
    double baseline = 1e300;
    double appended = 1e300;
    double split = 0, append = 0, paint = 0; // the parts of the window's best round
    for (int round = 0; round < kRounds; ++round) {
        plain = QStringList();
        QElapsedTimer timer;
        timer.start();
        plain = text.split(kBreak);
        baseline = std::min(baseline, timer.nsecsElapsed() / 1e6);

        window.results().clear();
        QCoreApplication::processEvents();
        timer.start();
        const QStringList parts = text.split(kBreak);
        const qint64 afterSplit = timer.nsecsElapsed();
        if (columns->any())
            window.results().append(std::vector<QString>(parts.begin(), parts.end()),
                                    std::vector<RowOrigin>(origins)); // gathered by the run
        else
            window.results().append(parts);
        const qint64 afterAppend = timer.nsecsElapsed();
        window.ListView2->viewport()->repaint(); // lays the rows out, then paints what shows
        const qint64 done = timer.nsecsElapsed();
        if (done / 1e6 < appended) {
            appended = done / 1e6;
            split = afterSplit / 1e6;
            append = (afterAppend - afterSplit) / 1e6;
            paint = (done - afterAppend) / 1e6;
        }
    }
    if (window.results().count() != rows || plain.size() != rows)
        std::fprintf(stderr, "listview: unexpected row counts\n");

    std::printf("listview rows=%d\n", rows);
    std::printf("  plain QStringList split:        %8.1f ms\n", baseline);
    std::printf("  append to results + one paint:  %8.1f ms\n", appended);
    std::printf("    of which split %.1f, append %.1f, layout and paint %.1f ms\n", split, append,
                paint);
    std::printf("  ratio:                          %8.2f x (goal <= 3)\n", appended / baseline);
    std::printf("  peak RSS:                       %8.1f MiB\n", peakRssMiB());
    return appended / baseline <= 3.0 ? 0 : 1;
}

const bool registered = registerMode(
    QStringLiteral("listview"),
    QStringLiteral("listview [ROWS] [--columns file,line]   append ROWS result lines to the shown "
                   "results list"),
    listview);

} // namespace

} // namespace corvane::bench
