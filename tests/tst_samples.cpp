// The sample files: the recorded list, its scramble and the "Load Sample/Example Files" command.
#include "platform/qsettingsstore.h"
#include "platform/steps.h"
#include "shell/samples.h"
#include "support/fakes.h"
#include "support/filelist_tree.h"

#include <QDir>
#include <QFile>
#include <QtTest>

using namespace corvane;
using corvane::test::FileTree;

namespace {

// The question the sample command asks after adding files; several cases compare the shown
// messages against it exactly.
const QString kQuestion = QStringLiteral(
    "Would you like this software to open the folder where these sample files are stored (so "
    "that you can view them before working with them)?");

QStringList rows(const FileListModel &list)
{
    // Copies the model's rows into a QStringList so QCOMPARE can print both sides when they
    // differ.
    return QStringList(list.rows().begin(), list.rows().end());
}

QString unscrambled(test::FakeServices &fake)
{
    // Reads the stored "Snapshot" value and unscrambles it with the same key as the code under
    // test, giving the recorded sample list as plain text.
    return UnscrambleText(fake.settings.values.value(QStringLiteral("Snapshot")), kSampleKey,
                          fake.pump);
}

// A program folder holding Samples/ with the given files.
struct ProgramFolder
{
    FileTree tree;
    test::FakeServices fake;
    // Makes programName/Samples with each given file in a temporary tree and points
    // services.programDir at it; other names let cases test folders outside the code page or
    // holding '|'.
    explicit ProgramFolder(const QStringList &samples, const QString &programName = "program")
    {
        tree.folder(programName + "/Samples");
        for (const QString &s : samples)
            tree.file(programName + "/Samples/" + s);
        fake.services.programDir = tree.path(programName);
    }
    QString sample(const QString &name) const
    {
        // Builds the path exactly as the loader lists it, so rows can be compared as strings.
        return fake.services.programDir + "/Samples/" + name;
    }
};

} // namespace

class tst_Samples : public QObject
{
    Q_OBJECT
private slots:
    void scramble_data();
    void scramble();
    void scrambleRoundTrips_data();
    void scrambleRoundTrips();
    void recordStoresTheListedPaths();
    void recordWithoutSamples();
    void loadAddsRecordedExistingUnlistedSamples();
    void loadTwiceAddsOnceAndAsksEachTime();
    void answerYesOpensTheFolder();
    void programFolderOutsideTheCodePage();
    void sampleListKeepsBars_data();
    void sampleListKeepsBars();
    void namesWithBarsAreOffered();
    void snapshotSurvivesTheSettingsFile();
    void failureInLoadingIsReported();
    void shippedSamplesShowRowsAtOnce();
};

void tst_Samples::scramble_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("scrambled");
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("a + t = 213") << "a"
                                 << "\u00d5";
    QTest::newRow("wraps above 255") << "\u00ff"
                                     << "t"; // 255 + 116 - 255
    QTest::newRow("euro is code 128") << "\u20ac"
                                      << "\u00f4";                        // 128 + 116 = 244
    // 20 + 116 = 136, and code 136 in Windows-1252 is U+02C6, so the result is mapped through the
    // code page rather than taken as a Unicode code point.
    QTest::newRow("lands on code 136") << QString(QChar(20)) << "\u02c6"; // 20 + 116
    QTest::newRow("key advances") << "aa"
                                  << "\u00d5\u00ca"; // 97+116, 97+105
    QTest::newRow("not in the code page: kept") << "\u4e2d"
                                                << "\u4e2d";
    QTest::newRow("NUL kept") << QString(QChar(0)) << QString(QChar(0));
}

void tst_Samples::scramble()
{
    QFETCH(QString, text);
    QFETCH(QString, scrambled);
    CountingEventPump pump;
    QCOMPARE(ScrambleText(text, kSampleKey, pump), scrambled);
    // Empty text therefore yields no times at all.
    QCOMPARE(pump.count, text.size()); // one yield per character
}

void tst_Samples::scrambleRoundTrips_data()
{
    QTest::addColumn<QString>("text");
    QString every;
    for (int code = 1; code < 256; ++code)
        every += QChar(code >= 0x80 && code < 0xA0 ? 0x20 : code);
    QTest::newRow("Latin-1 range") << every;
    QTest::newRow("Windows-1252 specials") << "\u20ac\u201a\u0192\u2122\u0178\u0081\u009d";
    QTest::newRow("path") << "/opt/corvane/Samples/a.txt|/opt/corvane/Samples/b.txt";
    QTest::newRow("outside the code page") << "/home/\u5f20\u4f1f/\u03a9/\U0001F600.txt";
    QTest::newRow("C1 code outside the code page") << "\u0080\u0085";
    QTest::newRow("NUL") << QString(QChar(0)) + "a" + QChar(0);
}

void tst_Samples::scrambleRoundTrips()
{
    QFETCH(QString, text);
    CountingEventPump pump;
    const QString scrambled = ScrambleText(text, kSampleKey, pump);
    // Each UTF-16 unit maps to one unit, so even the surrogate pair of U+1F600 keeps the length.
    QCOMPARE(scrambled.size(), text.size());
    QCOMPARE(UnscrambleText(scrambled, kSampleKey, pump), text);
}

void tst_Samples::recordStoresTheListedPaths()
{
    // Unsorted names, a hidden file and a subfolder: the recorded list comes out sorted by name,
    // holds the hidden file and leaves out the subfolder and everything in it.
    ProgramFolder program({"b.txt", "a.txt", ".hidden"});
    program.tree.folder("program/Samples/sub");
    program.tree.file("program/Samples/sub/deeper.txt");
    RecordSampleList(program.fake.services);
    QCOMPARE(unscrambled(program.fake), program.sample(".hidden") + "|" + program.sample("a.txt") +
                                            "|" + program.sample("b.txt"));
    // Proves the stored value is scrambled, not the plain list.
    QVERIFY(program.fake.settings.values.value("Snapshot") != unscrambled(program.fake));
}

void tst_Samples::recordWithoutSamples()
{
    test::FakeServices fake;
    FileTree tree;
    fake.services.programDir = tree.path("no-samples-here");
    RecordSampleList(fake.services);
    // A missing Samples folder still writes the key, with an empty value, exactly once.
    QCOMPARE(fake.settings.writes, QStringList{"Snapshot="});
}

void tst_Samples::loadAddsRecordedExistingUnlistedSamples()
{
    ProgramFolder program({"a.txt", "b.txt", "c.txt"});
    RecordSampleList(program.fake.services);
    // Made after recording, so it is not in the snapshot and is never added.
    program.tree.file("program/Samples/later.txt");  // never offered
    QVERIFY(QFile::remove(program.sample("b.txt"))); // silently left out
    FileListModel list;
    list.append(program.sample("A.TXT")); // differs in case only: does not block a.txt
    list.append(program.sample("c.txt")); // already listed
    PlainOptions options;
    // Appends each recorded sample that still exists and is not already listed, then asks the
    // question and sets the search options to suit the samples.
    PushButton8_Click(program.fake.services, list, options);
    QCOMPARE(rows(list), (QStringList{program.sample("A.TXT"), program.sample("c.txt"),
                                      program.sample("a.txt")}));
    QCOMPARE(program.fake.dialogs.messages(), QStringList{kQuestion});
    QCOMPARE(program.fake.dialogs.shown.first().title, QStringLiteral("Corvane"));
    QCOMPARE(program.fake.dialogs.shown.first().buttons, Buttons::YesNo);
    QCOMPARE(program.fake.dialogs.shown.first().icon, Icon::None);
    QVERIFY(program.fake.desktop.opened.isEmpty()); // No: the folder stays closed
    QCOMPARE(options.above, QStringLiteral("2"));
    QCOMPARE(options.below, QStringLiteral("1"));
    QCOMPARE(options.find, QStringLiteral("three"));
}

void tst_Samples::loadTwiceAddsOnceAndAsksEachTime()
{
    ProgramFolder program({"a.txt", "b.txt"});
    RecordSampleList(program.fake.services);
    FileListModel list;
    PlainOptions options;
    PushButton8_Click(program.fake.services, list, options);
    // The second click finds both samples already listed and adds nothing, but still asks.
    PushButton8_Click(program.fake.services, list, options);
    QCOMPARE(rows(list), (QStringList{program.sample("a.txt"), program.sample("b.txt")}));
    QCOMPARE(program.fake.dialogs.messages(), (QStringList{kQuestion, kQuestion}));

    // Nothing recorded (or the program moved): nothing added, the question still comes.
    test::FakeServices empty;
    FileListModel none;
    PushButton8_Click(empty.services, none, options);
    QCOMPARE(none.count(), 0);
    QCOMPARE(empty.dialogs.messages(), QStringList{kQuestion});
}

void tst_Samples::answerYesOpensTheFolder()
{
    ProgramFolder program({"a.txt"});
    RecordSampleList(program.fake.services);
    program.fake.dialogs.answers << Answer::Yes;
    // Opening fails, yet no further box is shown.
    program.fake.desktop.openResult = false; // its outcome is not checked
    FileListModel list;
    PlainOptions options;
    PushButton8_Click(program.fake.services, list, options);
    // The folder is opened by its path with a trailing slash.
    QCOMPARE(program.fake.desktop.opened,
             QStringList{program.fake.services.programDir + "/Samples/"});
    QCOMPARE(program.fake.dialogs.messages().size(), 1);
    QCOMPARE(options.find, QStringLiteral("three"));
}

void tst_Samples::programFolderOutsideTheCodePage()
{
    // Characters outside the code page are kept unchanged by the scramble, so such paths survive
    // the snapshot.
    ProgramFolder program({"a.txt", "\u00e9t\u00e9 \u20ac.txt", "\u65e5\u8a18.txt"},
                          "\u7a0b\u5e8f \u03a9");
    RecordSampleList(program.fake.services);
    FileListModel list;
    // Loads the samples without the question or the options.
    LoadSampleFiles(program.fake.services, list);
    QCOMPARE(rows(list),
             (QStringList{program.sample("a.txt"), program.sample("\u00e9t\u00e9 \u20ac.txt"),
                          program.sample("\u65e5\u8a18.txt")}));
}

void tst_Samples::sampleListKeepsBars_data()
{
    QTest::addColumn<QStringList>("paths");
    QTest::addColumn<QString>("stored");
    // '|' separates paths and a '|' inside a path is doubled. For example, "/p/a|" and "/p/b|"
    // become "/p/a||", "|" and "/p/b||", giving "/p/a|||/p/b||".
    QTest::newRow("no bar: as stored before")
        << QStringList{"/p/a.txt", "/p/b.txt"} << "/p/a.txt|/p/b.txt";
    QTest::newRow("one path") << QStringList{"/p/a.txt"} << "/p/a.txt";
    QTest::newRow("bar inside") << QStringList{"/p/a|b.txt", "/p/c"} << "/p/a||b.txt|/p/c";
    QTest::newRow("bar at the end") << QStringList{"/p/a|", "/p/b|"} << "/p/a|||/p/b||";
    // "/p/||" doubles to "/p/||||" and "/q|/|" to "/q||/||"; with the separator between them that
    // makes five bars in a row, which the split must read as two doubled pairs followed by the
    // separator.
    QTest::newRow("bars only in a name") << QStringList{"/p/||", "/q|/|"} << "/p/|||||/q||/||";
    QTest::newRow("bar after the slash") << QStringList{"/p/|a", "/x"} << "/p/||a|/x";
}

// A '|' inside a sample's path survives the stored list; lists stored before read the same.
void tst_Samples::sampleListKeepsBars()
{
    QFETCH(QStringList, paths);
    QFETCH(QString, stored);
    QCOMPARE(JoinSampleList(paths), stored);
    // Splitting must undo joining, including runs of bars.
    QCOMPARE(SplitSampleList(stored), paths);
}

void tst_Samples::namesWithBarsAreOffered()
{
    // Bars in the program folder and in sample names go through recording and loading.
    ProgramFolder program({"a|b.txt", "c.txt", "end|"}, "pro|gram");
    RecordSampleList(program.fake.services);
    FileListModel list;
    LoadSampleFiles(program.fake.services, list);
    QCOMPARE(rows(list), (QStringList{program.sample("a|b.txt"), program.sample("c.txt"),
                                      program.sample("end|")}));
}

void tst_Samples::snapshotSurvivesTheSettingsFile()
{
    ProgramFolder program({"a.txt", "b.txt"});
    const QString ini = program.tree.path("settings.ini");
    {
        // The store lives in its own block so that it is closed before the same file is opened
        // again.
        QSettingsStore store(ini);
        Services services = test::withSettings(program.fake, store);
        RecordSampleList(services);
    }
    QSettingsStore reopened(ini);
    Services onDisk = test::withSettings(program.fake, reopened);
    FileListModel list;
    LoadSampleFiles(onDisk, list);
    QCOMPARE(rows(list), (QStringList{program.sample("a.txt"), program.sample("b.txt")}));
}

void tst_Samples::failureInLoadingIsReported()
{
    // Throws only for the Yes/No question, so the error report, shown with other buttons, still
    // reaches the scripted dialogs.
    class FailingQuestion : public test::ScriptedDialogs
    {
    public:
        Answer messageBox(const QString &text, const QString &title, Buttons buttons,
                          Icon icon) override
        {
            if (buttons == Buttons::YesNo)
                throw StepFailure(QStringLiteral("Method failed"));
            return ScriptedDialogs::messageBox(text, title, buttons, icon);
        }
    } dialogs;
    ProgramFolder program({"a.txt"});
    RecordSampleList(program.fake.services);
    Services services = test::withDialogs(program.fake, dialogs);
    FileListModel list;
    PlainOptions options;
    PushButton8_Click(services, list, options);
    // The rows and options set before the failure stay, so both are done before the question is
    // asked.
    QCOMPARE(rows(list), QStringList{program.sample("a.txt")}); // entries added stay
    QCOMPARE(dialogs.messages().size(), 1);
    // The report starts with the failure message followed by the place where it happened.
    QVERIFY(dialogs.messages().first().startsWith(
        "Method failed\r\nin Corvane2021/08/31.Form1.PushButton8_Click at line 100\r\r"));
    QCOMPARE(options.above, QStringLiteral("2"));
    QCOMPARE(options.find, QStringLiteral("three"));
}

void tst_Samples::shippedSamplesShowRowsAtOnce()
{
    // The folder is built before the check; when the variable is empty the case is skipped and the
    // folder is not used.
    const QString folder = qEnvironmentVariable("CORVANE_BUILD_DIR") + "/Samples";
    if (qEnvironmentVariableIsEmpty("CORVANE_BUILD_DIR"))
        QSKIP("run through CTest to find the build folder");
    const QStringList names = QDir(folder).entryList(QDir::Files);
    QVERIFY2(names.size() >= 5, qPrintable(folder));
    QSet<QByteArray> marks;
    for (const QString &name : names) {
        QFile file(folder + "/" + name);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QByteArray bytes = file.readAll();
        // UTF-16 LE text loses its 2-byte mark and becomes UTF-8, so the byte search for "three"
        // works; UTF-8 with a mark needs no change.
        if (bytes.startsWith("\xff\xfe")) {
            marks << "utf-16le";
            bytes = QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData() + 2),
                                       (bytes.size() - 2) / 2)
                        .toUtf8();
        } else if (bytes.startsWith("\xef\xbb\xbf")) {
            marks << "utf-8 mark";
        }
        // Any CRLF counts the file as crlf; splitting on '\n' then leaves '\r' at line ends, which
        // the trim below removes.
        if (bytes.contains("\r\n"))
            marks << "crlf";
        else
            marks << "lf";
        const QList<QByteArray> lines = bytes.split('\n');
        qsizetype hit = -1;
        for (qsizetype i = 0; i < lines.size() && hit < 0; ++i)
            if (lines[i].contains("three"))
                hit = i;
        QVERIFY2(hit >= 2, qPrintable(name + ": \"three\" at line 3 or later"));
        // The next line must have text, for below=1 to show something.
        QVERIFY2(hit + 1 < lines.size() && !lines[hit + 1].trimmed().isEmpty(),
                 qPrintable(name + ": a line after the hit"));
    }
    // The shipped files as a whole must cover both marks and both kinds of line break.
    QVERIFY(marks.contains("utf-16le") && marks.contains("utf-8 mark") && marks.contains("crlf") &&
            marks.contains("lf"));
}

QTEST_GUILESS_MAIN(tst_Samples)
#include "tst_samples.moc"
