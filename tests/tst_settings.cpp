// The settings store on an INI file: defaults, writes that reach the disk at once, and
// settings files that cannot be used.
#include "platform/filesizesignal.h"
#include "platform/qsettingsstore.h"

#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace corvane;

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

private:
    QString path(const QString &name) const { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
};

void tst_Settings::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_dir.isValid());
}

void tst_Settings::userStoreStaysOutOfRealSettings()
{
    QSettingsStore store;
    QVERIFY(store.fileName().endsWith(QStringLiteral("/Quillory/Corvane.ini")));
    QVERIFY(store.fileName().contains(QStringLiteral(".qttest")));
}

void tst_Settings::writeReachesDiskAtOnce()
{
    QSettingsStore writer(path(QStringLiteral("a.ini")));
    QCOMPARE(writer.read(QStringLiteral("Text1"), QStringLiteral("1")), QStringLiteral("1"));
    writer.write(QStringLiteral("Text1"), QStringLiteral("12"));
    // A second reader of the same file sees the value while the writer still lives.
    QSettingsStore reader(path(QStringLiteral("a.ini")));
    QCOMPARE(reader.read(QStringLiteral("Text1"), QStringLiteral("1")), QStringLiteral("12"));
    QFile file(path(QStringLiteral("a.ini")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll().contains("[Corvane]"));
}

void tst_Settings::emptyTextIsStoredNotDefault()
{
    QSettingsStore store(path(QStringLiteral("b.ini")));
    store.write(QStringLiteral("Text2"), QString());
    QSettingsStore again(path(QStringLiteral("b.ini")));
    QCOMPARE(again.read(QStringLiteral("Text2"), QStringLiteral("0")), QString());
}

void tst_Settings::valuesComeBackWhole_data()
{
    QTest::addColumn<QString>("value");
    QTest::newRow("NUL inside a path")
        << QString(QStringLiteral("/x/real.txt") + QChar(0) + QStringLiteral(".bogus"));
    QTest::newRow("NUL at the end") << QString(QStringLiteral("/x/") + QChar(0));
    QTest::newRow("control characters") << QStringLiteral("a\tb\r\nc\x01");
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
        QVERIFY(QDir().mkpath(ini));
    } else if (kind == QLatin1String("fifo")) {
        QCOMPARE(mkfifo(QFile::encodeName(ini).constData(), 0600), 0);
    } else {
        QFile file(ini);
        QVERIFY(file.open(QIODevice::WriteOnly));
        if (kind == QLatin1String("garbage"))
            file.write(QByteArray("\x01\xff[[[=\n==\0\x80zz\n[Corvane\nText1", 30));
    }
    QSettingsStore store(ini); // a FIFO would block here if it were opened
    QCOMPARE(store.read(QStringLiteral("Text1"), QStringLiteral("1")), QStringLiteral("1"));
    QCOMPARE(store.read(QStringLiteral("Text10"), QStringLiteral("two")), QStringLiteral("two"));
    store.write(QStringLiteral("Text1"), QStringLiteral("7"));
    QCOMPARE(store.read(QStringLiteral("Text1"), QStringLiteral("1")), QStringLiteral("7"));
}

void tst_Settings::handEditedListReadsAsText()
{
    const QString ini = path(QStringLiteral("list.ini"));
    QFile file(ini);
    QVERIFY(file.open(QIODevice::WriteOnly));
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
    small.rlim_cur = quint64(before.size()) + 8;
    QCOMPARE(::setrlimit(RLIMIT_FSIZE, &small), 0);
    store.write(QStringLiteral("Text10"), QString(200, u'x'));
    QCOMPARE(::setrlimit(RLIMIT_FSIZE, &old), 0);
    QCOMPARE(store.read(QStringLiteral("Text10"), QString()), QString(200, u'x'));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before);
}

QTEST_GUILESS_MAIN(tst_Settings)
#include "tst_settings.moc"
