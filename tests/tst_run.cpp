// The extraction run ("Start Extracting"): steps, messages, warnings, rows and bad input.
#include "platform/paths.h"
#include "platform/steps.h"
#include "support/engine_fixtures.h"
#include "support/run_tables.h"

#include <QtTest>
#include <chrono>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

// Registers `Answer` with the meta-type system so `QList<Answer>` can be a data column in
// `escapeOnAWarningStopsTheRun`.
Q_DECLARE_METATYPE(corvane::Answer)

using namespace corvane;
using namespace corvane::test;

namespace {

// Records what a run hands on, and when: the yields seen before each file arrived.
struct RecordingReceiver : RunReceiver
{
    // Must be set before the run, because `fileExtracted` reads the pump's yield count through it.
    const CountingEventPump *pump = nullptr;
    QStringList events;
    void runStarted() override { events << QStringLiteral("start"); }
    // Records the file name, the number of yields seen so far and the lines joined by '|'. A file
    // with no lines shows an empty tail.
    void fileExtracted(const QString &path, const FileQuery &, FileExtraction &x) override
    {
        QStringList lines(x.lines.begin(), x.lines.end());
        events << QStringLiteral("%1 after %2 yields: %3")
                      .arg(FileNameFromPath(path))
                      .arg(pump->count)
                      .arg(lines.join(u'|'));
    }
    // The run's last event: "keep" or "void", by the flag the run passes.
    void runEnded(bool keep) override
    {
        events << (keep ? QStringLiteral("keep") : QStringLiteral("void"));
    }
};

// Every file read when the run gets to it, and files read ahead on workers: the same answers.
constexpr int kWorkers[] = {0, 2};

const QString kFourLines = QStringLiteral("alpha\r\nBeta\r\ngamma\r\nbeta\r\n");

// A file that is slow to read and long: 4 KiB of lines without a hit a millisecond, about 3 s
// in all; it calls `onRead` at each read, on whichever thread reads it.
class SlowLongSource : public ByteSource
{
public:
    explicit SlowLongSource(std::function<void(int)> onRead) : m_onRead(std::move(onRead)) {}
    // Reads 1 to 3000 each give up to 4096 bytes after a 1 ms pause; read 3001 returns 0, the end.
    // That is about 3 s for a whole pass.
    qsizetype read(char *into, qsizetype max) override
    {
        if (++m_reads > 3000)
            return 0;
        // Called before the pause, with the 1-based read number, on whichever thread is reading.
        m_onRead(m_reads);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        const qsizetype n = std::min<qsizetype>(max, 4096);
        // Even positions get 'x' and odd ones LF, so every line is a single "x" and none can match
        // a needle.
        for (qsizetype k = 0; k < n; ++k)
            into[k] = k % 2 ? '\n' : 'x';
        return n;
    }
    // Resetting the count starts the source from its first read again, so a second pass over it
    // sees the same bytes.
    void rewind() override { m_reads = 0; }

private:
    std::function<void(int)> m_onRead;
    int m_reads = 0;
};

// The expected text of an error dialog raised in `PushButton3_Click` of Form1 at a given step. The
// step numbers are those the run reports in these tests.
QString report(const QString &description, int step)
{
    return errorReportText(
        description, location(QStringLiteral("Form1"), QStringLiteral("PushButton3_Click")), step);
}

} // namespace

class tst_Run : public QObject
{
    Q_OBJECT
private slots:
    void extracts_data();
    void extracts();
    void guards_data();
    void guards();
    void twoRunsAppend();
    void progressPointerAndYield();
    void secondClickWhileRunningIsIgnored();
    void failedFileIsReportedAndRunGoesOn_data();
    void failedFileIsReportedAndRunGoesOn();
    void vanishedEntryIsReported();
    void countsBeyond32Bits_data();
    void countsBeyond32Bits();
    void unreadableFile();
    void binaryAndHugeLine();
    void sameFailureReportedOncePerRun_data();
    void sameFailureReportedOncePerRun();
    void stopEndsAfterTheFileInHand_data();
    void stopEndsAfterTheFileInHand();
    void stopCountsWithThousandsSeparators();
    void escapeOnAWarningStopsTheRun_data();
    void escapeOnAWarningStopsTheRun();
    void stopRequestWhileIdleIsForgotten();
    void stopEndsWithinALongFile_data();
    void stopEndsWithinALongFile();
    void originsFollowRows_data();
    void originsFollowRows();
    void columnsOffGatherNothing();
    void receiverTakesEachFileAsItIsDone_data();
    void receiverTakesEachFileAsItIsDone();
    void everyFileNameIsRead_data();
    void everyFileNameIsRead();

private:
    // Shared by all test functions. `files()` names its files f1.txt, f2.txt and so on, so a later
    // call overwrites the files of an earlier one.
    QTemporaryDir m_dir;
    QStringList files(const QStringList &contents);
};

// Writes each content as UTF-8 to f<i+1>.txt and returns the paths in content order.
// `originsFollowRows` relies on that order to map a path back to its content.
QStringList tst_Run::files(const QStringList &contents)
{
    QStringList paths;
    for (int i = 0; i < contents.size(); ++i)
        paths << writeFile(m_dir, QStringLiteral("f%1.txt").arg(i + 1), contents[i].toUtf8());
    return paths;
}

void tst_Run::extracts_data()
{
    QTest::addColumn<QStringList>("contents");
    QTest::addColumn<PlainOptions>("options");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QStringList>("messages");
    for (const RunCase &c : extractionCases())
        QTest::newRow(c.name.constData()) << c.contents << c.options << c.rows << c.messages;
}

// Each case runs once with no read-ahead workers and once with two, each time on a fresh fixture
// so rows don't pile up. The click returns only when the run is over, which is why `isExtracting`
// is already false.
void tst_Run::extracts()
{
    QFETCH(QStringList, contents);
    QFETCH(PlainOptions, options);
    QFETCH(QStringList, rows);
    QFETCH(QStringList, messages);
    for (int workers : kWorkers) {
        RunFixture f;
        f.run.setReadAheadWorkers(workers);
        f.files.paths = files(contents);
        f.options = options;
        f.run.PushButton3_Click();
        QCOMPARE(f.messages(), messages);
        QCOMPARE(f.rows(), rows);
        QVERIFY(!f.run.isExtracting());
    }
}

void tst_Run::guards_data()
{
    QTest::addColumn<QString>("above");
    QTest::addColumn<QString>("below");
    QTest::addColumn<int>("files");
    QTest::addColumn<QString>("message");
    QTest::newRow("A empty") << ""
                             << "1" << 1 << "You must use numbers for A and B.";
    QTest::newRow("B letters") << "1"
                               << "x" << 1 << "You must use numbers for A and B.";
    QTest::newRow("no files") << "1"
                              << "1" << 0 << "No files added.";
}

void tst_Run::guards()
{
    QFETCH(QString, above);
    QFETCH(QString, below);
    QFETCH(int, files);
    QFETCH(QString, message);
    RunFixture f;
    // `QStringList(files, kFourLines)` repeats the content `files` times, so the "no files" row
    // adds none.
    f.files.paths = this->files(QStringList(files, kFourLines));
    f.options.above = above;
    f.options.below = below;
    f.run.PushButton3_Click();
    QCOMPARE(f.messages(), QStringList{message});
    QCOMPARE(f.results.count(), 0);
    QCOMPARE(f.fake.pump.count, 0);
    QCOMPARE(f.fake.pointer.value(), int(PointerDefault));
    QCOMPARE(f.fake.progress.text(), kIdleProgressCaption);
    // The guard flag is down again: a second click with good values runs.
    f.options.above = f.options.below = QStringLiteral("1");
    f.files.paths = this->files({kFourLines});
    f.options.find = QStringLiteral("beta");
    f.run.PushButton3_Click();
    QCOMPARE(f.messages().last(), QStringLiteral("Done."));
    QCOMPARE(f.results.count(), 4);
}

void tst_Run::twoRunsAppend()
{
    RunFixture f;
    f.files.paths = files({"x\r\ny"});
    f.options.find = QStringLiteral("x");
    f.options.above = QStringLiteral("0");
    f.options.below = QStringLiteral("1");
    f.run.PushButton3_Click();
    f.run.PushButton3_Click();
    // The second click appends to the rows of the first, and each run ends with its own empty
    // closing row.
    QCOMPARE(f.rows(), (QStringList{"x", "y", "", "x", "y", ""}));
}

void tst_Run::progressPointerAndYield()
{
    RunFixture f;
    f.files.paths = files({"a", "b", "c", "d"});
    f.options.find = QStringLiteral("a");
    QStringList seen;
    // Called at each yield of the run, once per file, to record the bar value, its caption and the
    // pointer.
    f.fake.pump.onYield = [&] {
        seen << QStringLiteral("%1|%2|%3")
                    .arg(f.fake.progress.value())
                    .arg(f.fake.progress.text())
                    .arg(f.fake.pointer.value());
    };
    f.run.PushButton3_Click();
    // The bar moves by file index over file count: the first file of four gives 25 and the last
    // 100. The pointer changes after the first yield and is reset at the end.
    QCOMPARE(seen, (QStringList{"25|Processing: f1.txt|0", "50|Processing: f2.txt|11",
                                "75|Processing: f3.txt|11", "100|Processing: f4.txt|11"}));
    QCOMPARE(f.fake.pointer.value(), int(PointerDefault));
    QCOMPARE(f.fake.progress.value(), 0.0);
    QCOMPARE(f.fake.progress.text(), kIdleProgressCaption);
}

void tst_Run::secondClickWhileRunningIsIgnored()
{
    RunFixture f;
    f.files.paths = files({kFourLines, kFourLines});
    f.options.find = QStringLiteral("beta");
    f.fake.pump.onYield = [&] {
        QVERIFY(f.run.isExtracting());
        // A click from inside the running run's yield must start nothing: there is still one
        // "Done." and each file's rows appear once.
        f.run.PushButton3_Click();
    };
    f.run.PushButton3_Click();
    QCOMPARE(f.messages(), QStringList{"Done."});
    QCOMPARE(f.rows(), (QStringList{"alpha", "Beta", "alpha", "Beta", ""}));
}

void tst_Run::failedFileIsReportedAndRunGoesOn_data()
{
    QTest::addColumn<bool>("byText");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("description");
    for (bool byText : {true, false}) {
        const char *mode = byText ? "text" : "line";
        QTest::addRow("%s: missing", mode) << byText << "missing"
                                           << "File not found";
        QTest::addRow("%s: folder", mode) << byText << "folder"
                                          << "Path is a folder, not a file";
        QTest::addRow("%s: FIFO", mode) << byText << "fifo"
                                        << "Path is a pipe (FIFO), not a regular file";
        // The part before the NUL is a real file; the whole path names none.
        QTest::addRow("%s: NUL inside the path", mode) << byText << "nul"
                                                       << "Bad file name or number";
    }
}

void tst_Run::failedFileIsReportedAndRunGoesOn()
{
    QFETCH(bool, byText);
    QFETCH(QString, kind);
    QFETCH(QString, description);
    QTemporaryDir dir;
    QString bad = dir.filePath(QStringLiteral("bad"));
    if (kind == QLatin1String("nul"))
        bad = dir.filePath(QStringLiteral("a.txt")) + QChar(0) + QStringLiteral(".bogus");
    if (kind == QLatin1String("folder"))
        QVERIFY(QDir().mkpath(bad));
    // No writer ever opens this FIFO, and opening a FIFO for reading blocks until one does. The
    // run has to report the path instead of opening it.
    if (kind == QLatin1String("fifo"))
        QCOMPARE(::mkfifo(QFile::encodeName(bad).constData(), 0600), 0); // nobody writes to it
    const QStringList paths{writeFile(dir, QStringLiteral("a.txt"), "one\ntwo"), bad,
                            writeFile(dir, QStringLiteral("b.txt"), "two\nthree")};
    for (int workers : kWorkers) {
        RunFixture f;
        f.run.setReadAheadWorkers(workers);
        f.files.paths = paths;
        f.options.findByText = byText;
        f.options.find = QStringLiteral("two");
        f.options.line = QStringLiteral("1");
        f.options.above = QStringLiteral("0");
        f.run.PushButton3_Click();
        // Two dialogs per run: the report for the bad path, then "Done.". The files on either side
        // still give their rows.
        QCOMPARE(f.fake.dialogs.shown.size(), 2);
        QCOMPARE(f.fake.dialogs.shown[0].text, report(description, byText ? 130 : 152));
        QCOMPARE(f.fake.dialogs.shown[0].title, QStringLiteral("Application Error"));
        QCOMPARE(f.fake.dialogs.shown[0].icon, Icon::Warning);
        QCOMPARE(f.fake.dialogs.shown[1].text, QStringLiteral("Done."));
        QCOMPARE(f.rows(),
                 byText ? QStringList({"two", "two", ""}) : QStringList({"one", "two", ""}));
    }
}

void tst_Run::vanishedEntryIsReported()
{
    for (int workers : kWorkers) {
        RunFixture f;
        f.run.setReadAheadWorkers(workers);
        f.files.paths = files({"needle 1", "needle 2", "needle 3"});
        f.options.find = QStringLiteral("needle");
        f.options.above = f.options.below = QStringLiteral("0");
        bool removed = false;
        // The last entry is removed at the first yield only. The run took the count of 3 before
        // starting, so reaching item 3 fails with "Index out of bounds" and the run still ends
        // with "Done.".
        f.fake.pump.onYield = [&] {
            if (!removed)
                f.files.paths.removeLast(); // the count was taken before: item 3 is gone
            removed = true;
        };
        f.run.PushButton3_Click();
        QCOMPARE(f.messages(), (QStringList{report("Index out of bounds", 110), "Done."}));
        QCOMPARE(f.rows(), (QStringList{"needle 1", "needle 2", ""}));
    }
}

void tst_Run::countsBeyond32Bits_data()
{
    QTest::addColumn<bool>("byText");
    QTest::addColumn<QString>("above");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QStringList>("rows");
    QTest::newRow("A beyond 32 bits counts as 0")
        << true << "3000000000"
        << "1" << QStringList{report("Overflow", 120), "Done."}
        << QStringList{"b", "c", "b", "c", ""};
    QTest::newRow("line number beyond 32 bits: no hit")
        << false << "0"
        << "1e10" << QStringList{report("Overflow", 148), "Nothing was extracted.", "Done."}
        << QStringList{};
    QTest::newRow("line number not a number: no hit")
        << false << "0"
        << "x" << QStringList{report("Type mismatch", 148), "Nothing was extracted.", "Done."}
        << QStringList{};
    // 1e-400 underflows to 0 as a double. That is a valid 0, so nothing is reported.
    QTest::newRow("A below the smallest double is 0, not an overflow")
        << true << "1e-400"
        << "1" << QStringList{"Done."} << QStringList{"b", "c", "b", "c", ""};
    QTest::newRow("line number below the smallest double is 0: skipped without a report")
        << false << "0"
        << "1e-400" << QStringList{"Nothing was extracted.", "Done."} << QStringList{};
    QTest::newRow("largest B takes every line below")
        << true << "0"
        << "1" << QStringList{"Done."} << QStringList{"b", "c", "b", "c", ""};
}

void tst_Run::countsBeyond32Bits()
{
    QFETCH(bool, byText);
    QFETCH(QString, above);
    QFETCH(QString, line);
    QFETCH(QStringList, messages);
    QFETCH(QStringList, rows);
    for (int workers : kWorkers) {
        RunFixture f;
        f.run.setReadAheadWorkers(workers);
        f.files.paths = files({"a\nb\nc", "a\nb\nc"});
        f.options.findByText = byText;
        // An uppercase needle finds the lowercase "b", since matching ignores case.
        f.options.find = QStringLiteral("B");
        f.options.line = line;
        f.options.above = above;
        f.options.below = QStringLiteral("2147483647");
        f.run.PushButton3_Click();
        QCOMPARE(f.messages(), messages);
        QCOMPARE(f.rows(), rows);
    }
}

void tst_Run::unreadableFile()
{
    const LockedAndOpenFiles files;
    QVERIFY(files.made);
    // The run is done as another user on a locked file and a readable one. Its output is split at
    // the 0x1F character into the rows and the messages.
    const QString out = runAsNobody({files.locked, files.open}, QStringLiteral("needle"));
    const QStringList parts = out.split(u'\x1f');
    QCOMPARE(parts.size(), 2);
    QCOMPARE(parts[0], QStringLiteral("needle open\n"));
    // The locked file gets a "Permission denied" report and the run goes on to "Done.".
    QCOMPARE(parts[1], report("Permission denied", 130) + QStringLiteral("\nDone."));
}

void tst_Run::binaryAndHugeLine()
{
    QTemporaryDir dir;
    const QString nuls = writeFile(dir, QStringLiteral("nuls.bin"), QByteArray(1 << 20, '\0'));
    QByteArray big(100 * 1024 * 1024, 'x');
    // NEEDLE replaces the 6 bytes starting 10 from the end, leaving 4 'x' after it. The 100 MiB
    // file has no LF, so it is one line, and with the NUL file having no hit the results hold that
    // line plus the closing row: 2.
    big.replace(big.size() - 10, 6, "NEEDLE");
    const QString huge = writeFile(dir, QStringLiteral("huge.txt"), big);
    big.clear();
    // Frees the 100 MiB buffer before the run, which will hold the same line again in the results.
    big.squeeze();
    RunFixture f;
    f.files.paths = {nuls, huge};
    f.options.find = QStringLiteral("needle");
    f.options.above = f.options.below = QStringLiteral("3");
    f.options.include = 1;
    f.run.PushButton3_Click();
    QCOMPARE(f.messages(), QStringList{"Done."});
    QCOMPARE(f.results.count(), 2);
    QCOMPARE(f.results.text(1).size(), 100 * 1024 * 1024);
    QVERIFY(f.results.text(1).endsWith(QStringLiteral("NEEDLExxxx")));
    // By line number: the NUL file is one line; line 1 of it comes out whole.
    RunFixture g;
    g.files.paths = {nuls};
    g.options.findByText = false;
    g.options.line = QStringLiteral("1");
    g.options.above = g.options.below = QStringLiteral("0");
    g.run.PushButton3_Click();
    QCOMPARE(g.messages(), QStringList{"Done."});
    QCOMPARE(g.rows(), (QStringList{QString(1 << 20, QChar(0)), ""}));
}

void tst_Run::sameFailureReportedOncePerRun_data()
{
    QTest::addColumn<QStringList>("above"); // A as typed at each file's yield; the last stays
    QTest::addColumn<QString>("below");     // B as typed at the first yield
    QTest::addColumn<bool>("missingFiles"); // two missing files among the good ones
    QTest::addColumn<QStringList>("reports");
    // Beyond 32 bits, so as A it fails with Overflow rather than Type mismatch.
    const QString late = QStringLiteral("3000000000");
    QTest::newRow("letters in A: one report, A counts as 0 for every file")
        << QStringList{"1x"} << "0" << false << QStringList{report("Type mismatch", 120)};
    QTest::newRow("letters in A and B: one report per step")
        << QStringList{"x"} << "y" << false
        << QStringList{report("Type mismatch", 120), report("Type mismatch", 122)};
    QTest::newRow("another failure at the same step has its own report")
        << QStringList{"x", "x", late} << "0" << false
        << QStringList{report("Type mismatch", 120), report("Overflow", 120)};
    QTest::newRow("two missing files: one report")
        << QStringList{"0"} << "0" << true << QStringList{report("File not found", 130)};
}

// A fault that hits every file of a long run shows one box, not one per file; the files go on
// as after a reported failure.
void tst_Run::sameFailureReportedOncePerRun()
{
    QFETCH(QStringList, above);
    QFETCH(QString, below);
    QFETCH(bool, missingFiles);
    QFETCH(QStringList, reports);
    RunFixture f;
    f.files.paths = files({"needle 1", "needle 2", "needle 3", "needle 4"});
    if (missingFiles) {
        f.files.paths.insert(1, m_dir.filePath(QStringLiteral("gone1.txt")));
        f.files.paths.insert(3, m_dir.filePath(QStringLiteral("gone2.txt")));
    }
    f.options.find = QStringLiteral("needle");
    f.options.above = f.options.below = QStringLiteral("0");
    f.fake.pump.onYield = [&] {
        // At yield k, A becomes entry k-1 of the list, or its last entry once the list runs out.
        // Each file is read with what was typed at its own yield.
        f.options.above = above.value(int(f.fake.pump.count - 1), above.last());
        f.options.below = below;
    };
    f.run.PushButton3_Click();
    QCOMPARE(f.messages(), reports + QStringList{"Done."});
    // A failed count is 0 for its file, as after any reported failure.
    QCOMPARE(f.rows(), (QStringList{"needle 1", "needle 2", "needle 3", "needle 4", ""}));
    // The next run is a run of its own: the same fault is reported again, once.
    f.fake.pump.count = 0;
    f.options.above = f.options.below = QStringLiteral("0");
    f.run.PushButton3_Click();
    // Skips the first run's reports and its "Done." so only the second run's messages are
    // compared.
    QCOMPARE(f.messages().mid(reports.size() + 1), reports + QStringList{"Done."});
}

void tst_Run::stopEndsAfterTheFileInHand_data()
{
    QTest::addColumn<PlainOptions>("options");
    QTest::addColumn<int>("stopAt"); // the yield (1-based) at which Escape arrives
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QStringList>("messages");
    PlainOptions o = tableOptions();
    o.find = QStringLiteral("needle");
    o.above = o.below = QStringLiteral("0");
    // The stop arrives at yield 2: files 1 and 2 keep their rows, the closing row is added, and
    // the message names where it stopped.
    QTest::newRow("rows of the files done and the run's empty row")
        << o << 2 << QStringList{"needle 1", "needle 2", ""}
        << QStringList{"Stopped after 2 of 4 files."};
    QTest::newRow("at the first file")
        << o << 1 << QStringList{"needle 1", ""} << QStringList{"Stopped after 1 of 4 files."};
    // A stop at the last file's yield changes nothing: every file is done and the run says
    // "Done.".
    QTest::newRow("at the last file: the run ends as usual")
        << o << 4 << QStringList{"needle 1", "needle 2", "needle 3", "needle 4", ""}
        << QStringList{"Done."};
    o.find = QStringLiteral("nowhere");
    // With no rows at all there is neither a closing row nor "Nothing was extracted."; only the
    // stop message remains.
    QTest::newRow("nothing extracted: only where it stopped")
        << o << 2 << QStringList{} << QStringList{"Stopped after 2 of 4 files."};
    o = tableOptions();
    o.findByText = false;
    o.line = QStringLiteral("1");
    o.above = QStringLiteral("0");
    o.below = QStringLiteral("1");
    auto below = [](int file) {
        return QStringLiteral("f%1.txt You are looking to extract (below) lines 1 to 2 but there "
                              "are only 1 lines in the file.")
            .arg(file);
    };
    QTest::newRow("a range warning before the stop: no rows")
        << o << 2 << QStringList{}
        << QStringList{below(1), below(2), "Stopped after 2 of 4 files."};
}

void tst_Run::stopEndsAfterTheFileInHand()
{
    QFETCH(PlainOptions, options);
    QFETCH(int, stopAt);
    QFETCH(QStringList, rows);
    QFETCH(QStringList, messages);
    RunFixture f;
    f.files.paths = files({"needle 1", "needle 2", "needle 3", "needle 4"});
    f.options = options;
    f.fake.pump.onYield = [&] {
        if (f.fake.pump.count == stopAt)
            f.run.requestStop();
    };
    f.run.PushButton3_Click();
    // No yield follows the one that asked to stop, so the count equals `stopAt`.
    QCOMPARE(f.fake.pump.count, stopAt);
    QCOMPARE(f.messages(), messages);
    QCOMPARE(f.rows(), rows);
    // Pointer and bar as at any end of a run, and the next run runs whole.
    QCOMPARE(f.fake.pointer.value(), int(PointerDefault));
    QCOMPARE(f.fake.progress.value(), 0.0);
    QCOMPARE(f.fake.progress.text(), kIdleProgressCaption);
    QVERIFY(!f.run.isExtracting());
    // Clearing the hook and the count lets the next run go through all four files, which shows the
    // stop request did not outlive the run.
    f.fake.pump.onYield = nullptr;
    f.fake.pump.count = 0;
    f.run.PushButton3_Click();
    QCOMPARE(f.fake.pump.count, 4);
}

// A run of many files that are too short shows a warning per file: Escape on one of them is
// the way out (the run stops after that file, as Escape on the window does), OK goes on.
void tst_Run::escapeOnAWarningStopsTheRun_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QList<Answer>>("answers"); // of the warnings, in order; then OK
    QTest::addColumn<int>("reached");           // files the run got to
    QTest::addColumn<QString>("last");          // the run's closing message
    const QList<Answer> ok{Answer::Ok};
    QTest::newRow("OK on every warning") << "1" << QList<Answer>{} << 4 << "Done.";
    QTest::newRow("Escape on the first")
        << "1" << QList<Answer>{Answer::Escape} << 1 << "Stopped after 1 of 4 files.";
    QTest::newRow("OK, then Escape")
        << "1" << ok + QList<Answer>{Answer::Escape} << 2 << "Stopped after 2 of 4 files.";
    QTest::newRow("Escape on the last file's")
        << "1" << ok + ok + ok + QList<Answer>{Answer::Escape} << 4 << "Done.";
    QTest::newRow("start past the end")
        << "9" << QList<Answer>{Answer::Escape} << 1 << "Stopped after 1 of 4 files.";
}

void tst_Run::escapeOnAWarningStopsTheRun()
{
    QFETCH(QString, line);
    QFETCH(QList<Answer>, answers);
    QFETCH(int, reached);
    QFETCH(QString, last);
    RunFixture f;
    f.files.paths = files({"one", "two", "three", "four"});
    f.options = tableOptions();
    f.options.findByText = false;
    f.options.line = line;
    f.options.above = QStringLiteral("0");
    f.options.below = QStringLiteral("1");
    // Answers are handed out to the warnings in order.
    for (Answer answer : answers)
        f.fake.dialogs.okAnswers << answer;
    f.run.PushButton3_Click();
    QCOMPARE(f.fake.pump.count, reached);
    // One warning per file reached plus the closing message. Escape on the last file's warning
    // still ends with "Done.".
    QCOMPARE(f.messages().size(), reached + 1); // a warning per file reached, then the close
    QCOMPARE(f.messages().last(), last);
    QCOMPARE(f.rows(), QStringList{}); // a run that warned adds no rows
    QVERIFY(!f.run.isExtracting());
}

void tst_Run::stopCountsWithThousandsSeparators()
{
    QTemporaryDir dir;
    const QString one = writeFile(dir, QStringLiteral("a.txt"), "needle");
    RunFixture f;
    f.files.paths = QStringList(2500, one);
    f.options.find = QStringLiteral("needle");
    f.options.above = f.options.below = QStringLiteral("0");
    f.fake.pump.onYield = [&] {
        if (f.fake.pump.count == 1234)
            f.run.requestStop();
    };
    f.run.PushButton3_Click();
    // The file counts use thousands separators, 1,234 and 2,500. The results hold 1234 rows plus
    // the closing row: 1235.
    QCOMPARE(f.messages(), QStringList{"Stopped after 1,234 of 2,500 files."});
    QCOMPARE(f.results.count(), 1235);
}

void tst_Run::stopRequestWhileIdleIsForgotten()
{
    RunFixture f;
    f.files.paths = files({"needle 1", "needle 2"});
    f.options.find = QStringLiteral("needle");
    f.options.above = f.options.below = QStringLiteral("0");
    f.run.requestStop();
    // A stop asked for while no run is going is dropped at once, so the next run goes through both
    // files.
    QVERIFY(!f.run.stopRequested());
    f.run.PushButton3_Click();
    QCOMPARE(f.messages(), QStringList{"Done."});
    QCOMPARE(f.rows(), (QStringList{"needle 1", "needle 2", ""}));
}

// Line n of a file's text, as the run counts lines (LF ends a line, a CR before it belongs to
// the break, a UTF-8 mark is not text).
static QString lineOf(QString text, qint64 n)
{
    // A leading U+FEFF is removed first, since the run does not count it as text.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    // Splits at LF and takes the n-th piece, 1-based. A missing line gives a marker text that no
    // row can equal.
    QString line = text.split(u'\n').value(n - 1, QStringLiteral("<no line %1>").arg(n));
    if (n <= text.count(u'\n') && line.endsWith(u'\r'))
        line.chop(1);
    return line;
}

// With both optional columns on, the same table gives the same rows, and every row names the
// file it came from and its line there; the closing row names nothing.
void tst_Run::originsFollowRows_data()
{
    // The same table as `extracts`, so the rows must come out the same with both optional columns
    // on.
    extracts_data();
}

void tst_Run::originsFollowRows()
{
    QFETCH(QStringList, contents);
    QFETCH(PlainOptions, options);
    QFETCH(QStringList, rows);
    QFETCH(QStringList, messages);
    RunFixture f;
    f.files.paths = files(contents);
    f.options = options;
    f.results.setColumns({true, true});
    f.run.PushButton3_Click();
    QCOMPARE(f.messages(), messages);
    QCOMPARE(f.rows(), rows);
    QCOMPARE(f.results.shownColumnCount(), 3);
    for (int r = 1; r <= f.results.count(); ++r) {
        const QString path = f.results.cellText(r, 1);
        const QString line = f.results.cellText(r, 2);
        QCOMPARE(f.results.cellText(r, 3), rows[r - 1]);
        // The last row is the run's closing row, which names no file and no line.
        if (r == f.results.count()) {
            QCOMPARE(path, QString());
            QCOMPARE(line, QString());
            continue;
        }
        const qsizetype file = f.files.paths.indexOf(path);
        QVERIFY2(file >= 0, qPrintable(path));
        // `files()` returned the paths in content order, so the path's index selects the content.
        // The Line cell, as a number, must name the row's own text in that file.
        QCOMPARE(lineOf(contents[file], line.toLongLong()), rows[r - 1]);
    }
}

void tst_Run::columnsOffGatherNothing()
{
    RunFixture f;
    f.files.paths = files({kFourLines});
    f.options.find = QStringLiteral("beta");
    f.run.PushButton3_Click();
    // Rows from a run with both columns off carry no origin, so turning the columns on later shows
    // empty File and Line cells.
    QCOMPARE(f.rows(), (QStringList{"alpha", "Beta", ""}));
    QCOMPARE(f.results.shownColumnCount(), 1);
    QCOMPARE(f.results.columnCount(), 1);
    // Turned on later: the rows appended while it was off keep empty cells.
    f.results.setColumns({true, true});
    QCOMPARE(f.results.cellText(1, 1), QString());
    QCOMPARE(f.results.cellText(1, 2), QString());
    QCOMPARE(f.results.cellText(1, 3), QStringLiteral("alpha"));
}

void tst_Run::everyFileNameIsRead_data()
{
    addOddNameRows();
}

void tst_Run::everyFileNameIsRead()
{
    QFETCH(QByteArray, name);
    QFETCH(QString, shown);
    for (const int workers : kWorkers) {
        RunFixture f;
        f.run.setReadAheadWorkers(workers);
        f.files.paths = {writeFile(m_dir, pathFromNative(name), "one\nneedle\n")};
        // Removes the file with the odd name when this pass ends, since `m_dir` is shared by every
        // test.
        const RemovedAtEnd removed(f.files.paths.first());
        f.options.find = QStringLiteral("needle");
        f.run.PushButton3_Click();
        QCOMPARE(f.messages(), QStringList{"Done."});
        QCOMPARE(f.rows(), (QStringList{"one", "needle", ""}));
        // A warning names the file as every message does: one line, each byte readable.
        RunFixture byLine;
        byLine.files.paths = f.files.paths;
        byLine.options.findByText = false;
        byLine.options.line = QStringLiteral("9");
        byLine.run.PushButton3_Click();
        const QString warning = byLine.messages().value(0);
        QVERIFY2(warning.startsWith(shown + QStringLiteral(" You are starting at line 9")),
                 qPrintable(warning));
    }
}

void tst_Run::stopEndsWithinALongFile_data()
{
    QTest::addColumn<int>("workers");
    QTest::addColumn<bool>("fromTheWindow"); // else from the file's reading thread, as a signal
    for (int workers : kWorkers) {
        QTest::addRow("Escape while the window waits, %d workers", workers) << workers << true;
        QTest::addRow("an interrupt from another thread, %d workers", workers) << workers << false;
    }
}

// A stop that comes while a file takes long to read ends the run within that file: the files
// done keep their rows, the file in hand counts as not done, and the run says where it stopped.
void tst_Run::stopEndsWithinALongFile()
{
    QFETCH(int, workers);
    QFETCH(bool, fromTheWindow);
    QTemporaryDir dir;
    RunFixture f;
    f.run.setReadAheadWorkers(workers);
    f.files.paths = QStringList{writeFile(dir, QStringLiteral("a.txt"), "needle 1"),
                                dir.filePath(QStringLiteral("long")),
                                writeFile(dir, QStringLiteral("c.txt"), "needle 3")};
    f.options.find = QStringLiteral("needle");
    f.options.above = f.options.below = QStringLiteral("0");
    // Atomic because the callback can run on a worker thread while the test thread reads the
    // value.
    std::atomic<int> longReads = 0;
    // Only the path ending in "long" gets the slow source; it never exists on disk. Every other
    // path is read from its file.
    f.run.setFileOpener([&](const QString &path) -> std::unique_ptr<ByteSource> {
        if (!path.endsWith(QLatin1String("long")))
            return std::make_unique<FileSource>(path);
        return std::make_unique<SlowLongSource>([&](int reads) {
            longReads = reads;
            // The stop comes from the reading thread on its 20th read, in the middle of the long
            // file.
            if (!fromTheWindow && reads == 20)
                f.run.requestStop();
        });
    });
    if (fromTheWindow)
        f.fake.pump.onWait = [&] { f.run.requestStop(); };
    f.run.PushButton3_Click();
    QCOMPARE(f.messages(), QStringList{"Stopped after 1 of 3 files."});
    QCOMPARE(f.rows(), (QStringList{"needle 1", ""}));
    // Fewer than 3000 reads shows the run left the long file before its end. That file counts as
    // not done: "1 of 3".
    QVERIFY2(longReads < 3000, "the long file was read to its end");
    QVERIFY(!f.run.isExtracting());
}

// Runs every slot declared in the class, including the two defined after this line.
QTEST_GUILESS_MAIN(tst_Run)
#include "tst_run.moc"

void tst_Run::receiverTakesEachFileAsItIsDone_data()
{
    QTest::addColumn<PlainOptions>("options");
    QTest::addColumn<QStringList>("events");
    PlainOptions byText;
    byText.find = QStringLiteral("needle");
    byText.above = QStringLiteral("1");
    QTest::newRow("by text, one file without a hit")
        << byText
        << QStringList{"start", "f1.txt after 1 yields: needle 1",
                       "f3.txt after 3 yields: x|needle 3", "keep"};
    PlainOptions byLine = byText;
    byLine.findByText = false;
    byLine.line = QStringLiteral("2");
    byLine.above = QStringLiteral("1");
    QTest::newRow("by line, a warning voids what was handed on")
        << byLine
        << QStringList{"start", "f1.txt after 1 yields: ", "f2.txt after 2 yields: ",
                       "f3.txt after 3 yields: x|needle 3", "void"};
    PlainOptions nothing = byText;
    nothing.find = QStringLiteral("absent");
    // With no hit anywhere, no file is handed on and the run ends with "void".
    QTest::newRow("nothing found") << nothing << QStringList{"start", "void"};
}

// The rows of each file reach the receiver when that file is done, not at the end of the run,
// and nothing reaches the results list meanwhile.
void tst_Run::receiverTakesEachFileAsItIsDone()
{
    QFETCH(PlainOptions, options);
    QFETCH(QStringList, events);
    RunFixture f;
    f.files.paths = files({"needle 1", "other", "x\nneedle 3"});
    f.options = options;
    RecordingReceiver receiver;
    receiver.pump = &f.fake.pump;
    f.run.setReceiver(&receiver);
    // Without workers each file is read at its own yield, so the yield counts in the events are
    // fixed.
    f.run.setReadAheadWorkers(0);
    f.run.PushButton3_Click();
    QCOMPARE(receiver.events, events);
    // With a receiver set, no rows reach the results list.
    QCOMPARE(f.results.count(), 0);
}
