// The command line: the window's run without a window, its rows on standard output, its boxes
// as lines on standard error, its exit status, its inputs and outputs, and what it refuses.
#include "engine/resultsmodel.h"
#include "filelist/commands.h"
#include "filelist/filelistmodel.h"
#include "output/commands.h"
#include "output/workbookcheck.h"
#include "platform/paths.h"
#include "support/batch_process.h"
#include "support/office.h"
#include "support/output_csv.h"

#include <QDir>
#include <QRandomGenerator>
#include <QtTest>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace corvane;
using namespace corvane::test;

namespace {

// Returns the file's bytes, or "<unreadable>" so a missing file fails a comparison with a readable
// value.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Writes each file as dir/f1.txt, dir/f2.txt, ... and returns the paths.
QStringList writeFiles(const QTemporaryDir &dir, const QList<QByteArray> &contents)
{
    // Files are numbered from 1, one more than their index in contents, and the paths come back in
    // the same order.
    QStringList paths;
    for (qsizetype i = 0; i < contents.size(); ++i)
        paths << writeFile(dir, QStringLiteral("f%1.txt").arg(i + 1), contents[i]);
    return paths;
}

QByteArray encodeRandomly(const QString &text, QRandomGenerator &rng)
{
    // Picks one of five encodings at random, so the command line and the window read the same
    // bytes in each form the reading code must recognise.
    switch (rng.bounded(5)) {
    case 0:
        return text.toUtf8();
    case 1:
        // UTF-8 behind its three-byte mark.
        return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    case 2:
        // UTF-16 little-endian after the FF FE mark; the bool passed to utf16 follows the mark,
        // true going with FE FF.
        return QByteArray("\xFF\xFE") + utf16(text, false);
    case 3:
        return QByteArray("\xFE\xFF") + utf16(text, true);
    default:
        return text.toLatin1(); // a single-byte file: read as Windows-1252
    }
}

// Files of random lines, line breaks and encodings, and random options.
void addRandomCases(int count)
{
    // A fixed seed makes the random cases the same on every run, so a failure can be repeated by
    // its row name.
    QRandomGenerator rng(20261213);
    // The words give empty lines, mixed case, a TAB, two hits on one line and letters outside
    // ASCII; all fit in Latin-1, so the single-byte encoding keeps them.
    const QStringList words{
        "alpha",     "Beta",          "needle",    "NEEDLE x", "", QString::fromUtf8("grüß"),
        "tab\there", "needle needle", "beta gamma"};
    // All three line breaks, mixed freely within one file.
    const QStringList breaks{"\n", "\r\n", "\r"};
    // "zzz" never matches; "GRÜ" differs in case from "grüß", as "NEEDLE x" does from "needle".
    const QStringList finds{"needle", "beta", "zzz", QString::fromUtf8("GRÜ")};
    for (int c = 0; c < count; ++c) {
        QList<QByteArray> files;
        // Each case holds 1 to 5 files of 0 to 8 lines, so empty files occur too.
        const int fileCount = 1 + rng.bounded(5);
        for (int f = 0; f < fileCount; ++f) {
            QString text;
            const int lines = rng.bounded(9);
            for (int l = 0; l < lines; ++l)
                text += words[rng.bounded(words.size())] + breaks[rng.bounded(breaks.size())];
            files << encodeRandomly(text, rng);
        }
        PlainOptions o = tableOptions();
        // About seven cases in ten search by text; the line number is 0 to 6, with 0 to 3 lines
        // above and below.
        o.findByText = rng.bounded(10) < 7;
        o.find = finds[rng.bounded(finds.size())];
        o.line = QString::number(rng.bounded(7));
        o.above = QString::number(rng.bounded(4));
        o.below = QString::number(rng.bounded(4));
        // bounded(2) yields 0 or 1, which becomes the bool include.
        o.include = rng.bounded(2);
        QTest::addRow("random %d", c) << files << o;
    }
}

// The entries of a folder, to show that nothing was written there.
QStringList entries(const QString &folder)
{
    // Hidden entries are listed too, so a dot-named temporary file left behind would show.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

// Writes the file's path as the list to the FIFO the program reads, and checks the run over it
// ("one\nneedle" found by "needle").
void writeListAndFinish(QProcess &process, int writer, const QString &file)
{
    // One path ended by a line feed: a list of lines holding one entry.
    const QByteArray list = QFile::encodeName(file) + '\n';
    QCOMPARE(::write(writer, list.constData(), size_t(list.size())), ssize_t(list.size()));
    ::close(writer);
    QVERIFY(process.waitForFinished(60000));
    QCOMPARE(process.readAllStandardError(), QByteArray("corvane: Done.\n"));
    // With the default options the run writes the line before the hit, the hit and the empty
    // closing row.
    QCOMPARE(process.readAllStandardOutput(), QByteArray("one\nneedle\n\n"));
    QCOMPARE(process.exitCode(), 0);
}

} // namespace

class tst_Batch : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void sameAsWindow_data();
    void sameAsWindow();
    void columnsAsWindow_data();
    void columnsAsWindow();
    void fileColumnOfOddNamesAsWindow();
    void guardsAsWindow_data();
    void guardsAsWindow();
    void badArgumentsAndInputs_data();
    void badArgumentsAndInputs();
    void namesThatAreNotUtf8_data();
    void namesThatAreNotUtf8();
    void listsOfPaths_data();
    void listsOfPaths();
    void foldersAsAddAll();
    void lineEndsAndRunEnd();
    void saveTextIsTheWindowsSave_data();
    void saveTextIsTheWindowsSave();
    void workbookReadBack();
    void standardOutputFull();
    void noDisplayAndNoPlatformPlugin();
    void helpAndVersion();
    void fifoListWaitsForItsWriter();
    void everyListInOrder();
    void messagesNameTheirFile_data();
    void messagesNameTheirFile();
    void windowWithoutDisplay_data();
    void windowWithoutDisplay();
    void workbookWithoutTemporaryFolder();
    void quietSaysOnlyProblems_data();
    void quietSaysOnlyProblems();
    void noDoneBeforeAFailedSave();
    void closedStandardOutput();
    void standardInputAsAFile();
    void noTemporaryFileOutlivesASignal_data();
    void noTemporaryFileOutlivesASignal();
};

void tst_Batch::initTestCase()
{
    // Every test starts the built program, so the whole case stops at once if it cannot be run.
    QVERIFY2(QFileInfo(programPath()).isExecutable(), qPrintable(programPath()));
}

void tst_Batch::sameAsWindow_data()
{
    QTest::addColumn<QList<QByteArray>>("files");
    QTest::addColumn<PlainOptions>("options");
    // Each extraction case's contents are written as UTF-8 files.
    for (const RunCase &c : extractionCases()) {
        QList<QByteArray> files;
        for (const QString &content : c.contents)
            files << content.toUtf8();
        QTest::newRow(("run: " + c.name).constData()) << files << c.options;
    }
    // Every reading fixture, whole and around a hit.
    PlainOptions whole = tableOptions(), around = whole, byText = whole;
    whole.findByText = false;
    whole.above = whole.below = QStringLiteral("0");
    around.findByText = false;
    around.line = QStringLiteral("2");
    around.above = QStringLiteral("1");
    around.below = QStringLiteral("2");
    byText.find = QStringLiteral("a");
    const std::vector<DecodingCase> decodings = decodingCases();
    const std::vector<ReadingCase> readings = readingCases();
    QList<QPair<QByteArray, QByteArray>> fixtures;
    for (const DecodingCase &c : decodings)
        fixtures << qMakePair(QByteArray("decoding: ") + c.name, c.bytes);
    for (const ReadingCase &c : readings)
        fixtures << qMakePair(QByteArray("reading: ") + c.name, c.bytes);
    // Each decoding and reading fixture yields three rows, named by its kind, its name and the way
    // it is read.
    for (const auto &[name, bytes] : fixtures) {
        QTest::newRow((name + ", line 1").constData()) << QList<QByteArray>{bytes} << whole;
        QTest::newRow((name + ", around line 2").constData()) << QList<QByteArray>{bytes} << around;
        QTest::newRow((name + ", by text").constData()) << QList<QByteArray>{bytes} << byText;
    }
    // 40 cases of random files and options follow the fixed ones.
    addRandomCases(40);
}

void tst_Batch::sameAsWindow()
{
    QFETCH(QList<QByteArray>, files);
    QFETCH(PlainOptions, options);
    QTemporaryDir dir;
    const QStringList paths = writeFiles(dir, files);
    // The window's run over the same files is the reference: standard error, standard output and
    // exit status must each match it.
    const CommandResult expected = windowRun(paths, options);
    // The paths come after "--", behind every option.
    const CommandResult got = runProgram(optionArguments(options) << QStringLiteral("--") << paths);
    QCOMPARE(got.err, expected.err);
    QCOMPARE(got.out, expected.out);
    QCOMPARE(got.status, expected.status);
}

void tst_Batch::columnsAsWindow_data()
{
    QTest::addColumn<QStringList>("contents");
    QTest::addColumn<PlainOptions>("options");
    QTest::addColumn<bool>("file");
    QTest::addColumn<bool>("line");
    // Each case with the File column, the Line column and both; the case with neither is what
    // sameAsWindow covers.
    for (const RunCase &c : extractionCases())
        for (const auto &[file, line] : {std::pair{true, false}, {false, true}, {true, true}})
            QTest::addRow("%s, file %d, line %d", c.name.constData(), file, line)
                << c.contents << c.options << file << line;
}

// With the "File" and "Line" columns the rows carry the cells the window's list shows.
void tst_Batch::columnsAsWindow()
{
    QFETCH(QStringList, contents);
    QFETCH(PlainOptions, options);
    QFETCH(bool, file);
    QFETCH(bool, line);
    QTemporaryDir dir;
    QList<QByteArray> bytes;
    for (const QString &content : contents)
        bytes << content.toUtf8();
    const QStringList paths = writeFiles(dir, bytes);
    // ResultColumns takes the file flag first, then the line flag.
    const ResultColumns columns{file, line};
    const CommandResult expected = windowRun(paths, options, columns);
    const CommandResult got =
        runProgram(optionArguments(options, columns) << QStringLiteral("--") << paths);
    QCOMPARE(got.err, expected.err);
    QCOMPARE(got.out, expected.out);
    QCOMPARE(got.status, expected.status);
}

// Names with a TAB, a line break, a backslash or a byte that is not UTF-8 stand in the "File"
// cell of the rows on standard output, which are written as the run goes, as the window's list
// shows them: one line each.
void tst_Batch::fileColumnOfOddNamesAsWindow()
{
    QTemporaryDir dir;
    QStringList paths;
    // A TAB, a line feed, backslashes, and a byte above 127 that is not valid UTF-8 on its own.
    for (const QByteArray &name : {QByteArray("tab\there.txt"), QByteArray("line\nbreak.txt"),
                                   QByteArray("back\\slash\\t.txt"), QByteArray("lat\xE9.txt")}) {
        // Created with open() on the raw bytes, since the name cannot be built from valid UTF-8
        // text.
        const QByteArray path = QFile::encodeName(dir.path()) + '/' + name;
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        QVERIFY(fd >= 0);
        // Two lines, "a" and "needle": 8 bytes with no final line break.
        QCOMPARE(::write(fd, "a\nneedle", 8), ssize_t(8));
        ::close(fd);
        paths << pathFromNative(path);
    }
    PlainOptions options = tableOptions();
    options.find = QStringLiteral("needle");
    const CommandResult expected = windowRun(paths, options, ResultColumns{true, true});
    QByteArray list;
    for (const QString &path : paths)
        list += nativePath(path) + '\0';
    const CommandResult got =
        runProgram(optionArguments(options, ResultColumns{true, true}) << "-0"
                                                                       << "--files-from"
                                                                       << "-",
                   list);
    QCOMPARE(got.err, expected.err);
    QCOMPARE(got.out, expected.out);
    QCOMPARE(got.status, expected.status);
    // Each file gives the line before the hit and the hit, and the run ends with one closing row:
    // 4 × 2 + 1 = 9 line feeds. A raw line break in a name would add one more.
    QCOMPARE(got.out.count('\n'), 4 * 2 + 1); // two rows a file and the closing row
}

void tst_Batch::guardsAsWindow_data()
{
    QTest::addColumn<QString>("above");
    QTest::addColumn<QString>("below");
    QTest::addColumn<bool>("withFile");
    QTest::addColumn<QString>("message");
    // The first two rows fail on A or B before any file matters; the third gives numbers but no
    // file.
    QTest::newRow("A empty") << ""
                             << "1" << true << "You must use numbers for A and B.";
    QTest::newRow("B letters") << "1"
                               << "x" << true << "You must use numbers for A and B.";
    QTest::newRow("no files") << "1"
                              << "1" << false << "No files added.";
}

// The window's guards give the window's words, then how to ask for help.
void tst_Batch::guardsAsWindow()
{
    QFETCH(QString, above);
    QFETCH(QString, below);
    QFETCH(bool, withFile);
    QFETCH(QString, message);
    QTemporaryDir dir;
    // --above and --below carry the window's A and B as typed, empty and letters included.
    QStringList arguments{"--find", "a", "--above", above, "--below", below};
    if (withFile)
        arguments << writeFile(dir, QStringLiteral("a.txt"), "a");
    const CommandResult got = runProgram(arguments);
    // A usage problem ends with status 3 and writes nothing on standard output.
    QCOMPARE(got.status, 3);
    QCOMPARE(got.out, QByteArray());
    // Standard error holds three lines: the window's message, the usage line and the pointer to
    // --help.
    const QList<QByteArray> lines = got.err.split('\n');
    QCOMPARE(lines.value(0), ("corvane: " + message).toUtf8());
    QVERIFY(lines.value(1).startsWith("Usage: corvane"));
    QCOMPARE(lines.value(2), QByteArray("Try 'corvane --help' for more information."));
}

void tst_Batch::badArgumentsAndInputs_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message"); // the start of the first line on standard error
    // Every row made by row() also asks to save text in the work folder, so a run that wrongly
    // went ahead would leave a file the entries check finds.
    const QString out = QStringLiteral("@work/out.txt");
    auto row = [&](const char *name, QStringList arguments, int status, const QString &message) {
        QTest::newRow(name) << (arguments << QStringLiteral("--save-text") << out) << status
                            << message;
    };
    row("unknown option", {"--find", "a", "--frobnicate", "@file"}, 3,
        "corvane: Unknown option 'frobnicate'.");
    // Added directly: appending the save option here would give --find a value and hide the
    // missing one.
    QTest::newRow("missing value")
        << QStringList{"@file", "--find"} << 3 << "corvane: Missing value after '--find'.";
    row("both --find and --line", {"--find", "a", "--line", "2", "@file"}, 3,
        "corvane: --find and --line cannot be used together.");
    row("neither --find nor --line", {"@file"}, 3,
        "corvane: Say what to look for: --find TEXT or --line N.");
    row("A not a number", {"--find", "a", "-B", "two", "@file"}, 3,
        "corvane: You must use numbers for A and B.");
    row("B not a number", {"--find", "a", "-A", "1,5", "@file"}, 3,
        "corvane: You must use numbers for A and B.");
    // A line number is any 32-bit signed integer; "two" is none, and the message gives the range.
    row("N not a number", {"--line", "two", "@file"}, 3,
        "corvane: two is not a line number from -2147483648 to 2147483647.");
    // Only the start of the message is checked for values past 32 bits.
    row("N beyond 32 bits", {"--line", "1e10", "@file"}, 3, "corvane: 1e10 is not a line number");
    row("A beyond 32 bits", {"--find", "a", "--above", "3000000000", "@file"}, 3,
        "corvane: 3000000000 is not a count of lines");
    row("no inputs", {"--find", "a"}, 3, "corvane: No files added.");
    // The empty list holds only a blank line and a CR LF line, so it gives no paths.
    row("empty list", {"--find", "a", "--files-from", "@empty"}, 3, "corvane: No files added.");
    // The folder holds only a.txt, so --ext xyz finds nothing in it.
    row("folder without matching files", {"--find", "a", "--ext", "xyz", "@work/tree"}, 3,
        "corvane: No files added.");
    row("list is a folder", {"--find", "a", "--files-from", "@work/tree"}, 3,
        "corvane: @work/tree: is a folder, not a list of paths");
    row("list is missing", {"--find", "a", "--files-from", "@work/gone"}, 3,
        "corvane: @work/gone: No such file or directory");
    // The NUL sits in the list's second line, which the message names.
    row("NUL inside a list of lines", {"--find", "a", "--files-from", "@nul"}, 3,
        "corvane: @nul: line 2 holds a NUL byte; a list of NUL-separated paths needs -0.");
    row("-0 without a list", {"--find", "a", "-0", "@file"}, 3,
        "corvane: -0 describes the list of --files-from, and none was given.");
    row("empty extension", {"--find", "a", "--ext", "", "@file"}, 3,
        "corvane: --ext needs an extension, or * for all files.");
    QTest::newRow("--only-run-end with one row per file")
        << QStringList{"--find", "a", "--per-file", "--only-run-end"} << 3
        << "corvane: --only-run-end writes the closing row of the rows of lines; --per-file "
           "writes none.";
    QTest::newRow("--only-run-end with a path")
        << QStringList{"--find", "a", "--only-run-end", "@file"} << 3
        << "corvane: --only-run-end reads no files; leave the paths out.";
    // -platform, which the window takes, is not a command-line option.
    row("a window option after one dash", {"--find", "a", "-platform", "x", "@file"}, 3,
        "corvane: Unknown option '-platform'.");
    // For both outputs "-" is refused as a file name, with status 3.
    for (const char *output : {"--save-text", "--workbook"})
        QTest::addRow("%s - (no file of that name)", output)
            << QStringList{"--find", "a", "@file", output, "-"} << 3
            << QStringLiteral("corvane: %1 writes a file, and - is not one").arg(output);
    // Problems with an output end with status 4, not the usage status 3.
    QTest::newRow("text output is a folder")
        << QStringList{"--find", "a", "@file", "--save-text", "@work/tree"} << 4
        << "corvane: Cannot save the file \"@work/tree\": it is a folder";
    QTest::newRow("workbook output is a folder")
        << QStringList{"--find", "a", "@file", "--workbook", "@work/tree"} << 4
        << "corvane: Cannot save the file \"@work/tree\": it is a folder";
    QTest::newRow("output in a missing folder")
        << QStringList{"--find", "a", "@file", "--workbook", "@work/gone/out.xlsx"} << 4
        << "corvane: Cannot save the file \"@work/gone/out.xlsx\"";
}

void tst_Batch::badArgumentsAndInputs()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString work = dir.path();
    QVERIFY(QDir(work).mkpath(QStringLiteral("tree/sub")));
    writeFile(dir, QStringLiteral("tree/sub/a.txt"), "a");
    // Placeholders: an input of two lines, a list of only empty lines, a list with a NUL in its
    // second line, and the work folder.
    const QMap<QString, QString> places{
        {"@file", writeFile(dir, QStringLiteral("input.txt"), "a\nb")},
        {"@empty", writeFile(dir, QStringLiteral("empty.list"), "\n\r\n")},
        {"@nul", writeFile(dir, QStringLiteral("nul.list"), QByteArray("a.txt\nb\0c.txt\n", 14))},
        {"@work", work}};
    // Replaces every placeholder in a text with its path; no key is part of another, so the order
    // of replacement does not matter.
    auto place = [&](QString text) {
        for (auto it = places.cbegin(); it != places.cend(); ++it)
            text.replace(it.key(), it.value());
        return text;
    };
    for (QString &argument : arguments)
        argument = place(argument);
    // The folder's entries before the run, compared with those after it.
    const QStringList before = entries(work);
    const CommandResult got = runProgram(arguments);
    QCOMPARE(got.status, status);
    QCOMPARE(got.out, QByteArray());
    const QString err = QString::fromUtf8(got.err);
    QVERIFY2(err.startsWith(place(message)), qPrintable(err));
    // Only usage errors, status 3, carry the line about --help.
    if (status == 3)
        QVERIFY2(err.contains(QStringLiteral("\nTry 'corvane --help' for more information.\n")),
                 qPrintable(err));
    QCOMPARE(entries(work), before); // nothing written, no temporary file left
}

void tst_Batch::namesThatAreNotUtf8_data()
{
    // Run by sh in a folder holding lat\xE9.txt ("needle"); $0 is the program.
    QTest::addColumn<QString>("script");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("out");
    QTest::addColumn<QByteArray>("err"); // how standard error starts; empty: not checked
    // The list names the folder "." and the file: the folder adds the file a second time.
    QTest::newRow("find -print0 into a -0 list")
        << "find . -print0 | \"$0\" --find needle -0 --files-from -" << 0
        << QByteArray("needle\nneedle\n\n") << QByteArray();
    QTest::newRow("a list of lines")
        << "printf 'lat\\351.txt\\n' | \"$0\" --find needle --files-from -" << 0
        << QByteArray("needle\n\n") << QByteArray();
    QTest::newRow("an argument") << "\"$0\" --find needle \"$(printf 'lat\\351.txt')\"" << 0
                                 << QByteArray("needle\n\n") << QByteArray();
    QTest::newRow("a folder") << "\"$0\" --find needle ." << 0 << QByteArray("needle\n\n")
                              << QByteArray();
    // The byte 0xE9 shows in the File cell as the four characters \xE9, so the row stays valid
    // text.
    QTest::newRow("the File column shows the byte")
        << "\"$0\" --find needle --file-names \"$(printf 'lat\\351.txt')\"" << 0
        << QByteArray("lat\\xE9.txt\tneedle\n\t\n") << QByteArray();
    // The name holds a line feed; in the cell it shows as a backslash and n, so the row stays one
    // line.
    QTest::newRow("a line feed in a -0 list")
        << "printf 'needle' > \"$(printf 'a\\nb.txt')\"; printf 'a\\nb.txt\\0' | \"$0\" --find "
           "needle --file-names -0 --files-from -"
        << 0 << QByteArray("a\\nb.txt\tneedle\n\t\n") << QByteArray();
    // test -s fails on a missing or empty workbook and sets status 9; the folder is removed before
    // the script exits with the saved status.
    QTest::newRow("a workbook in a folder whose name is not UTF-8")
        << "o=\"$(printf 'out\\351')\"; mkdir \"$o\"; \"$0\" -q --find needle lat* --workbook "
           "\"$o/r.xlsx\"; s=$?; test -s \"$o/r.xlsx\" || s=9; rm -r \"$o\"; exit $s"
        << 0 << QByteArray() << QByteArray();
    // A search text is not a path, so bytes that are not UTF-8 are refused there, with status 3.
    QTest::newRow("a search text is no name")
        << "\"$0\" --find \"$(printf 'caf\\351')\" ." << 3 << QByteArray()
        << QByteArray("corvane: The value of --find is not valid UTF-8.\nUsage: corvane");
}

// Regression: one name that is not UTF-8, as an argument or in a list, ended the run with
// status 3 and no rows; in a folder it was left out silently.
void tst_Batch::namesThatAreNotUtf8()
{
    QFETCH(QString, script);
    QFETCH(int, status);
    QFETCH(QByteArray, out);
    QFETCH(QByteArray, err);
    QTemporaryDir dir;
    const RemovedAtEnd removed(writeFile(dir, pathFromNative("lat\xE9.txt"), "needle\n"));
    QProcess shell;
    shell.setWorkingDirectory(dir.path());
    // sh -c runs the script, and the next argument becomes $0, here the program's path.
    shell.start(QStringLiteral("/bin/sh"), {"-c", script, programPath()});
    QVERIFY(shell.waitForFinished(60000));
    const QByteArray errors = shell.readAllStandardError();
    QCOMPARE(shell.exitCode(), status);
    QCOMPARE(shell.readAllStandardOutput(), out);
    // An empty expected start matches any standard error.
    QVERIFY2(errors.startsWith(err), errors.constData());
}

void tst_Batch::listsOfPaths_data()
{
    QTest::addColumn<QByteArray>("list"); // @1, @2, @3 stand for the three files
    QTest::addColumn<QStringList>("extra");
    QTest::addColumn<QByteArray>("rows");
    QTest::newRow("lines") << QByteArray("@1\n@2\n") << QStringList{} << QByteArray("1\n2\n\n");
    QTest::newRow("CR LF lines, empty lines skipped")
        << QByteArray("@2\r\n\r\n\n@1") << QStringList{} << QByteArray("2\n1\n\n");
    QTest::newRow("NUL-separated, a line break in a name")
        << QByteArray("@3\0@1\0", 6) << QStringList{"-0"} << QByteArray("3\n1\n\n");
    QTest::newRow("standard input")
        << QByteArray("@2\n@1\n") << QStringList{"-"} << QByteArray("2\n1\n\n");
    QTest::newRow("arguments first, then the list")
        << QByteArray("@1\n") << QStringList{"@2"} << QByteArray("2\n1\n\n");
}

void tst_Batch::listsOfPaths()
{
    QFETCH(QByteArray, list);
    QFETCH(QStringList, extra);
    QFETCH(QByteArray, rows);
    QTemporaryDir dir;
    const QStringList files{writeFile(dir, QStringLiteral("one.txt"), "1"),
                            writeFile(dir, QStringLiteral("two.txt"), "2"),
                            writeFile(dir, QStringLiteral("three\nlines.txt"), "3")};
    // Each @n in the list becomes the native bytes of file n.
    for (int i = 0; i < files.size(); ++i)
        list.replace("@" + QByteArray::number(i + 1), QFile::encodeName(files[i]));
    QStringList arguments{"--line", "1", "--above", "0"};
    QByteArray input;
    // With "-" the list goes to standard input; otherwise it is written to paths.list and the
    // extra arguments follow.
    if (extra.contains(QStringLiteral("-"))) {
        arguments << QStringLiteral("--files-from") << QStringLiteral("-");
        input = list;
    } else {
        arguments << QStringLiteral("--files-from")
                  << writeFile(dir, QStringLiteral("paths.list"), list);
        for (const QString &e : extra)
            arguments << (e == QLatin1String("-0") ? e : files[e.mid(1).toInt() - 1]);
    }
    const CommandResult got = runProgram(arguments, input);
    // A run that succeeds ends with "Done." on standard error.
    QCOMPARE(got.err, QByteArray("corvane: Done.\n"));
    QCOMPARE(got.out, rows);
    QCOMPARE(got.status, 0);
}

// A folder on the command line adds what "Add All File(s) In Folder" adds for it.
void tst_Batch::foldersAsAddAll()
{
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("tree/b/d")));
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("tree/c")));
    writeFile(dir, QStringLiteral("tree/z.txt"), "z");
    // The tree mixes a name starting with ~, a hidden file, an upper-case extension two folders
    // down, another extension and a second subfolder.
    writeFile(dir, QStringLiteral("tree/~skip.txt"), "skipped");
    writeFile(dir, QStringLiteral("tree/.hidden.txt"), "hidden");
    writeFile(dir, QStringLiteral("tree/b/d/deep.TXT"), "deep");
    writeFile(dir, QStringLiteral("tree/b/other.log"), "log");
    writeFile(dir, QStringLiteral("tree/c/c.txt"), "c");
    const QString single = writeFile(dir, QStringLiteral("single.log"), "single");
    const QString tree = dir.filePath(QStringLiteral("tree"));

    FakeServices fake;
    // The dialogs answer the window's two questions in order: the extension, then the folder.
    fake.dialogs.texts << QStringLiteral("txt") << tree;
    FileListModel window;
    // The window's "Add All File(s) In Folder" fills its file list from the tree.
    PushButton1_Click(fake.services, window);
    QByteArray expected;
    // single.log comes first because it is the first argument; it is kept though --ext is txt,
    // because it is named directly.
    expected += "single\n";
    // Then the one line of each file, in the order the window added them; three of the six files
    // in the tree are taken.
    for (const QString &path : window.rows())
        expected += readAll(path) + '\n';
    expected += '\n';
    QCOMPARE(window.count(), 3);

    const CommandResult got =
        runProgram({"--line", "1", "-B", "0", "--ext", "txt", single, tree + QLatin1Char('/')});
    QCOMPARE(got.err, QByteArray("corvane: Done.\n"));
    QCOMPARE(got.out, expected);
    QCOMPARE(got.status, 0);
}

void tst_Batch::lineEndsAndRunEnd()
{
    QTemporaryDir dir;
    const QString file = writeFile(dir, QStringLiteral("a.txt"), "one\ntwo\nthree");
    const QStringList run{"--find", "two", "-B", "1", "-A", "1", file};
    // -B 1 -A 1 around "two": the line before, the hit, the line after, then the empty closing
    // row.
    QCOMPARE(runProgram(run).out, QByteArray("one\ntwo\nthree\n\n"));
    // --crlf ends every row with CR LF, the closing one too.
    QCOMPARE(runProgram(QStringList{"--crlf"} + run).out,
             QByteArray("one\r\ntwo\r\nthree\r\n\r\n"));
    // --no-run-end drops only the closing row.
    QCOMPARE(runProgram(QStringList{"--no-run-end"} + run).out, QByteArray("one\ntwo\nthree\n"));
    // --no-include leaves out the hit itself but keeps the lines around it.
    QCOMPARE(runProgram(QStringList{"--no-include"} + run).out, QByteArray("one\nthree\n\n"));
    // The later option wins: --include after --no-include brings the hit back.
    QCOMPARE(runProgram(QStringList{"--no-include", "--include"} + run).out,
             QByteArray("one\ntwo\nthree\n\n"));
    QCOMPARE(runProgram({"--find", "two", file}).out, QByteArray("one\ntwo\n\n")); // A 1, B 0
    // Only the closing row, as a run with the same columns and line ends writes it.
    QCOMPARE(runProgram({"--find", "two", "--only-run-end"}).out, QByteArray("\n"));
    // With the File column the closing row has one empty cell, so a TAB before the line end.
    QCOMPARE(runProgram({"--only-run-end", "--file-names", "--crlf"}).out, QByteArray("\t\r\n"));
    const CommandResult closing =
        runProgram({"--find", "two", "--file-names", "--line-numbers", "--only-run-end"});
    // Two extra columns give two TABs; the closing row alone writes nothing on standard error and
    // exits 0.
    QCOMPARE(closing.out, QByteArray("\t\t\n"));
    QCOMPARE(closing.err, QByteArray());
    QCOMPARE(closing.status, 0);
}

void tst_Batch::saveTextIsTheWindowsSave_data()
{
    QTest::addColumn<PlainOptions>("options");
    QTest::addColumn<bool>("columns");
    PlainOptions rows = tableOptions();
    rows.find = QStringLiteral("needle");
    QTest::newRow("rows") << rows << false;
    QTest::newRow("rows with the File and Line columns") << rows << true;
    PlainOptions warning = tableOptions();
    warning.findByText = false;
    warning.line = QStringLiteral("9");
    QTest::newRow("a warning: the header only") << warning << false;
}

void tst_Batch::saveTextIsTheWindowsSave()
{
    QFETCH(PlainOptions, options);
    QFETCH(bool, columns);
    // Both columns shown or neither, as the row says.
    const ResultColumns shown{columns, columns};
    QTemporaryDir dir;
    // Three files: CR LF lines, UTF-8 with the hit in another case, and UTF-16 little-endian after
    // its mark.
    const QStringList paths = writeFiles(
        dir, {QByteArray("a\r\nneedle one\r\nb"), QString::fromUtf8("x\nNeedle grüß\ny").toUtf8(),
              QByteArray("\xFF\xFE") + utf16(QStringLiteral("p\r\nneedle wide"), false)});
    RunFixture f;
    f.results.setHeaderText(kResultsHeader);
    f.results.setColumns(shown);
    f.files.paths = paths;
    f.options = options;
    // The window's run first, then its save, which takes the file name from the dialogs.
    f.run.PushButton3_Click();
    const QString windowFile = dir.filePath(QStringLiteral("window.txt"));
    f.fake.dialogs.texts << windowFile;
    PushButton2_Click(f.fake.services, f.results);
    // The window's last message says the save succeeded.
    QCOMPARE(f.fake.dialogs.messages().last(), QStringLiteral("Done."));

    const QString batchFile = dir.filePath(QStringLiteral("batch.txt"));
    // The command line's target exists already, to show the save replaces it.
    writeFile(dir, QStringLiteral("batch.txt"), "an old file is replaced");
    const CommandResult got = runProgram(optionArguments(options, shown)
                                         << paths << QStringLiteral("--save-text") << batchFile);
    QCOMPARE(got.out, QByteArray());
    // Exit status as the window's run, the file byte for byte as the window's.
    QCOMPARE(got.status, windowRun(paths, options).status);
    QCOMPARE(readAll(batchFile), readAll(windowFile));
}

void tst_Batch::workbookReadBack()
{
    // Reading a workbook back needs the office program.
    if (officeProgram().isEmpty())
        QSKIP("LibreOffice (libreoffice-calc-nogui) is not installed");
    QTemporaryDir dir;
    // Text that looks like a formula, a word outside ASCII, an empty line, leading spaces and a
    // TAB: each must come back as plain text.
    const QString file =
        writeFile(dir, QStringLiteral("a.txt"),
                  QString::fromUtf8("=1+1\r\nneedle café\r\n\r\n  lead\tand tab").toUtf8());
    const QString book = dir.filePath(QStringLiteral("rows.xlsx"));
    // One line before "needle café" and two after: "=1+1", the hit, the empty line and the last
    // one.
    const CommandResult got =
        runProgram({"--find", "needle", "-B", "1", "-A", "2", file, "--workbook", book});
    QCOMPARE(got.err, QByteArray("corvane: Done.\n"));
    QCOMPARE(got.out, QByteArray());
    QCOMPARE(got.status, 0);

    const QString columns = dir.filePath(QStringLiteral("columns.xlsx"));
    QCOMPARE(runProgram({"--find", "needle", "-B", "1", "-A", "2", "--file-names", "--line-numbers",
                         file, "--workbook", columns})
                 .status,
             0);

    // Converts both workbooks into a csv folder; an empty string means success, anything else is
    // the reason shown.
    const QString failure = convertToCsv({book, columns}, dir.path());
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    // The sheet ends at its last cell with text, so the empty rows at the end have no line.
    QCOMPARE(
        parseCsv(QString::fromUtf8(readAll(dir.filePath("csv/rows.csv")))),
        (QList<QStringList>{
            {"Results"}, {"=1+1"}, {QString::fromUtf8("needle café")}, {""}, {"  lead\tand tab"}}));
    // With both columns each row carries the path and its line number, 1 to 4.
    QCOMPARE(parseCsv(QString::fromUtf8(readAll(dir.filePath("csv/columns.csv")))),
             (QList<QStringList>{{"File", "Line", "Results"},
                                 {file, "1", "=1+1"},
                                 {file, "2", QString::fromUtf8("needle café")},
                                 {file, "3", ""},
                                 {file, "4", "  lead\tand tab"}}));
}

void tst_Batch::standardOutputFull()
{
    if (!QFileInfo::exists(QStringLiteral("/dev/full")))
        QSKIP("no /dev/full");
    QTemporaryDir dir;
    const QString file = writeFile(dir, QStringLiteral("a.txt"), "needle");
    QProcess process;
    // Every write to /dev/full fails with "No space left on device".
    process.setStandardOutputFile(QStringLiteral("/dev/full"));
    process.start(programPath(), {"--find", "needle", file});
    QVERIFY(process.waitForFinished(60000));
    // Status 4 for an output failure.
    QCOMPARE(process.exitCode(), 4);
    // "Done." only when everything was written.
    QCOMPARE(process.readAllStandardError(),
             QByteArray("corvane: Cannot write to standard output: No space left on device\n"));
}

// Without any display, and no platform plugin in the process: the list comes through a FIFO
// the test holds open, so the process can be looked at while it waits for its list.
void tst_Batch::noDisplayAndNoPlatformPlugin()
{
    QTemporaryDir dir;
    const QString file = writeFile(dir, QStringLiteral("a.txt"), "one\nneedle");
    const QString fifo = dir.filePath(QStringLiteral("list"));
    // The FIFO is created with owner-only permissions; mkfifo returns 0 on success.
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // Opened for reading and writing, the FIFO does not wait for another end on Linux, and the
    // test holds a writer so the program's read blocks until it is closed.
    const int writer = ::open(QFile::encodeName(fifo).constData(), O_RDWR | O_CLOEXEC);
    QVERIFY(writer >= 0);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Removes every variable that names a display, a platform or its authority file.
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XAUTHORITY"})
        env.remove(QString::fromLatin1(name));
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(programPath(), {"--find", "needle", "--files-from", fifo});
    QVERIFY(process.waitForStarted());
    // /proc/<pid>/ shows the process's open descriptors and mapped files.
    const QString proc = QStringLiteral("/proc/%1/").arg(process.processId());
    // Waits until the list is open: the application object exists by then.
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            for (const QFileInfo &fd :
                 QDir(proc + QStringLiteral("fd")).entryInfoList(QDir::System))
                if (fd.symLinkTarget() == fifo)
                    return true;
            return false;
        }(),
        30000);
    // maps lists every file mapped into the process; Qt Core must be among them.
    const QByteArray maps = readAll(proc + QStringLiteral("maps"));
    QVERIFY(maps.contains("libQt6Core"));
    // Not even the window's libraries are loaded: the command line starts without them.
    for (const char *plugin : {"/platforms/", "libqxcb", "libqoffscreen", "libqwayland",
                               "libQt6XcbQpa", "libQt6WaylandClient", "libQt6Gui", "libQt6Widgets",
                               "libxcb", "libX11", "libGL", "libEGL"})
        QVERIFY2(!maps.contains(plugin), plugin);
    writeListAndFinish(process, writer, file);
}

void tst_Batch::helpAndVersion()
{
    const CommandResult help = runProgram({"--help"});
    QCOMPARE(help.status, 0);
    // The help goes to standard output and begins with the usage line.
    QVERIFY(help.out.startsWith("Usage: corvane (--find TEXT | --line N)"));
    // Each main option must be named in the help.
    for (const char *option : {"--find", "--line", "--above", "--below", "--files-from", "--ext",
                               "--save-text", "--workbook", "--no-run-end", "--quiet", "--crlf"})
        QVERIFY2(help.out.contains(option), option);
    QCOMPARE(help.err, QByteArray());
    const CommandResult version = runProgram({"--version"});
    QCOMPARE(version.status, 0);
    // The version line starts with the program's name and a space.
    QVERIFY(version.out.startsWith("corvane "));
}

// A list read from a FIFO waits for its writer, as `grep -f` does: here the writer comes late,
// as in `(sleep 0.5; echo a.txt > l) & corvane --find needle --files-from l`.
void tst_Batch::fifoListWaitsForItsWriter()
{
    QTemporaryDir dir;
    const QString file = writeFile(dir, QStringLiteral("a.txt"), "one\nneedle");
    const QString fifo = dir.filePath(QStringLiteral("list"));
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QProcess process;
    process.start(programPath(), {"--find", "needle", "--files-from", fifo});
    QVERIFY(process.waitForStarted());
    // Half a second passes first, so the program is already waiting as reader when the writer
    // arrives.
    QTest::qWait(500);
    // Opening without blocking succeeds only while a reader holds the FIFO open.
    int writer = -1;
    QElapsedTimer waited;
    waited.start();
    // Tries every 10 ms for up to 30 seconds, and only while the program runs.
    while (writer < 0 && process.state() == QProcess::Running && waited.elapsed() < 30000) {
        // With O_NONBLOCK, opening a FIFO for writing fails at once while no reader holds it, so
        // success shows the program has it open and waits.
        writer = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (writer < 0)
            QTest::qWait(10);
    }
    QVERIFY2(writer >= 0, "the program did not wait for the list's writer");
    writeListAndFinish(process, writer, file);
}

// Every --files-from is read, in the order given (as `tar -T` does), standard input among them.
void tst_Batch::everyListInOrder()
{
    QTemporaryDir dir;
    const QString one = writeFile(dir, QStringLiteral("one.txt"), "1");
    const QString two = writeFile(dir, QStringLiteral("two.txt"), "2");
    const QString three = writeFile(dir, QStringLiteral("three.txt"), "3");
    // first.list names one.txt without a line break; last.list names two.txt, then one.txt.
    const QString first = writeFile(dir, QStringLiteral("first.list"), QFile::encodeName(one));
    const QString last =
        writeFile(dir, QStringLiteral("last.list"), QFile::encodeName(two + '\n' + one));
    // Standard input, "-", holds three.txt and stands between the two lists.
    const CommandResult got = runProgram({"--line", "1", "-B", "0", "--files-from", first,
                                          "--files-from", "-", "--files-from", last},
                                         QFile::encodeName(three) + '\n');
    QCOMPARE(got.err, QByteArray("corvane: Done.\n"));
    // Order 1, 3, 2, 1: the lists in the order given, and one.txt, listed twice, is read twice.
    QCOMPARE(got.out, QByteArray("1\n3\n2\n1\n\n"));
    QCOMPARE(got.status, 0);
}

void tst_Batch::messagesNameTheirFile_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("line"); // the start of the first line on standard error
    // The place text that follows the description in every file message.
    const QByteArray reportAt = " - in Corvane2021/08/31.Form1.PushButton3_Click at line ";
    QTest::newRow("a missing file, as listed")
        << QStringList{"--find", "a", "notes/missing.txt"}
        << "corvane: notes/missing.txt: File not found" + reportAt + "130 - Please email";
    // "@" becomes the temporary folder, so the message must show the full path.
    QTest::newRow("a missing file, full path")
        << QStringList{"--line", "1", "@/gone.txt"}
        << "corvane: @/gone.txt: File not found" + reportAt + "152";
    QTest::newRow("a range warning, without the name the window puts first")
        << QStringList{"--line", "5", "-A", "0", "notes/two.txt"}
        << QByteArray("corvane: notes/two.txt: You are starting at line 5 but the total number of "
                      "lines is 2. Please correct\n");
}

// A message about one file starts with its path, as grep's do, so a failure among thousands of
// files can be acted on; the description and where it happened follow.
void tst_Batch::messagesNameTheirFile()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, line);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("notes")));
    writeFile(dir, QStringLiteral("notes/two.txt"), "a\nb");
    // '@' stands for the temporary folder in the arguments and in the expected line.
    for (QString &argument : arguments)
        argument.replace(QLatin1Char('@'), dir.path());
    line.replace('@', QFile::encodeName(dir.path()));
    const CommandResult got =
        runProgram(arguments, QByteArray(), QProcessEnvironment::systemEnvironment(), dir.path());
    QVERIFY2(got.err.startsWith(line), got.err.constData());
}

void tst_Batch::windowWithoutDisplay_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("environment"); // NAME=VALUE, or NAME alone to remove it
    QTest::addColumn<QByteArray>("line");
    // Each row removes these three variables before its own changes.
    const QStringList none{"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"};
    QTest::newRow("no display named")
        << QStringList{} << none
        << QByteArray("corvane: The window needs a display, and none was found");
    // A display is named that cannot be reached; the message names it.
    QTest::newRow("a display that cannot be reached")
        << QStringList{} << none + QStringList{"DISPLAY=:4711"}
        << QByteArray("corvane: The window could not be shown: no display could be opened "
                      "(DISPLAY=:4711)");
    QTest::newRow("a platform that does not exist")
        << QStringList{} << none + QStringList{"QT_QPA_PLATFORM=nowhere"}
        << QByteArray("corvane: The window could not be shown: no display could be opened "
                      "(nowhere)");
    // The platform given with -platform is named in the message as typed.
    QTest::newRow("-platform naming one that does not exist")
        << QStringList{"-platform", "nowhere"} << QStringList{"DISPLAY=:4711"}
        << QByteArray("corvane: The window could not be shown: no display could be opened "
                      "(-platform nowhere)");
}

// The window without a display: one line that says so and names the command line's help, and
// status 3, instead of Qt's messages and an abort.
void tst_Batch::windowWithoutDisplay()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, environment);
    QFETCH(QByteArray, line);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString &entry : environment) {
        // An entry with "=" sets a variable; without it, the entry removes one.
        const qsizetype equals = entry.indexOf(u'=');
        if (equals < 0)
            env.remove(entry);
        else
            env.insert(entry.left(equals), entry.mid(equals + 1));
    }
    const CommandResult got = runProgram(arguments, QByteArray(), env);
    QCOMPARE(got.status, 3);
    QCOMPARE(got.out, QByteArray());
    QVERIFY2(got.err.startsWith(line), got.err.constData());
    QVERIFY2(got.err.contains("'corvane --help'"), got.err.constData());
    // Exactly one line on standard error, ended by a line feed.
    QCOMPARE(got.err.count('\n'), 1);
    QVERIFY(got.err.endsWith('\n'));
}

// --workbook builds beside the file it writes: a TMPDIR that does not exist plays no part.
void tst_Batch::workbookWithoutTemporaryFolder()
{
    QTemporaryDir dir;
    const QString file = writeFile(dir, QStringLiteral("a.txt"), "x\nneedle");
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("out")));
    const QString book = dir.filePath(QStringLiteral("out/rows.xlsx"));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // TMPDIR points at a folder that does not exist.
    env.insert(QStringLiteral("TMPDIR"), dir.filePath(QStringLiteral("gone")));
    const CommandResult got = runProgram({"--find", "needle", file, "--workbook", book}, {}, env);
    QCOMPARE(got.err, QByteArray("corvane: Done.\n"));
    QCOMPARE(got.status, 0);
    // Only the workbook in the out folder: nothing temporary left beside it.
    QCOMPARE(entries(dir.filePath(QStringLiteral("out"))), QStringList{"rows.xlsx"});
    // An .xlsx file is a zip archive, whose bytes begin with "PK".
    QVERIFY(readAll(book).startsWith("PK"));
}

void tst_Batch::quietSaysOnlyProblems_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("err");
    // Status 0 with rows, 1 when nothing was extracted, and in both, as in a saved run, nothing on
    // standard error.
    QTest::newRow("rows") << QStringList{"--find", "b", "%F"} << 0 << QByteArray();
    QTest::newRow("nothing extracted") << QStringList{"--find", "zzz", "%F"} << 1 << QByteArray();
    QTest::newRow("rows saved") << QStringList{"--find", "b", "%F", "--save-text", "%F.out"} << 0
                                << QByteArray();
    QTest::newRow("a range warning is a problem")
        << QStringList{"--line", "2", "-B", "5", "%F"} << 2
        << QByteArray("corvane: %F: Number of lines above is 5 which is greater than the starting "
                      "line of 2. Please correct.\n");
    // A missing file gives status 3 and its full message.
    QTest::newRow("a missing file is a problem")
        << QStringList{"--find", "b", "%F.gone"} << 3
        << QByteArray(
               "corvane: %F.gone: File not found - in Corvane2021/08/31.Form1."
               "PushButton3_Click at line 130 - Please email screenshot of this message to " +
               QByteArray(CORVANE_SUPPORT_EMAIL) + "\n");
}

// -q: only problems reach standard error; "Done." and "Nothing was extracted." do not.
void tst_Batch::quietSaysOnlyProblems()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QByteArray, err);
    QTemporaryDir dir;
    const QString file = writeFile(dir, QStringLiteral("a.txt"), "a\nb");
    // %F stands for the input file, in the arguments and in the expected message.
    for (QString &argument : arguments)
        argument.replace(QStringLiteral("%F"), file);
    err.replace("%F", QFile::encodeName(file));
    const CommandResult got = runProgram(QStringList{"-q"} + arguments);
    QCOMPARE(got.err, err);
    QCOMPARE(got.status, status);
}

// A save that fails after the run (here at a file-size limit) is not preceded by "Done.".
void tst_Batch::noDoneBeforeAFailedSave()
{
    QTemporaryDir dir;
    const QString file =
        writeFile(dir, QStringLiteral("a.txt"), QByteArray("a line of text\n").repeated(20000));
    const QString out = dir.filePath(QStringLiteral("out.txt"));
    // The shell limits the size of files the program may write, then replaces itself with the
    // program, passing its arguments on.
    const CommandResult got =
        runInShell(QStringLiteral("ulimit -f 64; exec \"$0\" \"$@\""),
                   {"--line", "1", "-B", "0", "-A", "19999", file, "--save-text", out});
    // Status 4, and the message names the file and the size limit.
    QCOMPARE(got.status, 4);
    QVERIFY2(!got.err.contains("Done."), got.err.constData());
    QVERIFY2(got.err.startsWith("corvane: Cannot save the file \"" + QFile::encodeName(out) +
                                "\": File too large"),
             got.err.constData());
    // Nothing is left at the target.
    QVERIFY(!QFileInfo::exists(out));
}

// Started with standard output closed: said so at once, before any file is read; nothing that
// the program opens later receives the rows.
void tst_Batch::closedStandardOutput()
{
    QTemporaryDir dir;
    const QString file = writeFile(dir, QStringLiteral("a.txt"), "needle");
    // >&- closes standard output before the program starts.
    const CommandResult got =
        runInShell(QStringLiteral("exec \"$0\" \"$@\" >&-"), {"--find", "needle", file});
    QCOMPARE(got.err, QByteArray("corvane: Cannot write to standard output: it is closed.\n"));
    QCOMPARE(got.status, 4);
    // A file the program opens later would take descriptor 1, the lowest free one; the input
    // file's unchanged bytes show no row went into it.
    QCOMPARE(readAll(file), QByteArray("needle"));
}

// "-" as a path reads standard input as one file, as grep does; twice listed, it is read twice.
void tst_Batch::standardInputAsAFile()
{
    QTemporaryDir dir;
    const QString file = writeFile(dir, QStringLiteral("a.txt"), "needle in a file");
    const CommandResult named =
        runProgram({"--find", "needle", "-B", "0", "--file-names", "-", file}, "x\nneedle here\n");
    QCOMPARE(named.err, QByteArray("corvane: Done.\n"));
    QCOMPARE(named.out, "-\tneedle here\n" + QFile::encodeName(file) + "\tneedle in a file\n\t\n");
    QCOMPARE(named.status, 0);
    // "-" twice gives the first line of the same input twice.
    QCOMPARE(runProgram({"--line", "1", "-B", "0", "-", "-"}, "one\ntwo").out,
             QByteArray("one\none\n\n"));
    // When the list itself comes from standard input, "-" as a file is refused.
    const CommandResult both = runProgram({"--find", "a", "--files-from", "-", "-"}, "a.txt\n");
    QCOMPARE(both.status, 3);
    QVERIFY(both.err.startsWith("corvane: Standard input is the list of paths (--files-from -), "
                                "so it cannot be the file - as well.\n"));
}

void tst_Batch::noTemporaryFileOutlivesASignal_data()
{
    QTest::addColumn<int>("signal");
    QTest::addColumn<QString>("output");
    // Three signals times two outputs: six rows.
    for (const auto &[name, signal] :
         {std::pair{"SIGINT", SIGINT}, {"SIGTERM", SIGTERM}, {"SIGHUP", SIGHUP}})
        for (const char *output : {"--save-text", "--workbook"})
            QTest::addRow("%s while %s writes", name, output) << signal << QString(output);
}

// A signal while an output file is written ends the program by that signal, with the old file
// untouched and no temporary file or folder beside it.
void tst_Batch::noTemporaryFileOutlivesASignal()
{
    QFETCH(int, signal);
    QFETCH(QString, output);
    QTemporaryDir dir;
    QByteArray lines;
    // 400000 lines, so writing takes long enough to be caught in the act.
    for (int i = 0; i < 400000; ++i)
        lines += "line " + QByteArray::number(i) + '\n';
    const QString file = writeFile(dir, QStringLiteral("long.txt"), lines);
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("out")));
    const QString folder = dir.filePath(QStringLiteral("out"));
    // The target exists with old content, so the test can show it stays whole.
    const QString target = writeFile(dir, QStringLiteral("out/target"), "the old file");
    QProcess process;
    // A test started with SIGINT ignored would hand that on, and the program keeps it so.
    process.setChildProcessModifier([] { std::signal(SIGINT, SIG_DFL); });
    process.start(programPath(), {"--line", "1", "-B", "0", "-A", "399999", file, output, target});
    QVERIFY(process.waitForStarted());
    // Waits until the new file is being written (or the workbook built) beside the target.
    bool caught = false;
    QElapsedTimer waited;
    waited.start();
    // Polls every millisecond, for up to a minute, for an entry starting ".corvane" beside the
    // target: a folder, or a file with bytes in it.
    while (!caught && process.state() == QProcess::Running && waited.elapsed() < 60000) {
        for (const QFileInfo &entry :
             QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
            caught = caught || (entry.fileName().startsWith(QLatin1String(".corvane")) &&
                                (entry.isDir() || entry.size() > 0));
        if (!caught)
            QTest::qSleep(1);
    }
    if (!caught && output == QLatin1String("--workbook") && process.waitForFinished(60000)) {
        // The workbook, built in memory, goes to its file in one write: on a busy machine that
        // can come and go between two looks. Then it must simply be whole, with nothing beside.
        QCOMPARE(process.exitCode(), 0);
        QCOMPARE(entries(folder), QStringList{"target"});
        // 400000 lines plus the header row give 400001 rows.
        QCOMPARE(checkWorkbook(readAll(target), 400001), QString());
        QSKIP("the workbook was saved before a signal could be sent");
    }
    QVERIFY2(caught, "the output was written before it could be interrupted");
    ::kill(pid_t(process.processId()), signal);
    QVERIFY(process.waitForFinished(60000));
    // CrashExit: the program ended by the signal, not by exiting.
    QCOMPARE(process.exitStatus(), QProcess::CrashExit); // ended by the signal
    // Only the target remains: no temporary file or folder outlived the signal.
    QCOMPARE(entries(folder), QStringList{"target"});
    // The workbook is built in memory, with nothing beside the target, and saved in one write:
    // the signal may find that save already done. Then the target is the whole new workbook
    // (every row read back), never a part of one.
    const QByteArray now = readAll(target);
    if (output == QLatin1String("--workbook") && now != "the old file")
        QCOMPARE(checkWorkbook(now, 400001), QString());
    else
        QCOMPARE(now, QByteArray("the old file"));
}

QTEST_GUILESS_MAIN(tst_Batch)
#include "tst_batch.moc"
