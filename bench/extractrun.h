#pragma once
// What the extraction modes of corvane-bench share: their arguments, the list file, one
// headless "Start Extracting" run, and a file opener that adds latency like a network share.
#include "bench/headless.h"
#include "engine/options.h"
#include "engine/readahead.h"
#include "engine/resultsmodel.h"

#include <QStringList>
#include <optional>
#include <vector>

namespace corvane::bench {

struct ExtractArgs
{
    PlainOptions options;
    QString list;
    QStringList paths; // read from the list file
    QString out;
    int rounds = 9;
    std::vector<int> workers; // read-ahead workers; empty: the program's default
    double delayMs = 0;       // added to every open and every read
    QStringList tools{QStringLiteral("rg"), QStringLiteral("rg-j1"), QStringLiteral("grep"),
                      QStringLiteral("cat")};
    QStringList passOn; // the arguments that make the same run in a child process
};

// The arguments of an extraction mode, with the paths of the list file read.
std::optional<ExtractArgs> parseExtractArgs(const QStringList &args, bool needOut);

// Sleeps `ms` before every open and every read of a file on disk.
FileOpener delayedOpener(double ms);

// One headless run with `workers` read-ahead workers (-1: the default); returns the wall
// time in seconds.
double runHeadless(const ExtractArgs &a, int workers, HeadlessDialogs &dialogs,
                   ResultsModel &results);

double median(std::vector<double> v);
// The value below which the share q of the values lie (q from 0 to 1).
double quantile(std::vector<double> v, double q);

// Bytes this process has read through read(2) and the like so far, in MiB.
double readMiB();

} // namespace corvane::bench
