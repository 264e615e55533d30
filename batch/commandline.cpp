/*
 * Turns the batch mode's arguments into a ParsedCommand: one QCommandLineParser, built from the
 * kSpecs table, parses them with the program name in front, and each check after it returns the
 * first problem it finds as a one-line Bad result. Help and version are answered before any other
 * check, and --only-run-end takes its own short path through runEndOnly. Otherwise the order of
 * the checks matters: --find or --line sets findByText before parseTable and parseHeader read it,
 * and parseTable settles the format that parseHeader tests. The same table also builds the help
 * text, so --help lists the options in table order.
 */
#include "batch/commandline.h"

#include "platform/numeric.h"
#include "platform/steps.h"

#include <QCommandLineParser>

namespace corvane {

namespace {

// Given to the parser as the program's own name and used as the first word of the version line.
const QString kProgram = QStringLiteral("corvane");

// One row of the option table; each entry of names becomes one name of the same
// QCommandLineOption, so "B" and "above" are one option and the one-letter names act as short
// options.
struct Spec
{
    QStringList names;
    const char *valueName; // nullptr for a switch
    const char *description;
};

// The options in the order --help shows them.
const Spec kSpecs[] = {
    {{"find"},
     "TEXT",
     "Take the first line of each file that contains TEXT (letter case ignored). With "
     "--per-file it may be given several times: each TEXT gets its own columns."},
    {{"line"}, "N", "Take line N of each file."},
    {{"B", "above"}, "A", "Lines above the hit line (default 1)."},
    {{"A", "below"}, "B", "Lines below the hit line (default 0)."},
    {{"include"}, nullptr, "Take the hit line itself (the default)."},
    {{"no-include"}, nullptr, "Leave the hit line out."},
    {{"files-from"},
     "LIST",
     "Read input paths from LIST, one a line; - is standard input. Give it more than once to "
     "read several lists, in order."},
    {{"0", "null"}, nullptr, "The paths in LIST end in a NUL byte instead of a line break."},
    {{"ext"}, "EXT", "A folder input adds its files named *.EXT, sub-folders too (default *)."},
    {{"file-names"}, nullptr, "Put the path of each row's file before it (a \"File\" column)."},
    {{"line-numbers"},
     nullptr,
     "Put each row's line number in its file before it (a \"Line\" column)."},
    {{"per-file"},
     nullptr,
     "One row per file: File, Outcome, Line, Above A .. Above 1, Hit, Below 1 .. Below B "
     "(Value), with a header row."},
    {{"value"},
     nullptr,
     "With --per-file and --find: a Value column, the hit line's text after the find text."},
    {{"line-start"},
     nullptr,
     "With --per-file and --find: a find text counts only where it begins the line (after "
     "spaces and tabs)."},
    {{"format"},
     "FORM",
     "The form on standard output: tsv (the default with --per-file; backslash escapes), csv "
     "(RFC 4180) or jsonl (one JSON object a row), each with its header row and without the "
     "run's closing empty row."},
    {{"crlf"}, nullptr, "End the rows on standard output in CR LF instead of LF."},
    {{"save-text"}, "FILE", "Write the rows as an aligned text file instead of standard output."},
    {{"workbook"}, "FILE", "Write the rows as an .xlsx workbook instead of standard output."},
    {{"no-run-end"},
     nullptr,
     "Leave out the empty row that ends the run on standard output, so that the outputs of "
     "runs over consecutive parts of one list join into the output of one run."},
    {{"only-run-end"},
     nullptr,
     "Write only the empty row that ends a run with these options, and read no files: what "
     "the joined outputs of --no-run-end runs lack to equal one run, byte for byte."},
    {{"no-header"},
     nullptr,
     "Leave out the header row of --format tsv or csv (and of --per-file), so that the outputs "
     "of runs over consecutive parts of one list join under one header."},
    {{"only-header"},
     nullptr,
     "Write only the header row that a run with these options writes in its form, and read no "
     "files: what goes before the joined outputs of --no-header runs to equal one run, byte "
     "for byte (nothing for jsonl, which has no header row)."},
    {{"q", "quiet"},
     nullptr,
     "No progress line, and only problems on standard error (no \"Done.\")."},
    {{"h", "help"}, nullptr, "Show this help and exit."},
    {{"V", "version"}, nullptr, "Show the version and exit."},
};

// Both parseCommandLine and commandLineHelp build their parsers here, so the options that are
// parsed and the options that --help lists cannot drift apart.
void addOptions(QCommandLineParser &parser)
{
    for (const Spec &spec : kSpecs) {
        QCommandLineOption option(spec.names, QString::fromUtf8(spec.description));
        // A row with a value name takes a value; a row without one is a switch that only isSet can
        // test.
        if (spec.valueName)
            option.setValueName(QString::fromLatin1(spec.valueName));
        parser.addOption(option);
    }
    // The third argument is the syntax shown for the paths in the usage line.
    parser.addPositionalArgument(QStringLiteral("PATH"),
                                 QStringLiteral("A file to read, or a folder whose files to read."),
                                 QStringLiteral("[PATH...]"));
}

// The last of the given switches on the command line, or the empty text.
QString lastOf(const QCommandLineParser &parser, const QStringList &names)
{
    // optionNames keeps the command line's order, repeats included, so walking it from the end
    // finds the last of the given names: "--no-include --include" yields "include".
    const QStringList given = parser.optionNames();
    for (auto it = given.crbegin(); it != given.crend(); ++it)
        if (names.contains(*it))
            return *it;
    return QString();
}

// A count or line number the run can convert: a number that fits 32 bits.
bool isWholeNumber(const QString &text)
{
    // Non-numeric text is turned away before toInt32 can see it; toInt32 reports a number it
    // cannot convert by throwing StepFailure, and that case also yields false here instead of
    // leaving the parser.
    if (!isNumeric(text))
        return false;
    try {
        toInt32(text);
        return true;
    } catch (const StepFailure &) {
        return false;
    }
}

// The first problem wins. The window's message comes first, when either count is not a number at
// all; then each count is checked against the 32-bit range, then the line number.
QString checkNumbers(const PlainOptions &run)
{
    // The window's own words for counts that are not numbers.
    if (!isNumeric(run.above) || !isNumeric(run.below))
        return QStringLiteral("You must use numbers for A and B.");
    for (const QString &count : {run.above, run.below})
        if (!isWholeNumber(count))
            return QStringLiteral("%1 is not a count of lines from -2147483648 to 2147483647.")
                .arg(count);
    // With --find, run.line is empty and is never checked, since only a run by line number
    // converts it.
    if (!run.findByText && !isWholeNumber(run.line))
        return QStringLiteral("%1 is not a line number from -2147483648 to 2147483647.")
            .arg(run.line);
    return QString();
}

// A word after one dash ("-platform") is read as the letters p, l, a, ... of short options;
// the message then names the word as it was typed. The empty text when none is to blame.
QString unknownWord(const QCommandLineParser &parser, const QStringList &arguments)
{
    // For a one-dash word the parser reports unknown single letters. For "-platform" that includes
    // "p", so the whole word is named instead of Qt's message about one letter.
    const QStringList unknown = parser.unknownOptionNames();
    for (const QString &argument : arguments) {
        // Everything after "--" is a path, even when it starts with a dash.
        if (argument == QLatin1String("--"))
            break;
        // Words of one letter ("-x") are left to the parser's own message, which already names
        // them; plain words and "--long" options are skipped too.
        if (argument.size() < 3 || argument.at(0) != u'-' || argument.at(1) == u'-')
            continue;
        for (const QChar letter : QStringView(argument).mid(1))
            if (unknown.contains(QString(letter)))
                return QStringLiteral("Unknown option '%1'.").arg(argument);
    }
    return QString();
}

// The table layout's options and the form on standard output; what is wrong, or nothing.
QString parseTable(const QCommandLineParser &parser, BatchOptions &o)
{
    // Reads --per-file, --value and --line-start first, so the checks below can test them.
    TableLayout &table = o.table;
    table.perFile = parser.isSet(QStringLiteral("per-file"));
    table.value = parser.isSet(QStringLiteral("value"));
    table.lineStart = parser.isSet(QStringLiteral("line-start"));
    // In the line layout the last --find counts, as the last of any option does.
    const QStringList finds = parser.values(QStringLiteral("find"));
    // Only --per-file uses several find texts. Without it run.find keeps the single value
    // parseCommandLine already took, which is the last one given.
    if (table.perFile && !finds.isEmpty()) {
        o.run.find = finds.first(); // the others follow it, in the order given
        table.moreFinds = finds.mid(1);
    }
    for (const char *option : {"value", "line-start"}) {
        const QString name = QString::fromLatin1(option);
        if (parser.isSet(name) && !table.perFile)
            return QStringLiteral("--%1 needs --per-file.").arg(name);
        if (parser.isSet(name) && !o.run.findByText)
            return QStringLiteral(
                       "--%1 needs --find: it concerns a find text, and --line has none.")
                .arg(name);
    }
    // An unset --format gives the empty text, which means plain rows. The isSet test keeps an
    // unset option from being rejected, while "--format ''" is set, is not in the list and is
    // refused.
    o.format = parser.value(QStringLiteral("format"));
    if (parser.isSet(QStringLiteral("format")) &&
        !QStringList{"tsv", "csv", "jsonl"}.contains(o.format))
        return QStringLiteral("--format is tsv, csv or jsonl, not '%1'.").arg(o.format);
    // The table layout has no plain rows, so it falls back to tsv; parseHeader then accepts
    // --no-header with --per-file alone.
    if (table.perFile && o.format.isEmpty())
        o.format = QStringLiteral("tsv");
    return QString();
}

// --no-header and --only-header: they concern the machine forms on standard output only.
QString parseHeader(const QCommandLineParser &parser, BatchOptions &o)
{
    // Relies on parseTable having set format, since the header rows belong only to the machine
    // forms.
    o.header = !parser.isSet(QStringLiteral("no-header"));
    o.onlyHeader = parser.isSet(QStringLiteral("only-header"));
    // When both switches are given the message names --only-header; their clash is reported only
    // after this check has passed.
    if ((!o.header || o.onlyHeader) && o.format.isEmpty())
        return QStringLiteral("--%1 concerns the header row of --format tsv or csv (or of "
                              "--per-file); the rows of lines have none.")
            .arg(o.onlyHeader ? QStringLiteral("only-header") : QStringLiteral("no-header"));
    if (!o.onlyHeader)
        return QString();
    if (!o.header)
        return QStringLiteral("--only-header and --no-header cannot be used together.");
    // The same rule as for --only-run-end: no input list, no output file and no paths.
    for (const char *reads : {"files-from", "save-text", "workbook"})
        if (parser.isSet(QString::fromLatin1(reads)))
            return QStringLiteral("--only-header reads no files and writes to standard output "
                                  "only; --%1 does not go with it.")
                .arg(QLatin1String(reads));
    if (!parser.positionalArguments().isEmpty())
        return QStringLiteral("--only-header reads no files; leave the paths out.");
    return QString();
}

// The option whose text holds a byte that is not UTF-8, or the empty text. Arguments keep such
// bytes for the paths among them; a search text or a number is never meant to hold one (a
// search text compared with decoded lines would silently find nothing).
QString notUtf8(const BatchOptions &o)
{
    // A text holding a byte that is not UTF-8 changes when it is encoded to UTF-8 and decoded
    // back, so the round trip below finds it.
    const PlainOptions &run = o.run;
    QList<std::pair<const char *, QString>> texts = {
        {"--find", run.find}, {"--line", run.line}, {"--above", run.above}, {"--below", run.below}};
    for (const QString &find : o.table.moreFinds)
        texts.append({"--find", find});
    // The options are checked in a fixed order, --find first and then the extra --find texts last;
    // the first that fails is named.
    for (const auto &[name, text] : texts)
        if (QString::fromUtf8(text.toUtf8()) != text) // a lone surrogate does not survive
            return QString::fromLatin1(name);
    return QString();
}

// Every refusal goes through here; the options stay at their defaults and are not used.
ParsedCommand bad(const QString &problem)
{
    ParsedCommand parsed;
    parsed.kind = ParsedCommand::Kind::Bad;
    parsed.problem = problem;
    return parsed;
}

// The row columns and line ends, which shape the closing row, and nothing to read or save.
ParsedCommand runEndOnly(const QCommandLineParser &parser)
{
    // Only the columns and line ends shape the closing row, so every other option is ignored
    // rather than checked; in particular neither --find nor --line is needed.
    for (const char *reads : {"files-from", "save-text", "workbook"})
        if (parser.isSet(QString::fromLatin1(reads)))
            return bad(QStringLiteral("--only-run-end reads no files and writes to standard "
                                      "output only; --%1 does not go with it.")
                           .arg(QLatin1String(reads)));
    // Those outputs have no closing row to write.
    for (const char *layout : {"per-file", "format"})
        if (parser.isSet(QString::fromLatin1(layout)))
            return bad(QStringLiteral("--only-run-end writes the closing row of the rows of lines; "
                                      "--%1 writes none.")
                           .arg(QLatin1String(layout)));
    if (!parser.positionalArguments().isEmpty())
        return bad(QStringLiteral("--only-run-end reads no files; leave the paths out."));
    ParsedCommand parsed;
    parsed.kind = ParsedCommand::Kind::Run;
    parsed.options.onlyRunEnd = true;
    parsed.options.crlf = parser.isSet(QStringLiteral("crlf"));
    parsed.options.fileNames = parser.isSet(QStringLiteral("file-names"));
    parsed.options.lineNumbers = parser.isSet(QStringLiteral("line-numbers"));
    return parsed;
}

} // namespace

ParsedCommand parseCommandLine(const QStringList &arguments)
{
    // A one-dash word is read as letters of short options, so "-q0" means -q and -0; unknownWord
    // then finds the word to blame when this goes wrong.
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsCompactedShortOptions);
    addOptions(parser);
    // The parser takes its first item as the program name, which is why kProgram goes in front of
    // the arguments.
    if (!parser.parse(QStringList{kProgram} + arguments)) {
        const QString word = unknownWord(parser, arguments);
        return bad(word.isEmpty() ? parser.errorText() : word);
    }
    ParsedCommand parsed;
    // Once the parse succeeds, --help and --version win over any other problem, even over a
    // missing --find.
    if (parser.isSet(QStringLiteral("help"))) {
        parsed.kind = ParsedCommand::Kind::Help;
        return parsed;
    }
    if (parser.isSet(QStringLiteral("version"))) {
        parsed.kind = ParsedCommand::Kind::Version;
        return parsed;
    }
    // Tested before the --find/--line rule, so --only-run-end needs neither of them.
    if (parser.isSet(QStringLiteral("only-run-end")))
        return runEndOnly(parser);
    BatchOptions &o = parsed.options;
    const bool find = parser.isSet(QStringLiteral("find"));
    const bool line = parser.isSet(QStringLiteral("line"));
    if (find && line)
        return bad(QStringLiteral("--find and --line cannot be used together."));
    if (!find && !line)
        return bad(QStringLiteral("Say what to look for: --find TEXT or --line N."));
    o.run.findByText = find;
    // With a repeated --find, value gives the last one; parseTable replaces it with the first when
    // --per-file is set.
    o.run.find = find ? parser.value(QStringLiteral("find")) : QString();
    const QString table = parseTable(parser, o);
    if (!table.isEmpty())
        return bad(table);
    if (const QString header = parseHeader(parser, o); !header.isEmpty())
        return bad(header);
    o.run.line = line ? parser.value(QStringLiteral("line")) : QString();
    // The defaults stay text like the given values, so checkNumbers treats both alike; "1" and "0"
    // match the defaults the help names.
    o.run.above = parser.isSet(QStringLiteral("above")) ? parser.value(QStringLiteral("above"))
                                                        : QStringLiteral("1");
    o.run.below = parser.isSet(QStringLiteral("below")) ? parser.value(QStringLiteral("below"))
                                                        : QStringLiteral("0");
    // Only the later of the two switches counts: with neither, or with --include last, include is
    // 1; with --no-include last it is 0.
    o.run.include = lastOf(parser, {QStringLiteral("include"), QStringLiteral("no-include")}) ==
                            QLatin1String("no-include")
                        ? 0
                        : 1;
    // Checked before the numbers, so a count holding a non-UTF-8 byte is reported for its encoding
    // rather than as "not a number".
    if (const QString name = notUtf8(o); !name.isEmpty())
        return bad(QStringLiteral("The value of %1 is not valid UTF-8.").arg(name));
    const QString numbers = checkNumbers(o.run);
    if (!numbers.isEmpty())
        return bad(numbers);
    o.paths = parser.positionalArguments();
    o.filesFrom = parser.values(QStringLiteral("files-from"));
    o.nulSeparated = parser.isSet(QStringLiteral("null"));
    // -0 only describes how the lists of --files-from are read, so without a list it has nothing
    // to describe.
    if (o.nulSeparated && o.filesFrom.isEmpty())
        return bad(QStringLiteral("-0 describes the list of --files-from, and none was given."));
    // BatchOptions starts with "*"; only an explicitly empty --ext leaves the text empty, and that
    // is refused below.
    if (parser.isSet(QStringLiteral("ext")))
        o.extension = parser.value(QStringLiteral("ext"));
    if (o.extension.isEmpty())
        return bad(QStringLiteral("--ext needs an extension, or * for all files."));
    o.crlf = parser.isSet(QStringLiteral("crlf"));
    o.fileNames = parser.isSet(QStringLiteral("file-names"));
    o.lineNumbers = parser.isSet(QStringLiteral("line-numbers"));
    // Unset options give the empty text, and empty for both means the rows go to standard output.
    o.saveText = parser.value(QStringLiteral("save-text"));
    o.workbook = parser.value(QStringLiteral("workbook"));
    // A set option with an empty value is told apart from an unset one by isSet, since both give
    // the empty text.
    for (const QString &output : {QStringLiteral("save-text"), QStringLiteral("workbook")}) {
        if (parser.isSet(output) && parser.value(output).isEmpty())
            return bad(QStringLiteral("--%1 needs a file name.").arg(output));
        // Not a file named "-": the rows go to standard output when no output file is named.
        if (parser.value(output) == QLatin1String("-"))
            return bad(QStringLiteral("--%1 writes a file, and - is not one; leave the option "
                                      "out to have the rows on standard output.")
                           .arg(output));
    }
    // Both default to false when unset, so a plain run writes the closing empty row and shows
    // progress.
    o.runEnd = !parser.isSet(QStringLiteral("no-run-end"));
    o.quiet = parser.isSet(QStringLiteral("quiet"));
    parsed.kind = ParsedCommand::Kind::Run;
    return parsed;
}

QString commandLineUsage()
{
    return QStringLiteral("Usage: corvane (--find TEXT | --line N) [OPTION...] [PATH...]");
}

QString commandLineHelp()
{
    // A parser of its own, so --help can be answered without parsing any other arguments.
    QCommandLineParser parser;
    addOptions(parser);
    parser.setApplicationDescription(QStringLiteral(
        "\nWithout arguments Corvane opens its window. With arguments it runs the window's\n"
        "extraction without a window: it finds one hit line in every file (the first line\n"
        "holding TEXT, or line N), takes the lines above and below it, and writes them to\n"
        "standard output, one row a line, ending with an empty row. With --file-names or\n"
        "--line-numbers each row starts with its file's path and its line number, each\n"
        "followed by a TAB.\n\n"
        "With --per-file each file gives one row (File, Outcome, then per find text its\n"
        "Line, Above, Hit, Below and Value cells) under a header row, also a file without\n"
        "a hit. Three invoices, their date and total (aligned here; one TAB separates cells):\n\n"
        "  $ corvane --per-file --find Date: --find Total: --line-start --value \\\n"
        "      -B 0 --no-include 2026-01/invoice-100000.txt 2026-05/invoice-100064.txt \\\n"
        "      2026-10/invoice-100009.txt\n"
        "  File                        Outcome  Line (Date:)  Value (Date:)  Line (Total:)  Value "
        "(Total:)\n"
        "  2026-01/invoice-100000.txt  hit      5             2026-09-21     21             "
        "3986.86 EUR\n"
        "  2026-05/invoice-100064.txt  partial                               21             "
        "4166.15 EUR\n"
        "  2026-10/invoice-100009.txt  no hit\n"
        "  (--format csv or jsonl give the other forms)\n\n"
        "Messages go to standard error, one line each, beginning 'corvane: '.\n"
        "Exit status: 0 rows extracted; 1 nothing extracted; 2 a range warning (no rows\n"
        "written); 3 bad arguments or input, or a file that could not be read; 4 an output\n"
        "could not be written. See man corvane."));
    // Everything before the first line break is replaced, so the rest of Qt's help text stays as
    // it is.
    QString text = parser.helpText();
    // Qt's first line names the program as it was called; ours shows the required choice.
    text.replace(0, text.indexOf(u'\n'), commandLineUsage());
    return text;
}

QString commandLineVersion()
{
    // The program name, a space and the text of CORVANE_VERSION; runBatch adds the line break.
    return kProgram + QLatin1Char(' ') + QStringLiteral(CORVANE_VERSION);
}

} // namespace corvane
