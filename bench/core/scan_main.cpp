// corvane-scan-bench: "Add All File(s) In Folder" as `corvane-bench scan` runs it, on the real
// file list model but with no view, in a program that links Qt Core and the file list only.
// Loading the window system's libraries costs a process more than scanning a small tree, so
// the processes timed against find start from this one; `corvane-bench scan` keeps the figures
// of the shown list (insertion, repaint).
#include "bench/bench.h"
#include "bench/headless.h"
#include "filelist/commands.h"
#include "platform/eventpump.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <cstdlib>

int main(int argc, char *argv[])
{
    using namespace corvane;
    using namespace corvane::bench;
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() != 3 || args[0] != QLatin1String("--ext")) {
        std::fprintf(stderr, "usage: corvane-scan-bench --ext EXT DIR\n");
        return 2;
    }
    HeadlessDialogs dialogs;
    dialogs.inputAnswer = args[1];
    dialogs.folderAnswer = args[2];
    QtEventPump pump;
    PlainWindowPointer pointer;
    PlainProgressBar progress;
    WindowlessSeams windowless;
    Services services = windowless.services(dialogs, pump, pointer, progress,
                                            QCoreApplication::applicationDirPath());
    FileListModel files;
    QElapsedTimer wall;
    wall.start();
    PushButton1_Click(services, files);
    const double wallS = wall.nsecsElapsed() / 1e9;

    // Written a piece at a time, as find prints: the paths of a deep tree come to megabytes.
    QByteArray out;
    for (const QString &path : files.rows()) {
        out.append(path.toUtf8());
        out.append('\n');
        if (out.size() >= (1 << 16)) {
            std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
            out.resize(0);
        }
    }
    std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
    std::printf("paths=%d wall_s=%.3f peak_rss_mib=%.1f\n", files.count(), wallS, peakRssMiB());
    // Tearing down the list measures nothing the user waits for.
    std::fflush(nullptr);
    std::_Exit(0);
}
