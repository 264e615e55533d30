// corvane-bench modes "scan" and "drop": the very code of "Add All File(s) In Folder" and of a
// drop on the file list, run headless on a real file list model shown in a real list view.
#include "bench/bench.h"
#include "bench/headless.h"
#include "filelist/commands.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMimeData>
#include <QTreeView>
#include <QUrl>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace corvane::bench {

namespace {

// The window's pump, timing the longest stretch in which the window could not answer.
class TimingPump : public EventPump
{
public:
    TimingPump() { m_since.start(); }
    void yield() override
    {
        m_longest = std::max(m_longest, m_since.nsecsElapsed());
        m_inner.yield();
        m_since.restart();
    }
    double longestMs() const { return std::max(m_longest, m_since.nsecsElapsed()) / 1e6; }

private:
    QtEventPump m_inner;
    QElapsedTimer m_since;
    qint64 m_longest = 0;
};

double processCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Runs one command on a file list shown in a list view, prints what it appended and the figures.
int measure(const std::function<void(Services &, FileListModel &, HeadlessDialogs &)> &command,
            HeadlessDialogs &dialogs)
{
    TimingPump pump;
    PlainWindowPointer pointer;
    PlainProgressBar progress;
    WindowlessSeams windowless;
    Services services = windowless.services(dialogs, pump, pointer, progress,
                                            QCoreApplication::applicationDirPath());
    FileListModel files;
    QTreeView view;
    view.setUniformRowHeights(true);
    view.setRootIsDecorated(false);
    view.setModel(&files);
    view.resize(640, 480);
    view.show();
    QElapsedTimer insertion;
    qint64 insertNs = 0;
    QObject::connect(&files, &QAbstractItemModel::rowsAboutToBeInserted,
                     [&] { insertion.start(); });
    QObject::connect(&files, &QAbstractItemModel::rowsInserted,
                     [&] { insertNs = std::max(insertNs, insertion.nsecsElapsed()); });

    QElapsedTimer wall;
    wall.start();
    const double cpuBefore = processCpuSeconds();
    command(services, files, dialogs);
    const double wallS = wall.nsecsElapsed() / 1e9;
    const double cpuS = processCpuSeconds() - cpuBefore;
    QElapsedTimer repaint;
    repaint.start();
    QCoreApplication::processEvents();
    const double repaintMs = repaint.nsecsElapsed() / 1e6;

    QByteArray out;
    out.reserve(files.count() * 64);
    for (const QString &path : files.rows()) {
        out.append(path.toUtf8());
        out.append('\n');
    }
    std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
    std::fprintf(stderr,
                 "cpu_s=%.3f longest_without_yield_ms=%.1f insert_ms=%.1f repaint_ms=%.1f\n", cpuS,
                 pump.longestMs(), insertNs / 1e6, repaintMs);
    std::printf("paths=%d wall_s=%.3f peak_rss_mib=%.1f\n", files.count(), wallS, peakRssMiB());
    // Tearing down 100,000 entries, the view and the application measures nothing the user
    // waits for; leave at once so the whole-program time compares with find's fairly.
    std::fflush(nullptr);
    std::_Exit(0);
}

int scan(const QStringList &args)
{
    if (args.size() != 3 || args[0] != QLatin1String("--ext")) {
        std::fprintf(stderr, "usage: scan --ext EXT DIR\n");
        return 2;
    }
    HeadlessDialogs dialogs;
    dialogs.inputAnswer = args[1];
    dialogs.folderAnswer = args[2];
    return measure(
        [](Services &s, FileListModel &f, HeadlessDialogs &) { PushButton1_Click(s, f); }, dialogs);
}

int drop(const QStringList &args)
{
    QList<QUrl> urls;
    for (const QString &path : args)
        urls << QUrl::fromLocalFile(path);
    QMimeData data;
    data.setUrls(urls);
    HeadlessDialogs dialogs;
    return measure([&](Services &s, FileListModel &f,
                       HeadlessDialogs &) { ListView1_OLEDragDrop(s, f, data); },
                   dialogs);
}

const bool registeredScan = registerMode(
    QStringLiteral("scan"),
    QStringLiteral("scan --ext EXT DIR   paths \"Add All File(s) In Folder\" adds"), scan);
const bool registeredDrop =
    registerMode(QStringLiteral("drop"),
                 QStringLiteral("drop PATH...         paths a drop of PATH... adds"), drop);

} // namespace

} // namespace corvane::bench
