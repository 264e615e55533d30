#pragma once
// The command line of the batch mode: what it asks for, parsed into the values the window's
// option boxes would hold plus the inputs and outputs, or the reason it cannot be run.
#include "engine/options.h"
#include "engine/tablerun.h"

#include <QString>
#include <QStringList>

namespace corvane {

struct BatchOptions
{
    PlainOptions run;          // the option boxes as a first start fills them
    QStringList paths;         // inputs named on the command line, in order
    QStringList filesFrom;     // lists of inputs, read in order; "-" is standard input
    bool nulSeparated = false; // the list's paths end in NUL instead of a line break
    QString extension = QStringLiteral("*"); // the files a folder input adds: "*.<extension>"
    bool crlf = false;                       // rows on standard output end in CR LF instead of LF
    QString saveText;         // the aligned text file to write instead of standard output
    QString workbook;         // the workbook to write instead of standard output
    bool fileNames = false;   // the "File" column: the path of each row's file
    bool lineNumbers = false; // the "Line" column: each row's line number in its file
    bool runEnd = true;       // the empty row that ends a run goes to standard output
    bool onlyRunEnd = false;  // nothing but that row, for joining the outputs of partial runs
    bool header = true;       // the header row of the machine forms on standard output
    bool onlyHeader = false;  // nothing but that row, to go before joined --no-header outputs
    bool quiet = false;       // no progress line, and only problems on standard error
    TableLayout table;        // --per-file, the more --find texts, --value, --line-start
    QString format;           // --format on standard output: tsv, csv or jsonl; empty: plain rows
};

struct ParsedCommand
{
    enum class Kind { Run, Help, Version, Bad };
    Kind kind = Kind::Bad;
    BatchOptions options;
    QString problem; // for Bad: what is wrong, one line
};

// The arguments after the program name.
ParsedCommand parseCommandLine(const QStringList &arguments);

QString commandLineUsage();
QString commandLineHelp();
QString commandLineVersion();

} // namespace corvane
