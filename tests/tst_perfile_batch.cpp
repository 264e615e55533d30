// One row per file on the command line: the table over a small fixture of files (hits with
// enough lines, on the first and the last line, no hit, a file the user cannot read, two find
// texts of which one hits, cells holding a TAB, a quote and a CR) in TSV, CSV and JSON lines,
// byte for byte; the aligned text file and the workbook; the line layout's machine forms; and
// what the command refuses.
#include "support/batch_process.h"
#include "support/office.h"
#include "support/output_csv.h"

#include <QDir>
#include <QtTest>
#include <unistd.h>

using namespace corvane;
using namespace corvane::test;

namespace {

// The fixture in a folder every user can reach, so that an unprivileged run finds it.
struct Reports
{
    Reports()
    {
        // The flags give the owner and the user full access and give group and others read and
        // search. Without the group and other bits, the process started through setpriv could not
        // enter the folder to reach files a to e.
        QFile::setPermissions(dir.path(), QFileDevice::Permissions(0x7755));
        // Each file covers one case. a.txt hits both texts with lines around them. b.txt has
        // Total: on its first line and Date: on its last, with no final break. c.txt hits nothing.
        // d.txt hits only Date:. e.txt hits only Total:, in a line holding a TAB, quotes and a CR.
        // f.txt is made unreadable below.
        const QList<std::pair<const char *, QByteArray>> files{
            {"a.txt", "Invoice: 1\nDate: 2026-01-05\nSubtotal: 9.00\nTotal:  10.00 EUR\nThanks\n"},
            {"b.txt", "Total: 1\nmiddle\nDate: x"},
            {"c.txt", "nothing here\n"},
            {"d.txt", "Date: 3 May\n"},
            {"e.txt", "  Total: \"a\tb\"\rc\n"},
            {"f.txt", "Total: locked\n"}};
        // The paths are kept in this order, a to f. The expected tables list their rows in the
        // same order because the paths are passed to the program as given.
        for (const auto &[name, bytes] : files) {
            paths << writeFile(dir, QString::fromLatin1(name), bytes);
            // Every file is first made readable by all, so the unprivileged run can read a to e.
            QFile::setPermissions(paths.last(), QFileDevice::Permissions(0x6444));
        }
        // After the loop, paths.last() is f.txt. An empty permission set clears every bit, so a
        // non-root reader gets Permission denied. Root can still read it, which is why
        // runUnprivileged exists.
        QFile::setPermissions(paths.last(), QFileDevice::Permissions());
    }
    // The expected bytes write "@D" where the fixture folder goes. The argument is taken by value,
    // so replace works on a copy. For example, "@D/a.txt" becomes the encoded folder path followed
    // by "/a.txt".
    QByteArray placed(QByteArray expected) const
    {
        return expected.replace("@D", QFile::encodeName(dir.path()));
    }
    // QTemporaryDir swaps the XXXXXX for a unique suffix and removes the folder with its files
    // when Reports is destroyed. Each test function that builds a Reports therefore gets a fresh
    // fixture.
    QTemporaryDir dir{QStringLiteral("/tmp/corvane-reports-XXXXXX")};
    QStringList paths;
};

// Runs the program as an unprivileged user when the tests run as root, so that the locked
// file really cannot be read.
CommandResult runUnprivileged(const QStringList &arguments)
{
    // A non-root user already cannot read f.txt, so the program runs as is.
    if (::geteuid() != 0)
        return runProgram(arguments);
    // setpriv sets the real and effective user and group ids to a fixed non-root id and clears the
    // supplementary groups, then runs the program with the given arguments. The result is read
    // only after the process ends.
    QProcess process;
    process.start(QStringLiteral("setpriv"),
                  QStringList{"--reuid=65534", "--regid=65534", "--clear-groups", programPath()} +
                      arguments);
    // Closing the write channel gives the program's standard input an end of file, so a read from
    // stdin cannot block the test.
    process.closeWriteChannel();
    // The wait is bounded at 120 s. Output and exit code are read whether or not the wait timed
    // out.
    process.waitForFinished(120000);
    return CommandResult{process.readAllStandardOutput(), process.readAllStandardError(),
                         process.exitCode()};
}

const QStringList kTwoTexts{
    "--per-file", "--find",       "Total:",  "--find", "Date:", "--find", "", "--find",
    "Total:",     "--line-start", "--value", "-B",     "1",     "-A",     "1"};

// The outcome cell for f.txt. The TSV, CSV and JSON lines forms all carry the same text.
const char kFailed[] = "failed (Permission denied)";

} // namespace

class tst_PerFileBatch : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void machineForms_data();
    void machineForms();
    void saveTextAndWorkbook();
    void lineLayoutForms_data();
    void lineLayoutForms();
    void shardsJoinUnderOneHeader_data();
    void shardsJoinUnderOneHeader();
    void refusals_data();
    void refusals();
};

void tst_PerFileBatch::initTestCase()
{
    // Stops the whole run early if the program under test is not there, printing the path it
    // looked for.
    QVERIFY2(QFileInfo(programPath()).isExecutable(), qPrintable(programPath()));
}

void tst_PerFileBatch::machineForms_data()
{
    QTest::addColumn<QStringList>("form");
    QTest::addColumn<QByteArray>("expected");
    // After File and Outcome, each find text in the order given gets five columns: Line, Above 1,
    // Hit, Below 1 and Value.
    const QByteArray header =
        "File\tOutcome\tLine (Total:)\tAbove 1 (Total:)\tHit (Total:)\tBelow 1 (Total:)\tValue "
        "(Total:)\tLine (Date:)\tAbove 1 (Date:)\tHit (Date:)\tBelow 1 (Date:)\tValue (Date:)\n";
    QTest::newRow("tsv, the default")
        << QStringList{}
        << header +
               "@D/a.txt\thit\t4\tSubtotal: 9.00\tTotal:  10.00 "
               "EUR\tThanks\t10.00 EUR\t2\tInvoice: 1\tDate: "
               "2026-01-05\tSubtotal: 9.00\t2026-01-05\n"
               "@D/b.txt\thit\t1\t\tTotal: 1\tmiddle\t1\t3\tmiddle\tDate: x\t\tx\n"
               "@D/c.txt\tno hit\t\t\t\t\t\t\t\t\t\t\n"
               "@D/d.txt\tpartial\t\t\t\t\t\t1\t\tDate: 3 May\t\t3 May\n"
               "@D/e.txt\tpartial\t1\t\t  Total: \"a\\tb\"\\rc\t\t\"a\\tb\"\\rc"
               "\t\t\t\t\t\n"
               "@D/f.txt\t" +
               kFailed + "\t\t\t\t\t\t\t\t\t\t\n";
    // CSV quotes the cells that hold a TAB, quote or CR and doubles the inner quotes, keeping TAB
    // and CR raw. --crlf ends each row with CR LF, yet the CR inside e.txt's cell stays bare.
    QTest::newRow("csv, CR LF")
        << QStringList{"--format", "csv", "--crlf"}
        << QByteArray(
               "File,Outcome,Line (Total:),Above 1 (Total:),Hit (Total:),Below 1 "
               "(Total:),Value (Total:),Line (Date:),Above 1 (Date:),Hit (Date:),Below 1 "
               "(Date:),Value (Date:)\r\n"
               "@D/a.txt,hit,4,Subtotal: 9.00,Total:  10.00 EUR,Thanks,10.00 EUR,2,Invoice: "
               "1,Date: 2026-01-05,Subtotal: 9.00,2026-01-05\r\n"
               "@D/b.txt,hit,1,,Total: 1,middle,1,3,middle,Date: x,,x\r\n"
               "@D/c.txt,no hit,,,,,,,,,,\r\n"
               "@D/d.txt,partial,,,,,,1,,Date: 3 May,,3 May\r\n"
               "@D/e.txt,partial,1,,\"  Total: \"\"a\tb\"\"\rc\",,\"\"\"a\tb\"\"\rc\",,,,,\r\n"
               "@D/f.txt," +
               QByteArray(kFailed) + ",,,,,,,,,,\r\n");
    // The Date: group of a file without a Date: hit. Line, hit and value are null. Above and below
    // are one-element arrays, one entry each for -B 1 and -A 1.
    const QByteArray none =
        "{\"find\":\"Date:\",\"line\":null,\"above\":[null],\"hit\":null,\"below\":[null],"
        "\"value\":null}";
    // One object per file, with its groups in find order. A line above the first line is null. The
    // line below a hit differs by file end: d.txt and e.txt end in a break, so the empty line
    // after it gives "". b.txt has no final break, so the line below its last-line Date: is null.
    QTest::newRow("jsonl")
        << QStringList{"--format", "jsonl"}
        << "{\"file\":\"@D/a.txt\",\"outcome\":\"hit\",\"groups\":[{\"find\":\"Total:\",\"line\":4,"
           "\"above\":[\"Subtotal: 9.00\"],\"hit\":\"Total:  10.00 EUR\",\"below\":[\"Thanks\"],"
           "\"value\":\"10.00 EUR\"},{\"find\":\"Date:\",\"line\":2,\"above\":[\"Invoice: 1\"],"
           "\"hit\":\"Date: 2026-01-05\",\"below\":[\"Subtotal: "
           "9.00\"],\"value\":\"2026-01-05\"}]}\n"
           "{\"file\":\"@D/b.txt\",\"outcome\":\"hit\",\"groups\":[{\"find\":\"Total:\",\"line\":1,"
           "\"above\":[null],\"hit\":\"Total: 1\",\"below\":[\"middle\"],\"value\":\"1\"},"
           "{\"find\":\"Date:\",\"line\":3,\"above\":[\"middle\"],\"hit\":\"Date: x\",\"below\":"
           "[null],\"value\":\"x\"}]}\n"
           "{\"file\":\"@D/c.txt\",\"outcome\":\"no "
           "hit\",\"groups\":[{\"find\":\"Total:\",\"line\":"
           "null,\"above\":[null],\"hit\":null,\"below\":[null],\"value\":null}," +
               none +
               "]}\n"
               "{\"file\":\"@D/d.txt\",\"outcome\":\"partial\",\"groups\":[{\"find\":\"Total:\","
               "\"line\":null,\"above\":[null],\"hit\":null,\"below\":[null],\"value\":null},"
               "{\"find\":\"Date:\",\"line\":1,\"above\":[null],\"hit\":\"Date: 3 May\",\"below\":"
               "[\"\"],\"value\":\"3 May\"}]}\n"
               "{\"file\":\"@D/e.txt\",\"outcome\":\"partial\",\"groups\":[{\"find\":\"Total:\","
               "\"line\":1,\"above\":[null],\"hit\":\"  Total: \\\"a\\tb\\\"\\rc\",\"below\":"
               "[\"\"],\"value\":\"\\\"a\\tb\\\"\\rc\"}," +
               none +
               "]}\n"
               "{\"file\":\"@D/f.txt\",\"outcome\":\"" +
               kFailed +
               "\",\"groups\":[{\"find\":\"Total:\",\"line\":null,\"above\":[null],\"hit\":null,"
               "\"below\":[null],\"value\":null}," +
               none + "]}\n";
}

void tst_PerFileBatch::machineForms()
{
    QFETCH(QStringList, form);
    QFETCH(QByteArray, expected);
    // Each data row gets its own fixture, since the files and folder vanish with Reports.
    Reports reports;
    // The form options follow the shared options, and the six paths come last. The path order sets
    // the row order.
    const CommandResult got = runUnprivileged(kTwoTexts + form + reports.paths);
    QCOMPARE(got.out, reports.placed(expected));
    // The failure is reported once, as in the line layout; the run goes on.
    QVERIFY2(got.err.endsWith("corvane: Done.\n"), got.err.constData());
    // Exactly one "Permission denied" appears on stderr: f.txt is the only unreadable file, and it
    // must not be reported again.
    QCOMPARE(got.err.count("Permission denied"), 1);
    // The run ends with status 3 because one file failed, even though every other row was printed.
    QCOMPARE(got.status, 3);
}

void tst_PerFileBatch::saveTextAndWorkbook()
{
    // This test runs as the current user with only a.txt and c.txt, so the locked file plays no
    // part and the status is 0.
    Reports reports;
    const QString text = reports.dir.filePath(QStringLiteral("table.txt"));
    // -B 0 and no -A leave out the Above and Below columns. --save-text sends the table to the
    // file, so stdout stays empty.
    const QStringList table{"--per-file",     "--find",       "Total:", "--find", "Date:",
                            "--value",        "--line-start", "-B",     "0",      reports.paths[0],
                            reports.paths[2], "--save-text",  text};
    CommandResult got = runProgram(table);
    QCOMPARE(got.status, 0);
    QCOMPARE(got.out, QByteArray());
    // Every cell padded to its column's widest text, header included, then a TAB; CR LF.
    const QList<int> widths{int(reports.paths[0].size()), 7, 13, 17, 14, 12, 16, 13};
    // Each cell is padded and followed by a TAB, the last one too, and each row ends in CR LF.
    auto line = [&](const QList<QByteArray> &cells) {
        QByteArray out;
        for (qsizetype c = 0; c < cells.size(); ++c)
            out += cells[c].leftJustified(widths[c], ' ') + '\t';
        return out + "\r\n";
    };
    // The paths as bytes, in the form the program writes them to the file.
    const QByteArray a = QFile::encodeName(reports.paths[0]);
    const QByteArray c = QFile::encodeName(reports.paths[2]);
    QFile file(text);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(),
             line({"File", "Outcome", "Line (Total:)", "Hit (Total:)", "Value (Total:)",
                   "Line (Date:)", "Hit (Date:)", "Value (Date:)"}) +
                 line({a, "hit", "4", "Total:  10.00 EUR", "10.00 EUR", "2", "Date: 2026-01-05",
                       "2026-01-05"}) +
                 line({c, "no hit", "", "", "", "", "", ""}));
    // The aligned text checks have already passed at this point. Only the workbook part needs the
    // office program to turn the workbook back into CSV.
    if (officeProgram().isEmpty())
        QSKIP("LibreOffice (libreoffice-calc-nogui) is not installed");
    const QString book = reports.dir.filePath(QStringLiteral("table.xlsx"));
    // Only e.txt is used, the file whose cell holds a TAB, quotes and a CR. With a single find
    // text, the expected workbook header has no "(Total:)" suffixes.
    got = runProgram(QStringList{"--per-file", "--find", "Total:", "--value", "-B", "0"} +
                     reports.paths.mid(4, 1) + QStringList{"--workbook", book});
    QCOMPARE(got.status, 0);
    // Converts the workbook into the csv folder under the fixture. A non-empty return is treated
    // as the failure message.
    const QString failure = convertToCsv({book}, reports.dir.path());
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QFile csv(reports.dir.filePath(QStringLiteral("csv/table.csv")));
    QVERIFY(csv.open(QIODevice::ReadOnly));
    // In the workbook the TAB, quotes and CR survive as raw characters, unlike the escapes of the
    // TSV form.
    QCOMPARE(parseCsv(QString::fromUtf8(csv.readAll())),
             (QList<QStringList>{
                 {"File", "Outcome", "Line", "Hit", "Value"},
                 {reports.paths[4], "hit", "1", "  Total: \"a\tb\"\rc", "\"a\tb\"\rc"}}));
}

void tst_PerFileBatch::lineLayoutForms_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("tsv") << QStringList{"--format", "tsv"}
                         << QByteArray("Results\nDate: 2026-01-05\nSubtotal: 9.00\n");
    // --file-names adds a File column, repeated on each row.
    QTest::newRow("csv with the file") << QStringList{"--format", "csv", "--file-names"}
                                       << QByteArray("File,Results\n@D/a.txt,Date: "
                                                     "2026-01-05\n@D/a.txt,Subtotal: 9.00\n");
    // The JSON lines form carries the file and the line number even without --file-names.
    QTest::newRow("jsonl") << QStringList{"--format", "jsonl"}
                           << QByteArray("{\"file\":\"@D/a.txt\",\"line\":2,\"text\":\"Date: "
                                         "2026-01-05\"}\n{\"file\":\"@D/a.txt\",\"line\":3,"
                                         "\"text\":\"Subtotal: 9.00\"}\n");
}

void tst_PerFileBatch::lineLayoutForms()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, expected);
    Reports reports;
    const CommandResult got = runProgram(QStringList{"--find", "date:", "-B", "0", "-A", "1"} +
                                         arguments + reports.paths.mid(0, 1));
    QCOMPARE(got.out, reports.placed(expected));
    QCOMPARE(got.status, 0);
}

void tst_PerFileBatch::shardsJoinUnderOneHeader_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("header");
    QTest::newRow("table, tsv") << kTwoTexts
                                << QByteArray("File\tOutcome\tLine (Total:)\tAbove 1 (Total:)");
    QTest::newRow("table, csv, CR LF") << kTwoTexts + QStringList{"--format", "csv", "--crlf"}
                                       << QByteArray("File,Outcome,Line (Total:),");
    // Per file by line number. The expected header has neither an Above nor a Hit column, only
    // Line and two Below columns.
    QTest::newRow("table by line number")
        << QStringList{"--per-file", "--line", "2", "-B", "-1", "--no-include", "-A", "2"}
        << QByteArray("File\tOutcome\tLine\tBelow 1\tBelow 2\n");
    QTest::newRow("table, jsonl") << kTwoTexts + QStringList{"--format", "jsonl"} << QByteArray();
    QTest::newRow("lines, csv") << QStringList{"--find", "date:",        "--format",
                                               "csv",    "--file-names", "--line-numbers"}
                                << QByteArray("File,Line,Results\n");
    // "invoice" matches only a.txt, so the second part (c, d and e) prints nothing. Its empty
    // output must still join correctly.
    QTest::newRow("lines, tsv, nothing in a part")
        << QStringList{"--find", "invoice", "--format", "tsv"} << QByteArray("Results\n");
}

void tst_PerFileBatch::shardsJoinUnderOneHeader()
{
    // The header alone, then the parts without theirs: one run's output, byte for byte.
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, header);
    Reports reports;
    // f.txt is left out, so no part fails. Status 0 or 1 is accepted for the runs that read files.
    const QStringList paths = reports.paths.mid(0, 5);
    const CommandResult one = runProgram(arguments + paths);
    QVERIFY(one.status == 0 || one.status == 1);
    // --only-header is given no paths, as the refusals below require.
    const CommandResult alone = runProgram(arguments + QStringList{"--only-header"});
    QCOMPARE(alone.status, 0);
    QCOMPARE(alone.err, QByteArray());
    QVERIFY2(alone.out.startsWith(header), alone.out.constData());
    // A form with an empty expected header must print nothing at all with --only-header.
    QCOMPARE(alone.out.isEmpty(), header.isEmpty());
    QByteArray joined = alone.out;
    // The five files are split into a and b, then c, d and e. Each part runs with --no-header and
    // -q, so only rows reach stdout.
    for (const QStringList &part : {paths.mid(0, 2), paths.mid(2)}) {
        const CommandResult got = runProgram(arguments + QStringList{"--no-header", "-q"} + part);
        QVERIFY(got.status == 0 || got.status == 1);
        joined += got.out;
    }
    // The header followed by the two parts must equal the single run byte for byte.
    QCOMPARE(joined, one.out);
    // Keeps the equality from passing on outputs that hold nothing past the header.
    QVERIFY(one.out.count('\n') > header.count('\n'));
}

void tst_PerFileBatch::refusals_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("message");
    QTest::newRow("a value by line number")
        << QStringList{"--per-file", "--line", "2", "--value"}
        << QByteArray("corvane: --value needs --find: it concerns a find text, and --line has "
                      "none.\n");
    QTest::newRow("line start by line number")
        << QStringList{"--per-file", "--line", "2", "--line-start"}
        << QByteArray("corvane: --line-start needs --find");
    QTest::newRow("a value without the table")
        << QStringList{"--find", "a", "--value"}
        << QByteArray("corvane: --value needs --per-file.\n");
    QTest::newRow("an unknown form")
        << QStringList{"--find", "a", "--format", "xml"}
        << QByteArray("corvane: --format is tsv, csv or jsonl, not 'xml'.\n");
    QTest::newRow("no header in the rows of lines")
        << QStringList{"--find", "a", "--no-header"}
        << QByteArray("corvane: --no-header concerns the header row of --format tsv or csv (or "
                      "of --per-file); the rows of lines have none.\n");
    QTest::newRow("the header alone reads no files")
        << QStringList{"--per-file", "--find", "a", "--only-header"}
        << QByteArray("corvane: --only-header reads no files; leave the paths out.\n");
    // A path is present in this row too, yet the expected message is the one about the two options
    // together.
    QTest::newRow("the header alone, or none")
        << QStringList{"--per-file", "--find", "a", "--only-header", "--no-header"}
        << QByteArray("corvane: --only-header and --no-header cannot be used together.\n");
}

void tst_PerFileBatch::refusals()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, message);
    Reports reports;
    // Every refusal gets a.txt as a path. It must print nothing on stdout and end with status 3.
    const CommandResult got = runProgram(arguments + reports.paths.mid(0, 1));
    QCOMPARE(got.status, 3);
    QCOMPARE(got.out, QByteArray());
    QVERIFY2(got.err.startsWith(message), got.err.constData());
}

QTEST_MAIN(tst_PerFileBatch)
#include "tst_perfile_batch.moc"
