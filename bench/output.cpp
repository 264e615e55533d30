// corvane-bench modes for the results output: the very output code, headless, on rows read from
// a file (UTF-8, one row per line, LF), as the results list headed "Results"; with
// `--columns file,line` the list shows those columns too, filled as a run over a corpus would.
// Each prints the time of the output alone, the peak once the rows were held and the peak of the
// whole process: what writing added to holding the rows.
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
#include "platform/qt/qtclipboard.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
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
int report(int rows, qint64 nsecs, double processor, double held, bool ok)
{
    std::printf("rows=%d wall_s=%.3f cpu_s=%.3f held_peak_mib=%.1f peak_rss_mib=%.1f\n", rows,
                nsecs / 1e9, processor / 1e3, held, peakRssMiB());
    return ok ? 0 : 1;
}

// Runs one mode: loads the rows, then times body(list, out) alone; `after(out)` follows, untimed.
template <class Body, class After> int runMode(QStringList args, Body body, After after)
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
    const double processor = processorMs();
    QElapsedTimer timer;
    timer.start();
    bool ok = body(list, args[1]);
    const qint64 took = timer.nsecsElapsed();
    const double used = processorMs() - processor;
    ok = after(args[1]) && ok;
    return report(results.count(), took, used, held, ok);
}

template <class Body> int runMode(QStringList args, Body body)
{
    return runMode(std::move(args), body, [](const QString &) { return true; });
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

// The text in pieces of about a MiB, so that keeping it adds no whole second copy.
bool writeInPieces(const QString &path, QStringView text)
{
    constexpr qsizetype kPiece = qsizetype(1) << 20;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    for (qsizetype at = 0; at < text.size();) {
        qsizetype n = std::min(kPiece, text.size() - at);
        if (at + n < text.size() && text.at(at + n - 1).isHighSurrogate())
            --n; // a pair stays in one piece
        const QByteArray bytes = text.sliced(at, n).toUtf8();
        if (file.write(bytes) != bytes.size())
            return false;
        at += n;
    }
    return file.flush();
}

// The copy command itself, on the real clipboard of the platform (in the process on the
// offscreen one); what the clipboard then holds is kept in OUT, untimed.
int clipboardText(const QStringList &args)
{
    return runMode(
        args,
        [](const ListSource &list, const QString &) {
            QtEventPump pump;
            QtClipboard clipboard;
            return CopyListviewToClipboard(list, pump, clipboard);
        },
        [](const QString &out) {
            return writeInPieces(out, QGuiApplication::clipboard()->text());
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
