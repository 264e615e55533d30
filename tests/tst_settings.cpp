// The settings store on an INI file: defaults, writes that reach the disk at once, and
// settings files that cannot be used.
#include "platform/filesizesignal.h"
#include "platform/qsettingsstore.h"
#include "platform/steps.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace corvane;

// Each test works on files inside m_dir, a temporary folder removed along with the test object.
class tst_Settings : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void userStoreStaysOutOfRealSettings();
    void writeReachesDiskAtOnce();
    void emptyTextIsStoredNotDefault();
    void unusableFileGivesDefaults_data();
    void unusableFileGivesDefaults();
    void handEditedListReadsAsText();
    void valuesComeBackWhole_data();
    void valuesComeBackWhole();
    void writePastFileSizeLimitGoesOn();
    void handWrittenQtTypesReadAsText_data();
    void handWrittenQtTypesReadAsText();
    void failedWriteIsReportedOnce();
    void notARegularFileIsReportedOnce_data();
    void notARegularFileIsReportedOnce();
    void hugeFileIsRefusedOnceAndLeftAlone_data();
    void hugeFileIsRefusedOnceAndLeftAlone();
    void tooLongValueStaysInTheSession();

private:
    QString path(const QString &name) const { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
};

void tst_Settings::initTestCase()
{
    // QStandardPaths test mode moves the standard locations into a ".qttest" folder; it must be on
    // before any store is built without a path.
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_dir.isValid());
}

void tst_Settings::userStoreStaysOutOfRealSettings()
{
    QSettingsStore store;
    // A store built without a path takes its file from the standard locations, here the test
    // folder.
    QVERIFY(store.fileName().endsWith(QStringLiteral("/Quillory/Corvane.ini")));
    QVERIFY(store.fileName().contains(QStringLiteral(".qttest")));
}

void tst_Settings::writeReachesDiskAtOnce()
{
    QSettingsStore writer(path(QStringLiteral("a.ini")));
    // The file does not exist yet, so the read returns the default.
    QCOMPARE(writer.read(QStringLiteral("Text1"), QStringLiteral("1")), QStringLiteral("1"));
    writer.write(QStringLiteral("Text1"), QStringLiteral("12"));
    // A second reader of the same file sees the value while the writer still lives.
    QSettingsStore reader(path(QStringLiteral("a.ini")));
    QCOMPARE(reader.read(QStringLiteral("Text1"), QStringLiteral("1")), QStringLiteral("12"));
    QFile file(path(QStringLiteral("a.ini")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The values live under a [Corvane] group in the file.
    QVERIFY(file.readAll().contains("[Corvane]"));
}

void tst_Settings::emptyTextIsStoredNotDefault()
{
    QSettingsStore store(path(QStringLiteral("b.ini")));
    // A null string is written; reading it back must give the empty text, not the default "0".
    store.write(QStringLiteral("Text2"), QString());
    QSettingsStore again(path(QStringLiteral("b.ini")));
    QCOMPARE(again.read(QStringLiteral("Text2"), QStringLiteral("0")), QString());
}

void tst_Settings::valuesComeBackWhole_data()
{
    QTest::addColumn<QString>("value");
    // The NUL sits between two parts of a path, so a store that cut text at NUL would lose the
    // tail.
    QTest::newRow("NUL inside a path")
        << QString(QStringLiteral("/x/real.txt") + QChar(0) + QStringLiteral(".bogus"));
    QTest::newRow("NUL at the end") << QString(QStringLiteral("/x/") + QChar(0));
    QTest::newRow("control characters") << QStringLiteral("a\tb\r\nc\x01");
    // U+10400 is held in the QString as a surrogate pair.
    QTest::newRow("letter beyond the basic plane") << QString::fromUcs4(U"/x/\U00010400");
}

void tst_Settings::valuesComeBackWhole()
{
    QFETCH(QString, value);
    QSettingsStore writer(path(QStringLiteral("whole.ini")));
    writer.write(QStringLiteral("LastFolder"), value);
    QSettingsStore reader(path(QStringLiteral("whole.ini")));
    QCOMPARE(reader.read(QStringLiteral("LastFolder"), QString()), value);
}

void tst_Settings::unusableFileGivesDefaults_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("empty") << "empty";
    QTest::newRow("garbage") << "garbage";
    QTest::newRow("folder") << "folder";
    QTest::newRow("fifo") << "fifo";
}

void tst_Settings::unusableFileGivesDefaults()
{
    QFETCH(QString, kind);
    const QString ini = path(kind + QStringLiteral(".ini"));
    if (kind == QLatin1String("folder")) {
        // The settings path is a directory.
        QVERIFY(QDir().mkpath(ini));
    } else if (kind == QLatin1String("fifo")) {
        // The settings path is a named pipe with mode 0600.
        QCOMPARE(mkfifo(QFile::encodeName(ini).constData(), 0600), 0);
    } else {
        QFile file(ini);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The explicit length of 30 makes the write run past the NUL inside the literal.
        if (kind == QLatin1String("garbage"))
            file.write(QByteArray("\x01\xff[[[=\n==\0\x80zz\n[Corvane\nText1", 30));
    }
    QSettingsStore store(ini); // a FIFO would block here if it were opened
    // Both keys, whether present in the file or not, give their defaults.
    QCOMPARE(store.read(QStringLiteral("Text1"), QStringLiteral("1")), QStringLiteral("1"));
    QCOMPARE(store.read(QStringLiteral("Text10"), QStringLiteral("two")), QStringLiteral("two"));
    // Writing to an unusable file still keeps the value for the session.
    store.write(QStringLiteral("Text1"), QStringLiteral("7"));
    QCOMPARE(store.read(QStringLiteral("Text1"), QStringLiteral("1")), QStringLiteral("7"));
}

void tst_Settings::handEditedListReadsAsText()
{
    const QString ini = path(QStringLiteral("list.ini"));
    QFile file(ini);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // QSettings' INI format reads an unquoted comma as a list separator; the store must return the
    // whole line "a, b" as one text.
    file.write("[Corvane]\nText10=a, b\n");
    file.close();
    QSettingsStore store(ini);
    QCOMPARE(store.read(QStringLiteral("Text10"), QString()), QStringLiteral("a, b"));
}

void tst_Settings::writePastFileSizeLimitGoesOn()
{
    // The signal at its default, then ignored as the program's start-up does: a write past the
    // limit fails, the program and the old file live on, and the value holds for the session.
    std::signal(SIGXFSZ, SIG_DFL);
    ignoreFileSizeSignal();
    const QString ini = path(QStringLiteral("limited.ini"));
    QSettingsStore store(ini);
    store.write(QStringLiteral("Text1"), QStringLiteral("1"));
    QFile file(ini);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    rlimit old = {};
    QCOMPARE(::getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit small = old;
    // The limit is the file's current size plus 8 bytes, too small for the 200-character value.
    small.rlim_cur = quint64(before.size()) + 8;
    QCOMPARE(::setrlimit(RLIMIT_FSIZE, &small), 0);
    store.write(QStringLiteral("Text10"), QString(200, u'x'));
    // The limit is restored before any check, so later writes in this and other tests are not
    // capped.
    QCOMPARE(::setrlimit(RLIMIT_FSIZE, &old), 0);
    QCOMPARE(store.read(QStringLiteral("Text10"), QString()), QString(200, u'x'));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The old content must be left exactly as it was, with no partial write.
    QCOMPARE(file.readAll(), before);
}

void tst_Settings::handWrittenQtTypesReadAsText_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("text");
    // QSettings writes values of other types in this @Type(...) form; each must read back as its
    // literal text.
    QTest::newRow("size") << QByteArray("Text10=@Size(5 6)") << "@Size(5 6)";
    QTest::newRow("byte array") << QByteArray("Text10=@ByteArray(two)") << "@ByteArray(two)";
    QTest::newRow("invalid") << QByteArray("Text10=@Invalid()") << "@Invalid()";
    QTest::newRow("rectangle, quoted")
        << QByteArray("Text10=\"@Rect(1 2 3 4)\"") << "@Rect(1 2 3 4)";
    QTest::newRow("plain text stays plain") << QByteArray("Text10=two") << "two";
}

// Every stored value is text: one written by hand in Qt's own form is the text it is, and it
// is written back as that text.
void tst_Settings::handWrittenQtTypesReadAsText()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, text);
    const QString ini = path(QStringLiteral("typed.ini"));
    QFile file(ini);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Text1=3 sits beside the tested line to show that writing Text10 back keeps other keys.
    file.write("[Corvane]\nText1=3\n" + line + "\n");
    file.close();
    QSettingsStore store(ini);
    QCOMPARE(store.read(QStringLiteral("Text10"), QStringLiteral("x")), text);
    store.write(QStringLiteral("Text10"), text);
    // A new store reads the rewritten file, so the text must have reached the disk as text.
    QSettingsStore again(ini);
    QCOMPARE(again.read(QStringLiteral("Text10"), QStringLiteral("x")), text);
    QCOMPARE(again.read(QStringLiteral("Text1"), QStringLiteral("1")), QStringLiteral("3"));
}

// A file that cannot be written (here: its folder is a file) is told once, with its path and
// the reason; the values hold for the session.
void tst_Settings::failedWriteIsReportedOnce()
{
    // A plain file named not-a-folder makes any path below it impossible, which gives the "Not a
    // directory" reason.
    QFile blocker(path(QStringLiteral("not-a-folder")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString ini = path(QStringLiteral("not-a-folder/Corvane.ini"));
    QSettingsStore store(ini);
    QStringList reports;
    // The callback gathers every report text, so the number of reports can be counted.
    store.setWriteFailureReport([&reports](const QString &text) { reports << text; });
    store.write(QStringLiteral("Text1"), QStringLiteral("1"));
    store.write(QStringLiteral("Text1"), QStringLiteral("12"));
    store.write(QStringLiteral("Text10"), QStringLiteral("three"));
    // Three failed writes must give exactly one report.
    QCOMPARE(reports.size(), 1);
    QCOMPARE(reports.first(), QStringLiteral("The settings could not be saved to %1: Not a "
                                             "directory. Changes are kept until Corvane closes.")
                                  .arg(ini));
    // The last written value is still read back for the session.
    QCOMPARE(store.read(QStringLiteral("Text1"), QStringLiteral("1")), QStringLiteral("12"));
}

// A settings path that is no regular file (or a link to none) is never opened; the first
// change says once that nothing will be kept, as the other files that cannot be written do.
void tst_Settings::notARegularFileIsReportedOnce_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("folder") << "folder"
                            << "Is a directory";
    QTest::newRow("fifo") << "fifo"
                          << "Not a regular file";
    QTest::newRow("link to a folder") << "link to folder"
                                      << "Is a directory";
    QTest::newRow("link to a fifo") << "link to fifo"
                                    << "Not a regular file";
}

void tst_Settings::notARegularFileIsReportedOnce()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    const QString target = path(kind + QStringLiteral(" target"));
    // The folder kinds make a directory; the fifo kinds make a named pipe.
    if (kind.endsWith(QLatin1String("folder")))
        QVERIFY(QDir().mkpath(target));
    else
        QCOMPARE(mkfifo(QFile::encodeName(target).constData(), 0600), 0);
    QString ini = target;
    if (kind.startsWith(QLatin1String("link"))) {
        ini = path(kind + QStringLiteral(".ini"));
        // QFile::link makes a symbolic link on Unix; the store must follow it to the kind of file
        // it points to.
        QVERIFY(QFile::link(target, ini));
    }
    QSettingsStore store(ini);
    QStringList reports;
    store.setWriteFailureReport([&reports](const QString &text) { reports << text; });
    store.write(QStringLiteral("Text1"), QStringLiteral("1"));
    store.write(QStringLiteral("Text10"), QStringLiteral("two"));
    // Two writes give exactly one report, and its reason depends on what the path is.
    QCOMPARE(reports, QStringList{QStringLiteral("The settings could not be saved to %1: %2. "
                                                 "Changes are kept until Corvane closes.")
                                      .arg(ini, reason)});
    QCOMPARE(store.read(QStringLiteral("Text10"), QString()), QStringLiteral("two"));
}

void tst_Settings::hugeFileIsRefusedOnceAndLeftAlone_data()
{
    QTest::addColumn<QByteArray>("content");
    // 3 << 20 is 3,145,728 bytes of 'x' in a single value.
    QTest::newRow("one value of 3 MB") << "[Corvane]\nText10=" + QByteArray(3 << 20, 'x') + "\n";
    QByteArray keys("[Corvane]\n");
    // Lines run "junk0=1" through "junk199999=1", so the file is large through the number of keys,
    // not the length of any value.
    for (int n = 0; n < 200000; ++n)
        keys += "junk" + QByteArray::number(n) + "=1\n";
    QTest::newRow("200,000 junk keys") << keys;
}

void tst_Settings::hugeFileIsRefusedOnceAndLeftAlone()
{
    QFETCH(QByteArray, content);
    const QString ini = path(QStringLiteral("huge.ini"));
    QFile file(ini);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();
    QSettingsStore store(ini);
    try {
        // The first read must throw StepFailure, whose description begins with the file's path and
        // " holds ".
        store.read(QStringLiteral("Snapshot"), QString());
        QFAIL("the first read did not tell of the refused file");
    } catch (const StepFailure &failure) {
        QVERIFY2(failure.description().startsWith(QStringLiteral("The settings file ") + ini +
                                                  QStringLiteral(" holds ")),
                 qPrintable(failure.description()));
    }
    // Told once; then defaults, and values for the session only: the file is never rewritten.
    QCOMPARE(store.read(QStringLiteral("Text10"), QStringLiteral("two")), QStringLiteral("two"));
    store.write(QStringLiteral("Text1"), QStringLiteral("5"));
    QCOMPARE(store.read(QStringLiteral("Text1"), QStringLiteral("1")), QStringLiteral("5"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // An unchanged size shows the file was never rewritten.
    QCOMPARE(file.size(), qint64(content.size()));
}

void tst_Settings::tooLongValueStaysInTheSession()
{
    const QString ini = path(QStringLiteral("long.ini"));
    QSettingsStore store(ini);
    QStringList reports;
    store.setWriteFailureReport([&reports](const QString &text) { reports << text; });
    // The report must name the length of the first write, kLargestValue + 1, which the expected
    // text gives as 262,145.
    const QString longText(QSettingsStore::kLargestValue + 1, u'y');
    store.write(QStringLiteral("Text10"), longText);
    // A second value that is also too long brings no second report.
    store.write(QStringLiteral("Text10"), longText + u'y');
    QCOMPARE(reports.size(), 1);
    QVERIFY(reports.first().contains(QStringLiteral("the value of Text10 holds 262,145")));
    QCOMPARE(store.read(QStringLiteral("Text10"), QString()), longText + u'y');
    // The long value never reached the disk, so the file stays under 1000 bytes.
    QVERIFY(QFileInfo(ini).size() < 1000);
    store.write(QStringLiteral("Text10"), QStringLiteral("short")); // fits again: stored
    QSettingsStore again(ini);
    QCOMPARE(again.read(QStringLiteral("Text10"), QString()), QStringLiteral("short"));
}

// QTEST_GUILESS_MAIN provides a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(tst_Settings)
#include "tst_settings.moc"
