// corvane-bench long-row [MIB]: a run that ends with one result row of MIB megabytes (16 by
// default) in the results list shown in the real window (offscreen). Times the first paint of
// the whole window after the rows arrive, as the user waits for it behind the "Done." box.
// The median of several rounds; the goal is under 0.1 s.
#include "bench/bench.h"
#include "bench/shownwindow.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTreeView>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace corvane::bench {

namespace {

constexpr int kRounds = 5;

int longRow(const QStringList &args)
{
    const int mib = args.isEmpty() ? 16 : args.first().toInt();
    if (mib <= 0) {
        std::fprintf(stderr, "long-row: MIB must be a positive number\n");
        return 2;
    }
    ShownWindow shown;
    Form1 &window = shown.window;

    const QString row =
        QStringLiteral("the start of the hit line ") + QString(qsizetype(mib) * 1024 * 1024, u'y');
    std::vector<double> paints;
    for (int round = 0; round < kRounds; ++round) {
        window.results().clear();
        QCoreApplication::processEvents();
        window.results().append(std::vector<QString>{row, QString()});
        QElapsedTimer timer;
        timer.start();
        window.repaint(); // the window and both lists, as after the run
        paints.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(paints.begin(), paints.end());
    const double median = paints[paints.size() / 2];
    std::printf("long-row MiB=%d (one row of %lld characters)\n", mib, qlonglong(row.size()));
    std::printf("  first paint of the window:      %8.1f ms (median of %d; goal < 100)\n", median,
                kRounds);
    std::printf("  fastest / slowest:              %8.1f / %.1f ms\n", paints.front(),
                paints.back());
    std::printf("  peak RSS:                       %8.1f MiB\n", peakRssMiB());
    return median < 100.0 ? 0 : 1;
}

const bool registered = registerMode(
    QStringLiteral("long-row"),
    QStringLiteral("long-row [MIB]    paint the window with one result row of MIB megabytes"),
    longRow);

} // namespace

} // namespace corvane::bench
