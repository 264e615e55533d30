// "Save Results As Text File": the dialog, the overwrite question, the hourglass and "Done.".
#include "engine/resultsmodel.h"
#include "output/commands.h"
#include "platform/filesizesignal.h"
#include "platform/paths.h"
#include "support/columns_fixture.h"
#include "support/fakes.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace corvane;

namespace {

// A file that cannot be opened yields a visible marker rather than an empty array, so a missing
// file can never match an expected empty content.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Each line is padded to the column's width, 7 for "Results", then ends with TAB and CRLF: "alpha"
// gets two spaces and the empty row seven.
const QByteArray kWritten("Results\t\r\nalpha  \t\r\n       \t\r\n");

} // namespace

class tst_Output : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cancelDoesNothing();
    void newFileIsWritten_data();
    void newFileIsWritten();
    void existingFile_data();
    void existingFile();
    void failedSaveSaysNoDone();
    void pipeIsRefusedAtCreation();
    void fileSizeLimitIsAFailedSave();
    void fileAndLineColumns_data();
    void fileAndLineColumns();
    void pathsStayOneLine_data();
    void pathsStayOneLine();

private:
    void run();
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<test::FakeServices> m_fake;
    ResultsModel m_results;
};

// QtTest calls this before every test function, so each one gets a new empty temporary folder and
// a new set of fakes. Queued dialog texts and answers, recorded boxes and the pointer state
// therefore never carry over from one test to the next.
void tst_Output::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_fake = std::make_unique<test::FakeServices>();
    m_results.clear();
    m_results.setHeaderText(QStringLiteral("Results"));
    // Two rows, "alpha" and an empty one, below the "Results" header; kWritten is what these three
    // lines become on disk.
    m_results.append(QStringList{"alpha", ""});
}

// Runs the save command against the fakes and the shared model, so every test drives the same path
// the button does.
void tst_Output::run()
{
    PushButton2_Click(m_fake->services, m_results);
}

void tst_Output::cancelDoesNothing()
{
    // No file name is queued for the save dialog, so the run takes the cancel path: the dialog is
    // the only box recorded, and the pointer ends at its default.
    run();
    QCOMPARE(m_fake->dialogs.shown.size(), 1);
    const test::ShownBox &dialog = m_fake->dialogs.shown.first();
    QCOMPARE(dialog.kind, QStringLiteral("save"));
    QCOMPARE(dialog.title, QStringLiteral("Save"));
    QCOMPARE(dialog.extra, QStringLiteral("Text Files (*.txt)|*.txt|All Files (*.*)|*.*|"));
    QCOMPARE(m_fake->pointer.value(), int(PointerDefault));
}

void tst_Output::newFileIsWritten_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("with extension") << "out.txt";
    // The folder listing below must hold exactly "results", which shows that no ".txt" is appended
    // to a name typed without one.
    QTest::newRow("no extension is added") << "results";
}

void tst_Output::newFileIsWritten()
{
    QFETCH(QString, name);
    const QString path = m_dir->filePath(name);
    m_fake->dialogs.texts << path;
    // Starts at -1 so the check fails if the pump never yields during the write.
    int pointerWhileWriting = -1;
    // Records the pointer each time the fake pump yields, which happens while the file is being
    // written.
    m_fake->pump.onYield = [&] { pointerWhileWriting = m_fake->pointer.value(); };
    run();
    QCOMPARE(readAll(path), kWritten);
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList{name});
    // The file did not exist before, so no overwrite question comes before "Done.".
    QCOMPARE(m_fake->dialogs.messages(), QStringList{"Done."}); // no question for a new name
    QCOMPARE(pointerWhileWriting, int(PointerBusy));
    QCOMPARE(m_fake->pointer.value(), int(PointerDefault));
    QCOMPARE(m_fake->progress.text(), kIdleProgressCaption);
}

void tst_Output::existingFile_data()
{
    // For No, the file keeps "old" and no message follows the question; for Yes, it holds the new
    // text and "Done." follows.
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("after"); // messages after the question
    QTest::newRow("No keeps it") << Answer::No << QByteArray("old") << QStringList{};
    QTest::newRow("Yes replaces it") << Answer::Yes << kWritten << QStringList{"Done."};
}

void tst_Output::existingFile()
{
    QFETCH(Answer, answer);
    QFETCH(QByteArray, content);
    QFETCH(QStringList, after);
    const QString path = m_dir->filePath("old.txt");
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("old");
    }
    m_fake->dialogs.texts << path;
    m_fake->dialogs.answers << answer;
    run();
    QCOMPARE(readAll(path), content);
    const QStringList messages = m_fake->dialogs.messages();
    // Index 0 of the shown boxes is the save dialog, so the question is box 1 and must offer Yes
    // and No.
    QCOMPARE(messages.value(0), "Are you sure you wish to overwrite " + path + " ?");
    QCOMPARE(m_fake->dialogs.shown.at(1).buttons, Buttons::YesNo);
    QCOMPARE(messages.mid(1), after);
}

void tst_Output::failedSaveSaysNoDone()
{
    // The chosen name is an existing folder; even after Yes, the save must fail with one report
    // and leave the folder in place.
    QVERIFY(QDir(m_dir->path()).mkdir("folder"));
    const QString path = m_dir->filePath("folder");
    m_fake->dialogs.texts << path;
    m_fake->dialogs.answers << Answer::Yes;
    run();
    const QStringList messages = m_fake->dialogs.messages();
    QCOMPARE(messages.size(), 2); // the question, then one report; no "Done."
    QVERIFY(messages[1].startsWith("Cannot save the file \"" + path + "\": it is a folder\r\n"));
    QCOMPARE(m_fake->pointer.value(), int(PointerDefault));
    QVERIFY(QFileInfo(path).isDir());
}

void tst_Output::pipeIsRefusedAtCreation()
{
    // Never opened: a pipe without a reader would hang the window.
    const QString path = m_dir->filePath("pipe");
    // mkfifo creates a named pipe, so the chosen name exists but is not a regular file.
    QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0666), 0);
    m_fake->dialogs.texts << path;
    m_fake->dialogs.answers << Answer::Yes;
    run();
    const QStringList messages = m_fake->dialogs.messages();
    QCOMPARE(messages.size(), 2); // the question, then one report; no "Done."
    QVERIFY2(messages[1].startsWith("Cannot save the file \"" + path +
                                    "\": it is not a regular file\r\nin Corvane2021/08/31.Main."
                                    "SaveListviewProperlySpaced at line 156\r"),
             qPrintable(messages[1]));
    // lstat confirms the pipe itself is still there and was not replaced by a regular file of the
    // same name.
    struct stat info = {};
    QCOMPARE(::lstat(QFile::encodeName(path).constData(), &info), 0);
    QVERIFY(S_ISFIFO(info.st_mode));
    // The listing includes hidden and system entries, so a leftover file of any kind would show up
    // beside "pipe".
    QCOMPARE(QDir(m_dir->path())
                 .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System),
             QStringList{"pipe"});
}

void tst_Output::fileSizeLimitIsAFailedSave()
{
    // The signal starts at its default, as it does for a program started from a shell; the
    // program's own start-up ignores it.
    std::signal(SIGXFSZ, SIG_DFL);
    // With SIGXFSZ ignored, a write past RLIMIT_FSIZE fails with EFBIG ("File too large") instead
    // of ending the process, so the failure reaches the report.
    ignoreFileSizeSignal();
    const QString path = m_dir->filePath("old.txt");
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("old");
    }
    // The width becomes 100, so each line takes 100 + 3 = 103 bytes; the 203 lines total 20909
    // bytes, well past the 4096-byte limit set below.
    m_results.append(QStringList(200, QString(100, u'x')));
    rlimit old = {};
    QCOMPARE(::getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit small = old;
    small.rlim_cur = 4096;
    QCOMPARE(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // One text and one answer are queued for each of the two runs, as the same existing file is
    // chosen both times.
    m_fake->dialogs.texts << path << path;
    m_fake->dialogs.answers << Answer::Yes << Answer::Yes;
    run();
    // The limit is restored before any check, because a failing QCOMPARE returns at once and would
    // leave the small limit in force for the rest of the test.
    QCOMPARE(::setrlimit(RLIMIT_FSIZE, &old), 0);
    QStringList messages = m_fake->dialogs.messages();
    QCOMPARE(messages.size(), 2); // the question, then one report; no "Done."
    QVERIFY2(messages[1].startsWith("Cannot save the file \"" + path + "\": File too large\r\n"),
             qPrintable(messages[1]));
    // The failed write leaves the old contents and no other entry, hidden ones included, in the
    // folder.
    QCOMPARE(readAll(path), QByteArray("old"));
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{"old.txt"});

    // The program goes on: the next save, within the limit, is written.
    run();
    messages = m_fake->dialogs.messages();
    // Messages accumulate across both runs: question and failure report, then question and
    // "Done.".
    QCOMPARE(messages.size(), 4);
    QCOMPARE(messages[3], QStringLiteral("Done."));
    // 203 * 103 = 20909 bytes, the same text that was refused under the 4096-byte limit.
    QCOMPARE(QFileInfo(path).size(), 203 * 103); // the header and 202 rows
}

// The optional columns go through the same writer: each column padded to its own width (the
// header's or its longest cell's), File, Line, Results in that order.
void tst_Output::fileAndLineColumns_data()
{
    QTest::addColumn<bool>("file");
    QTest::addColumn<bool>("line");
    QTest::addColumn<QByteArray>("expected");
    // The File column is 7 wide ("one.txt" is longer than "File") and the Line column 4 ("Line" is
    // longer than "11"); the blank last row is padded in every column.
    QTest::newRow("both off: as always") << false << false
                                         << QByteArray("Results      \t\r\n"
                                                       "l11          \t\r\n"
                                                       "needle here  \t\r\n"
                                                       "after        \t\r\n"
                                                       "             \t\r\n");
    QTest::newRow("file") << true << false
                          << QByteArray("File   \tResults      \t\r\n"
                                        "one.txt\tl11          \t\r\n"
                                        "one.txt\tneedle here  \t\r\n"
                                        "one.txt\tafter        \t\r\n"
                                        "       \t             \t\r\n");
    QTest::newRow("line") << false << true
                          << QByteArray("Line\tResults      \t\r\n"
                                        "11  \tl11          \t\r\n"
                                        "12  \tneedle here  \t\r\n"
                                        "13  \tafter        \t\r\n"
                                        "    \t             \t\r\n");
    QTest::newRow("file and line") << true << true
                                   << QByteArray("File   \tLine\tResults      \t\r\n"
                                                 "one.txt\t11  \tl11          \t\r\n"
                                                 "one.txt\t12  \tneedle here  \t\r\n"
                                                 "one.txt\t13  \tafter        \t\r\n"
                                                 "       \t    \t             \t\r\n");
}

void tst_Output::fileAndLineColumns()
{
    QFETCH(bool, file);
    QFETCH(bool, line);
    QFETCH(QByteArray, expected);
    // The fixture does its own run first; its "Done." must be present before the save is tested on
    // its results.
    test::TwoFileRun two({file, line});
    QCOMPARE(two.f.messages(), QStringList{"Done."});
    const QString path = m_dir->filePath("out.txt");
    two.f.fake.dialogs.texts << path;
    // Saves through the fixture's services and model instead of m_fake and m_results, which stay
    // unused here.
    PushButton2_Click(two.f.fake.services, two.f.results);
    QCOMPARE(readAll(path), expected);
}

void tst_Output::pathsStayOneLine_data()
{
    test::addOddNameRows();
}

// Regression: a path holding a line feed, CR or TAB split its row of the File column, and bytes
// that are not UTF-8 were written as U+FFFD.
void tst_Output::pathsStayOneLine()
{
    QFETCH(QByteArray, name);
    QFETCH(QString, shown);
    test::TwoFileRun two({true, false}, pathFromNative(name));
    QCOMPARE(two.f.messages(), QStringList{"Done."});
    const QString path = m_dir->filePath("out.txt");
    two.f.fake.dialogs.texts << path;
    PushButton2_Click(two.f.fake.services, two.f.results);
    // The File column is as wide as the longer of its header "File" (4) and the shown path.
    const qsizetype width = std::max<qsizetype>(4, shown.size());
    const QString expected = QStringLiteral("File").leftJustified(width) + "\tResults      \t\r\n" +
                             shown.leftJustified(width) + "\tl11          \t\r\n" +
                             shown.leftJustified(width) + "\tneedle here  \t\r\n" +
                             shown.leftJustified(width) + "\tafter        \t\r\n" +
                             QString(width, u' ') + "\t             \t\r\n";
    // Compares the UTF-8 of the shown form, so escapes written for line breaks, TABs and non-UTF-8
    // bytes are what reaches the file.
    QCOMPARE(readAll(path), expected.toUtf8());
}

// Creates a QCoreApplication without a GUI, as the command under test runs without windows here.
QTEST_GUILESS_MAIN(tst_Output)
#include "tst_output.moc"
