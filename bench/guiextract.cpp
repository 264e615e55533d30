// corvane-bench gui-extract: "Start Extracting" clicked in the real window (offscreen, or on
// the display QT_QPA_PLATFORM names) until "Done." shows, against the headless run of the
// same files in the same process. The two take turns, round by round; prints the medians and
// the median of the paired ratios. With --window-only the window runs alone, and the peak
// memory printed is what the window holding the rows costs.
#include "bench/bench.h"
#include "bench/extractrun.h"
#include "bench/shownwindow.h"
#include "platform/qt/qtprogressbar.h"
#include "platform/qt/qtwindowpointer.h"
#include "shell/form1.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <cstdio>

namespace corvane::bench {

namespace {

// Fills the window's controls as a user would: Option1 for a text search, Option2 for a line
// number, and the include box only when include is exactly 1.
void setOptions(Form1 &window, const PlainOptions &o)
{
    (o.findByText ? window.Option1 : window.Option2)->setChecked(true);
    window.Text10->setText(o.find);
    window.Text3->setText(o.line);
    window.Text1->setText(o.above);
    window.Text2->setText(o.below);
    window.Check1->setChecked(o.include == 1);
}

int guiExtract(QStringList args)
{
    // The flag is taken out before the remaining arguments are parsed.
    const bool windowOnly = args.removeAll(QStringLiteral("--window-only")) > 0;
    const std::optional<ExtractArgs> a = parseExtractArgs(args, false);
    if (!a)
        return 2;
    // Boxes stay silent; shown counts them, so a round can tell whether the window's run reached
    // its closing box.
    HeadlessDialogs dialogs;
    dialogs.print = false;
    QtEventPump pump;
    QtWindowPointer pointer;
    QtProgressBar progress;
    WindowlessSeams windowless;
    // The seams exist before the window does; the pointer and progress bar are bound to it once it
    // is built.
    Services services = windowless.services(dialogs, pump, pointer, progress, QString());
    Form1 window(services);
    pointer.setWindow(&window);
    progress.setBar(window.ProgressBar1);
    window.Form_Load();
    window.show();
    waitUntilExposed(window);
    setOptions(window, a->options);
    window.fileList().append(a->paths);
    // Only the first --workers value is used, here and on the headless side.
    if (!a->workers.empty())
        window.run().setReadAheadWorkers(a->workers.front());

    std::vector<double> gui, headless, ratio;
    int guiRows = 0, headlessRows = 0;
    for (int round = 0; round < a->rounds; ++round) {
        // Each round starts with an empty list, and pending events are handled before any timer
        // starts.
        window.results().clear();
        QCoreApplication::processEvents();
        double g = 0, h = 0;
        for (int side = 0; side < 2; ++side) {
            // Alternates which side goes first: round 0 clicks and then runs headless, round 1 the
            // reverse, so neither side always runs second.
            if ((side + round) % 2 == 0) {
                const int shown = dialogs.shown;
                QElapsedTimer timer;
                timer.start();
                window.PushButton3->click(); // returns once "Done." was answered
                g = double(timer.nsecsElapsed()) / 1e9;
                guiRows = window.results().count();
                // An unchanged count means no box appeared, so the run never reached its end.
                if (dialogs.shown == shown) {
                    std::fprintf(stderr, "gui-extract: the run showed no box\n");
                    return 1;
                }
            } else if (!windowOnly) {
                // Its own dialogs and results keep the headless run out of the window's list and
                // box count.
                HeadlessDialogs quiet;
                quiet.print = false;
                ResultsModel results;
                // -1 when no --workers was given.
                const int workers = a->workers.empty() ? -1 : a->workers.front();
                h = runHeadless(*a, workers, quiet, results);
                headlessRows = results.count();
            }
        }
        gui.push_back(g);
        headless.push_back(h);
        // With --window-only h stays 0, so the ratio is recorded as 0 instead of divided.
        ratio.push_back(windowOnly ? 0 : g / h);
    }
    if (windowOnly) {
        std::printf("files=%d rounds=%d rows=%d window_s=%.3f peak_rss_mib=%.1f\n",
                    int(a->paths.size()), a->rounds, guiRows, median(gui), peakRssMiB());
        return 0;
    }
    std::printf("files=%d rounds=%d rows: window %d, headless %d\n", int(a->paths.size()),
                a->rounds, guiRows, headlessRows);
    std::printf("window_s=%.3f headless_s=%.3f window/headless=%.2f (paired rounds; middle half "
                "%.2f-%.2f)\n",
                median(gui), median(headless), median(ratio), quantile(ratio, 0.25),
                quantile(ratio, 0.75));
    // Differing row counts fail the mode even when the times are fine.
    return guiRows == headlessRows ? 0 : 1;
}

// The mode is registered while this file's statics are initialised.
const bool registered =
    registerMode(QStringLiteral("gui-extract"),
                 QStringLiteral("gui-extract (--find TEXT | --line N) --above A --below B "
                                "[--include] --list LISTFILE [--rounds N] [--workers N] "
                                "[--window-only]"),
                 guiExtract);

} // namespace

} // namespace corvane::bench
