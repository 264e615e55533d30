// corvane-bench table-window: the real window (offscreen, or the display QT_QPA_PLATFORM names)
// in the table layout, one row per listed file, with a second find text. "Start Extracting" is
// clicked until "Done." shows, then one step the user takes on the table:
//   run        nothing more (the run alone, and what holding its rows costs)
//   scroll     the list painted at its top, scrolled to the middle and to the end, and scrolled
//              a few rows at a time as a mouse wheel does; each paint timed on its own
//   save-text  "Save Results As Text File" to a new file in OUTDIR
//   workbook   "Save Results As Excel File" (the workbook saved in the temporary folder; the
//              spreadsheet program is not started)
//   copy       "Copy Results To Clipboard" (the platform's own clipboard)
// One step a process, so the peak memory printed after it is the step's own; the peak after
// the run is printed too. The fill is counted as the list's model announces it: one insertion
// (or one reset, when the table gains its columns) per run.
#include "bench/bench.h"
#include "bench/extractrun.h"
#include "bench/shownwindow.h"
#include "platform/qt/qtclipboard.h"
#include "platform/qt/qtprogressbar.h"
#include "platform/qt/qtwindowpointer.h"
#include "shell/form1.h"
#include "shell/tablelayout.h"

#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTreeView>
#include <algorithm>
#include <cstdio>
#include <ctime>

namespace corvane::bench {

namespace {

// A spreadsheet program is there, and opening the saved workbook succeeds without starting one.
struct SilentDesktop : Desktop
{
    bool openPath(const QString &) override { return true; }
    bool hasSpreadsheetProgram() override { return true; }
};

struct TableArgs
{
    QString step;
    QString outDir;
    TableLayoutChoice choice;
    std::optional<ExtractArgs> extract;
};

std::optional<TableArgs> parseTableArgs(QStringList args)
{
    TableArgs t;
    t.choice.perFile = true;
    for (qsizetype i = 0; i + 1 < args.size(); ++i) {
        const QString key = args[i];
        if (key == QLatin1String("--step") || key == QLatin1String("--out-dir") ||
            key == QLatin1String("--more")) {
            const QString value = args.takeAt(i + 1);
            args.removeAt(i--);
            if (key == QLatin1String("--step"))
                t.step = value;
            else if (key == QLatin1String("--out-dir"))
                t.outDir = value;
            else
                t.choice.moreFinds += (t.choice.moreFinds.isEmpty() ? "" : "\n") + value;
        }
    }
    t.choice.value = args.removeAll(QStringLiteral("--value")) > 0;
    t.choice.lineStart = args.removeAll(QStringLiteral("--line-start")) > 0;
    static const QStringList steps{"run", "scroll", "save-text", "workbook", "copy"};
    if (!steps.contains(t.step) || t.outDir.isEmpty()) {
        std::fprintf(stderr, "table-window: --step %s and --out-dir are needed\n",
                     qPrintable(steps.join('|')));
        return std::nullopt;
    }
    t.extract = parseExtractArgs(args, false);
    if (!t.extract)
        return std::nullopt;
    return t;
}

// The per-paint times of the list, in ms: `paints` repaints where `move` leaves it each time.
// The processor time of this thread so far, in ms: on a busy machine a paint's time on the
// clock also holds the waits for a processor, which its processor time does not.
double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

double g_slowestCpuMs = 0; // the slowest paint in processor time

template <class Move> std::vector<double> paints(QTreeView &list, int count, Move move)
{
    std::vector<double> took;
    for (int i = 0; i < count; ++i) {
        move(i);
        QCoreApplication::processEvents(); // the scroll's own updates, outside the timing
        QElapsedTimer timer;
        const double cpu = threadCpuMs();
        timer.start();
        list.viewport()->repaint();
        took.push_back(timer.nsecsElapsed() / 1e6);
        g_slowestCpuMs = std::max(g_slowestCpuMs, threadCpuMs() - cpu);
    }
    return took;
}

void printPaints(const char *where, const std::vector<double> &took)
{
    std::printf("  paint %-8s median %6.2f ms, slowest %6.2f ms (%d paints)\n", where, median(took),
                quantile(took, 1.0), int(took.size()));
}

bool scroll(QTreeView &list, int rows)
{
    QScrollBar *bar = list.verticalScrollBar();
    auto at = [&](int row) { list.scrollTo(list.model()->index(row, 0)); };
    std::vector<double> all;
    auto keep = [&](const char *where, const std::vector<double> &took) {
        printPaints(where, took);
        all.insert(all.end(), took.begin(), took.end());
    };
    keep("top", paints(list, 9, [&](int) { at(0); }));
    keep("middle", paints(list, 9, [&](int) { at(rows / 2); }));
    keep("end", paints(list, 9, [&](int) { at(rows - 1); }));
    // A wheel notch moves three rows; down from the middle, then a page at a time to the end.
    bar->setValue(bar->maximum() / 2);
    keep("wheel", paints(list, 100, [&](int) { bar->setValue(bar->value() + 3); }));
    keep("pages", paints(list, 100, [&](int) { bar->setValue(bar->value() + bar->pageStep()); }));
    const auto slow = std::count_if(all.begin(), all.end(), [](double ms) { return ms > 16.0; });
    std::printf("  paints over 16 ms: %d of %d; the slowest in processor time %.2f ms\n", int(slow),
                int(all.size()), g_slowestCpuMs);
    return slow == 0;
}

int tableWindow(const QStringList &args)
{
    std::optional<TableArgs> t = parseTableArgs(args);
    if (!t)
        return 2;
    const ExtractArgs &a = *t->extract;
    HeadlessDialogs dialogs;
    dialogs.print = false;
    QtEventPump pump;
    QtWindowPointer pointer;
    QtProgressBar progress;
    QtClipboard clipboard;
    SilentDesktop desktop;
    MemorySettingsStore settings;
    settings.write(kTableLayoutKey, QStringLiteral("True"));
    settings.write(kMoreFindsKey, t->choice.moreFinds);
    settings.write(kTableValueKey, t->choice.value ? QStringLiteral("True") : QString());
    settings.write(kTableLineStartKey, t->choice.lineStart ? QStringLiteral("True") : QString());
    Services services{dialogs, pump, pointer, progress, clipboard, desktop, settings, QString()};
    Form1 window(services);
    pointer.setWindow(&window);
    progress.setBar(window.ProgressBar1);
    window.Form_Load();
    window.show();
    waitUntilExposed(window);
    window.Option1->setChecked(true);
    window.Text10->setText(a.options.find);
    window.Text1->setText(a.options.above);
    window.Text2->setText(a.options.below);
    window.Check1->setChecked(a.options.include == 1);
    window.fileList().append(a.paths);

    FileTableModel &table = window.layout().table();
    int inserts = 0, resets = 0;
    QObject::connect(&table, &QAbstractItemModel::rowsInserted, [&] { ++inserts; });
    QObject::connect(&table, &QAbstractItemModel::modelReset, [&] { ++resets; });
    const double listed = peakRssMiB();
    QElapsedTimer timer;
    timer.start();
    window.PushButton3->click(); // returns once "Done." was answered
    const double run = timer.nsecsElapsed() / 1e9;
    window.repaint(); // the whole window, as it shows behind the "Done." box
    const double firstPaint = timer.nsecsElapsed() / 1e6 - run * 1e3;
    const double held = peakRssMiB();
    const int rows = table.count();
    std::printf("table-window files=%d rows=%d columns=%d run_s=%.3f first_paint_ms=%.1f "
                "inserts=%d resets=%d listed_peak_mib=%.1f run_peak_mib=%.1f\n",
                int(a.paths.size()), rows, table.shownColumnCount(), run, firstPaint, inserts,
                resets, listed, held);
    bool fluid = rows == int(a.paths.size()) && inserts + resets == 1;

    const QString out = QDir(t->outDir).filePath(QStringLiteral("table.txt"));
    QFile::remove(out);
    dialogs.saveAnswer = out;
    timer.restart();
    if (t->step == QLatin1String("scroll"))
        fluid = scroll(*window.ListView2, rows) && fluid;
    else if (t->step == QLatin1String("save-text"))
        window.PushButton2->click();
    else if (t->step == QLatin1String("workbook"))
        window.PushButton12->click();
    else if (t->step == QLatin1String("copy"))
        window.PushButton18->click();
    const double took = timer.nsecsElapsed() / 1e9;
    const double peak = peakRssMiB(); // before the check below reads the clipboard
    qint64 chars = QFileInfo(out).size();
    if (t->step == QLatin1String("copy"))
        chars = QGuiApplication::clipboard()->text().size();
    if (t->step == QLatin1String("workbook")) // the newest workbook in the temporary folder
        for (const QFileInfo &book :
             QDir::temp().entryInfoList({QStringLiteral("Corvane results*.xlsx")}, QDir::Files,
                                        QDir::Time | QDir::Reversed))
            chars = book.size();
    std::printf("  step %s %.3f s, %lld %s, peak %.1f MiB (after the run %.1f MiB)\n",
                qPrintable(t->step), took, chars,
                t->step == QLatin1String("copy") ? "characters" : "bytes", peak, held);
    return fluid ? 0 : 1;
}

const bool registered = registerMode(
    QStringLiteral("table-window"),
    QStringLiteral("table-window --step run|scroll|save-text|workbook|copy --out-dir DIR --find "
                   "TEXT [--more TEXT]... [--value] [--line-start] --above A --below B "
                   "[--include] --list LISTFILE   the window's table layout"),
    tableWindow);

} // namespace

} // namespace corvane::bench
