// corvane-bench extract: the very "Start Extracting" run, headless, on the paths of a list
// file; the rows go to a file. Prints the rows, the wall time of the run, the peak memory and
// what the process read.
#include "bench/bench.h"
#include "bench/extractrun.h"

#include <QFile>
#include <cstdio>
#include <cstdlib>

namespace corvane::bench {

namespace {

// The rows as the other tools' output is kept: one plain file, written at once. (The window
// saves through its safe save, which the output benchmarks time.)
bool writeRows(const QString &path, const ResultsModel &results)
{
    qsizetype size = 0;
    for (const QString &row : results.rows())
        size += 3 * row.size() + 1;
    QByteArray bytes;
    bytes.reserve(size);
    for (const QString &row : results.rows()) {
        bytes += row.toUtf8();
        bytes += '\n';
    }
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size() && file.flush();
}

int extractMode(const QStringList &args)
{
    const std::optional<ExtractArgs> a = parseExtractArgs(args, true);
    if (!a)
        return 2;
    HeadlessDialogs dialogs;
    ResultsModel results;
    const double before = readMiB();
    const int workers = a->workers.empty() ? -1 : a->workers.front();
    const double wall = runHeadless(*a, workers, dialogs, results);
    const double read = readMiB() - before;
    if (!writeRows(a->out, results)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(a->out));
        return 1;
    }
    std::printf("rows=%d files=%d wall_s=%.3f peak_rss_mib=%.1f read_mib=%.1f\n", results.count(),
                int(a->paths.size()), wall, peakRssMiB(), read);
    // Tearing down the rows measures nothing the user waits for.
    std::fflush(nullptr);
    std::_Exit(0);
}

const bool registered =
    registerMode(QStringLiteral("extract"),
                 QStringLiteral("extract (--find TEXT | --line N) --above A --below B [--include] "
                                "--list LISTFILE --out ROWSFILE [--workers N] [--delay-ms MS]"),
                 extractMode, false);

} // namespace

} // namespace corvane::bench
