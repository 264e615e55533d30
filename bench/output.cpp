// corvane-bench modes for the results output: the very output code, headless, on rows read from
// a file (UTF-8, one row per line, LF), as the results list headed "Results"; with
// `--columns file,line` the list shows those columns too, filled as a run over a corpus would.
#include "bench/bench.h"
#include "bench/headless.h"
#include "bench/origins.h"
#include "engine/resultsmodel.h"
#include "output/alignedtext.h"
#include "output/clipboardtext.h"
#include "output/columns.h"
#include "output/listsource.h"
#include "output/savefile.h"
#include "output/workbook.h"
#include "platform/dialogs.h"
#include "platform/eventpump.h"
#include "platform/progress.h"

#include <QElapsedTimer>
#include <QFile>
#include <cstdio>

namespace corvane::bench {

namespace {

// The rows go into the results list's store one by one, as a run puts them there, so what the
// process holds once they are loaded is what the window would hold.
bool loadRows(const QString &path, ResultColumns columns, ResultsModel &results)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s: %s\n", qPrintable(path),
                     qPrintable(file.errorString()));
        return false;
    }
    results.setHeaderText(QStringLiteral("Results"));
    results.setColumns(columns);
    CellStore rows(ResultRows::Columns);
    int count = 0;
    RowOrigin origin;
    for (QByteArray line; !(line = file.readLine()).isEmpty(); ++count) {
        if (line.endsWith('\n'))
            line.chop(1);
        QString cells[ResultRows::Columns];
        if (columns.any()) {
            origin = corpusOrigin(count, origin);
            if (columns.file)
                cells[ResultRows::File] = origin.path;
            if (columns.line)
                cells[ResultRows::Line] = QString::number(origin.line);
        }
        cells[ResultRows::Text] = QString::fromUtf8(line);
        rows.appendRow(cells);
    }
    results.append(std::move(rows));
    return true;
}

// held: the peak once the rows were loaded, before the output began.
int report(int rows, const QElapsedTimer &timer, double held, bool ok)
{
    std::printf("rows=%d wall_s=%.3f held_peak_mib=%.1f peak_rss_mib=%.1f\n", rows,
                timer.nsecsElapsed() / 1e9, held, peakRssMiB());
    return ok ? 0 : 1;
}

// Runs one mode: loads the rows, then times body(list, out) alone.
template <class Body> int runMode(QStringList args, Body body)
{
    const std::optional<ResultColumns> columns = takeColumns(args);
    if (!columns)
        return 2;
    if (args.size() != 2) {
        std::fprintf(stderr, "expected ROWSFILE OUT [--columns file,line]\n");
        return 2;
    }
    ResultsModel results;
    if (!loadRows(args[0], *columns, results))
        return 2;
    const ResultsListSource list(results);
    const double held = peakRssMiB();
    QElapsedTimer timer;
    timer.start();
    const bool ok = body(list, args[1]);
    return report(results.count(), timer, held, ok);
}

bool saveFailed(const QString &failure)
{
    if (failure.isEmpty())
        return false;
    std::fprintf(stderr, "%s\n", qPrintable(failure));
    return true;
}

int saveText(const QStringList &args)
{
    return runMode(args, [](const ListSource &list, const QString &out) {
        HeadlessDialogs dialogs;
        QtEventPump pump;
        PlainProgressBar bar;
        return SaveListviewProperlySpaced(list, out, &bar, pump, dialogs);
    });
}

// The yardstick: the same bytes with a plain QFile, line by line, without seams or yields.
int saveTextPlain(const QStringList &args)
{
    return runMode(args, [](const ListSource &list, const QString &out) {
        QtEventPump pump;
        const std::vector<int> widths = measureColumns(list, pump, HeaderWidths::Count);
        QFile file(out);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        const int columns = int(widths.size());
        QString line;
        for (int c = 1; c <= columns; ++c)
            appendPadded(line, list.headerText(c), widths[size_t(c - 1)]);
        file.write(line.toUtf8() + "\r\n");
        for (int r = 1; r <= list.rowCount(); ++r) {
            line.resize(0);
            for (int c = 1; c <= columns; ++c)
                appendPadded(line, list.cellText(r, c), widths[size_t(c - 1)]);
            line += QStringLiteral("\r\n");
            file.write(line.toUtf8());
        }
        return file.flush();
    });
}

int clipboardText(const QStringList &args)
{
    return runMode(args, [](const ListSource &list, const QString &out) {
        QtEventPump pump;
        return !saveFailed(saveWholeFile(out, ClipboardText(list, pump).toUtf8()));
    });
}

int workbook(const QStringList &args)
{
    return runMode(args, [](const ListSource &list, const QString &out) {
        QtEventPump pump;
        const WorkbookPlan plan = planWorkbook(list);
        if (saveFailed(plan.problem))
            return false;
        const WorkbookBytes built = buildWorkbook(list, plan, pump);
        return !saveFailed(built.failure) && !saveFailed(saveWholeFile(out, built.bytes));
    });
}

const bool registered =
    registerMode(QStringLiteral("save-text"),
                 QStringLiteral("save-text ROWSFILE OUT [--columns file,line]"), saveText) &&
    registerMode(QStringLiteral("save-text-plain"),
                 QStringLiteral("save-text-plain ROWSFILE OUT   (plain QFile yardstick)"),
                 saveTextPlain) &&
    registerMode(QStringLiteral("clipboard-text"),
                 QStringLiteral("clipboard-text ROWSFILE OUT [--columns file,line]"),
                 clipboardText) &&
    registerMode(QStringLiteral("workbook"),
                 QStringLiteral("workbook ROWSFILE OUT.xlsx [--columns file,line]"), workbook);

} // namespace

} // namespace corvane::bench
