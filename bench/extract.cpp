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

// The rows as the other tools' output is kept: one plain file, written in pieces of about a
// MiB, a long row piece by piece, so the writing holds no second copy of what the run took.
// (The window saves through its safe save, which the output benchmarks time.)
bool writeRows(const QString &path, const ResultsModel &results)
{
    constexpr qsizetype kPiece = qsizetype(1) << 20;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    bool ok = true;
    QString pending;
    const auto flush = [&] {
        const QByteArray bytes = pending.toUtf8();
        ok = ok && file.write(bytes) == bytes.size();
        pending.resize(0);
    };
    const CellStore &rows = results.store();
    for (qsizetype r = 0; r < rows.rowCount(); ++r) {
        const QString row = rows.text(r, ResultRows::Text); // a long row is shared, not copied
        for (qsizetype at = 0; at < row.size();) {
            qsizetype n = std::min(kPiece, row.size() - at);
            if (at + n < row.size() && row.at(at + n - 1).isHighSurrogate())
                --n; // a pair stays in one piece
            pending += QStringView(row).sliced(at, n);
            at += n;
            if (pending.size() >= kPiece)
                flush();
        }
        pending += u'\n';
    }
    flush();
    return ok && file.flush();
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
