// Paths as text and as the system's bytes: the lossless conversion both ways, and the one
// readable form every list, output and message shows a path in.
#include "platform/paths.h"
#include "support/engine_fixtures.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <unistd.h>

using namespace corvane;

namespace {

// A byte that is not part of valid UTF-8 is held as the low surrogate U+DC00 plus the byte, so
// 0xE9 becomes U+DCE9.
QString kept(uchar byte)
{
    return QString(QChar(char16_t(0xDC00 + byte)));
}

// Reads a shown path back as a reader of the README's rule would: \\, \n, \r, \t and \xHH
// (80 to FF) are escapes, any other backslash stands for itself.
QByteArray readBack(const QString &shown)
{
    QByteArray out;
    const QByteArray utf8 = shown.toUtf8();
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        const char c = utf8[i];
        // Past the end, next is NUL, so a trailing backslash matches no escape and is copied as
        // itself.
        const char next = i + 1 < utf8.size() ? utf8[i + 1] : '\0';
        if (c != '\\') {
            out += c;
        } else if (next == '\\' || next == 'n' || next == 'r' || next == 't') {
            out += next == '\\' ? '\\' : next == 'n' ? '\n' : next == 'r' ? '\r' : '\t';
            ++i;
        } else if (next == 'x' && i + 3 < utf8.size() &&
                   QByteArray("89ABCDEF").contains(utf8[i + 2]) &&
                   QByteArray("0123456789ABCDEF").contains(utf8[i + 3])) {
            out += char(utf8.mid(i + 2, 2).toInt(nullptr, 16));
            i += 3;
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace

class tst_Paths : public QObject
{
    Q_OBJECT
private slots:
    void bytesToText_data();
    void bytesToText();
    void everyShortNameRoundTrips();
    void randomNamesRoundTrip();
    void textsThatNameNoFile_data();
    void textsThatNameNoFile();
    void escapes_data();
    void escapes();
    void ordinaryPathsAreTheSameText();
    void shownPathsReadBackToOneName();
    void cells_data();
    void cells();
    void aFileWithAnyNameIsFoundAgain_data();
    void aFileWithAnyNameIsFoundAgain();
};

void tst_Paths::bytesToText_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("ASCII") << QByteArray("/tmp/a.txt") << QStringLiteral("/tmp/a.txt");
    QTest::newRow("UTF-8, two to four bytes")
        << QByteArray("caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x93\x81")
        << QStringLiteral("caf\u00E9 \u20AC \U0001F4C1");
    QTest::newRow("a noncharacter is valid UTF-8")
        << QByteArray("\xEF\xBF\xBF") << QStringLiteral("\uFFFF");
    QTest::newRow("Latin-1 0xE9") << QByteArray("lat\xE9.txt")
                                  << QStringLiteral("lat") + kept(0xE9) + QStringLiteral(".txt");
    QTest::newRow("0xFF") << QByteArray("\xFF") << kept(0xFF);
    QTest::newRow("truncated sequence")
        << QByteArray("a\xE2\x82") << QStringLiteral("a") + kept(0xE2) + kept(0x82);
    QTest::newRow("truncated before ASCII")
        << QByteArray("\xC3(") << kept(0xC3) + QStringLiteral("(");
    QTest::newRow("lone continuation byte") << QByteArray("\x80") << kept(0x80);
    QTest::newRow("overlong slash") << QByteArray("\xC0\xAF") << kept(0xC0) + kept(0xAF);
    QTest::newRow("overlong three bytes")
        << QByteArray("\xE0\x80\xAF") << kept(0xE0) + kept(0x80) + kept(0xAF);
    QTest::newRow("encoded surrogate")
        << QByteArray("\xED\xB3\xA9") << kept(0xED) + kept(0xB3) + kept(0xA9);
    QTest::newRow("above U+10FFFF")
        << QByteArray("\xF4\x90\x80\x80") << kept(0xF4) + kept(0x90) + kept(0x80) + kept(0x80);
    QTest::newRow("lead byte F5") << QByteArray("\xF5") << kept(0xF5);
    QTest::newRow("line feed, CR, TAB are text")
        << QByteArray("a\nb\rc\td") << QStringLiteral("a\nb\rc\td");
}

void tst_Paths::bytesToText()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(pathFromNative(bytes), text);
    QByteArray back;
    // The conversion must also run backwards and give the same bytes, so no byte sequence is lost
    // on the way to text.
    QVERIFY(nativePath(text, back));
    QCOMPARE(back, bytes);
}

// Every name of one and two bytes (but NUL) comes back as the same bytes.
void tst_Paths::everyShortNameRoundTrips()
{
    QByteArray back;
    for (int a = 1; a < 256; ++a) {
        // b == -1 builds the one-byte name; NUL is skipped in both places, giving 255 * 256 =
        // 65280 names.
        for (int b = -1; b < 256; ++b) {
            if (b == 0)
                continue;
            QByteArray name(1, char(a));
            if (b > 0)
                name += char(b);
            QVERIFY2(nativePath(pathFromNative(name), back) && back == name, name.toHex().data());
        }
    }
}

void tst_Paths::randomNamesRoundTrip()
{
    // A fixed seed makes every run test the same names, so a failure can be reproduced from the
    // hex printed with it.
    QRandomGenerator random(20261213);
    QByteArray back;
    for (int round = 0; round < 20000; ++round) {
        QByteArray name(int(random.bounded(1, 12)), '\0');
        for (char &c : name) // mostly high bytes, so that sequences form and break
            c = char(random.bounded(2) ? random.bounded(0x80, 0x100) : random.bounded(1, 0x80));
        const QString text = pathFromNative(name);
        QVERIFY2(nativePath(text, back) && back == name, name.toHex().data());
        // The shown form must also read back to the same bytes under readBack's rule, not only the
        // text form.
        QCOMPARE(readBack(shownPath(text)), name);
    }
}

void tst_Paths::textsThatNameNoFile_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QString();
    QTest::newRow("NUL") << QStringLiteral("a") + QChar(0) + QStringLiteral("b");
    QTest::newRow("a lone high surrogate") << QStringLiteral("a") + QChar(0xD800);
    // U+DC7F lies just below the surrogates that stand for the bytes 0x80 to 0xFF, and U+DD00 just
    // above them, so neither maps to a byte.
    QTest::newRow("a low surrogate below the bytes") << QString(QChar(0xDC7F));
    QTest::newRow("a lone low surrogate above them") << QString(QChar(0xDD00));
}

void tst_Paths::textsThatNameNoFile()
{
    QFETCH(QString, text);
    QByteArray out;
    QVERIFY(!nativePath(text, out));
    // The one-argument overload reports the same failure as an empty array.
    QCOMPARE(nativePath(text), QByteArray());
}

void tst_Paths::escapes_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("shown");
    const QString bs = QStringLiteral("\\");
    QTest::newRow("ordinary") << QStringLiteral("/home/u/notes.txt")
                              << QStringLiteral("/home/u/notes.txt");
    QTest::newRow("UTF-8 and a pair")
        << QStringLiteral("/caf\u00E9/\U0001F4C1") << QStringLiteral("/caf\u00E9/\U0001F4C1");
    QTest::newRow("a byte that is not UTF-8")
        << pathFromNative("/lat\xE9.txt") << QStringLiteral("/lat\\xE9.txt");
    QTest::newRow("0xFF and a truncated sequence")
        << pathFromNative("/\xFF\xE2\x82") << QStringLiteral("/\\xFF\\xE2\\x82");
    QTest::newRow("line feed") << QStringLiteral("/a\nb") << QStringLiteral("/a\\nb");
    QTest::newRow("CR") << QStringLiteral("/a\rb") << QStringLiteral("/a\\rb");
    QTest::newRow("TAB") << QStringLiteral("/a\tb") << QStringLiteral("/a\\tb");
    QTest::newRow("backslash beside a line feed")
        << QStringLiteral("/a\\b\n") << QStringLiteral("/a\\\\b\\n");
    QTest::newRow("backslash alone stays") << QStringLiteral("/a\\b") << QStringLiteral("/a\\b");
    QTest::newRow("a backslash at the end stays")
        << QStringLiteral("/a\\") << QStringLiteral("/a\\");
    QTest::newRow("systemd's \\x2d stays") << QStringLiteral("/run/dev-by\\x2duuid.swap")
                                           << QStringLiteral("/run/dev-by\\x2duuid.swap");
    QTest::newRow("lower-case hex stays") << QStringLiteral("/a\\xe9") << QStringLiteral("/a\\xe9");
    QTest::newRow("a literal \\n is escaped")
        << QStringLiteral("/a") + bs + QStringLiteral("nb") << QStringLiteral("/a\\\\nb");
    QTest::newRow("a literal \\\\ is escaped")
        << QStringLiteral("/a\\\\b") << QStringLiteral("/a\\\\\\\\b");
    QTest::newRow("a literal \\xE9 is escaped")
        << QStringLiteral("/a\\xE9") << QStringLiteral("/a\\\\xE9");
    QTest::newRow("other control characters stay")
        << QStringLiteral("/a\x01\x7F") << QStringLiteral("/a\x01\x7F");
    QTest::newRow("a surrogate that stands for no byte")
        << QStringLiteral("/a") + QChar(0xD800) << QStringLiteral("/a\uFFFD");
}

void tst_Paths::escapes()
{
    QFETCH(QString, path);
    QFETCH(QString, shown);
    QCOMPARE(shownPath(path), shown);
    const QString got = shownPath(path);
    // No shown path may hold a line feed, CR or TAB, and a surrogate may appear only as half of
    // the pair for U+1F4C1.
    for (const QChar c : got) {
        QVERIFY(c != u'\n' && c != u'\r' && c != u'\t');
        QVERIFY(!c.isSurrogate() || path.contains(QStringLiteral("\U0001F4C1")));
    }
}

// The common case costs no copy.
void tst_Paths::ordinaryPathsAreTheSameText()
{
    const QString path = QString::fromLatin1("/home/u/some folder/notes (1).txt");
    // isSharedWith is true only when both strings use the same data, so nothing was escaped or
    // copied.
    QVERIFY(shownPath(path).isSharedWith(path));
    QVERIFY(cellPath(path).isSharedWith(path));
}

// Two different names are never shown alike.
void tst_Paths::shownPathsReadBackToOneName()
{
    const QString bs = QStringLiteral("\\");
    const QStringList pieces{bs,
                             QStringLiteral("n"),
                             QStringLiteral("x"),
                             QStringLiteral("E9"),
                             QStringLiteral("\n"),
                             QStringLiteral("\t"),
                             kept(0xE9),
                             QStringLiteral("r"),
                             QStringLiteral("a")};
    // Every sequence of up to four pieces.
    QList<QString> names{QString()};
    // Each pass extends every name already in the list by every piece, so the list grows tenfold
    // to 10000 entries, shorter sequences repeated among them.
    for (int length = 0; length < 4; ++length) {
        QList<QString> longer;
        for (const QString &name : names)
            for (const QString &piece : pieces)
                longer << name + piece;
        names += longer;
    }
    for (const QString &name : names) {
        QByteArray bytes;
        if (!nativePath(name, bytes))
            continue; // the empty name
        // Any two names that were shown alike would read back to the same bytes for at least one
        // of them, so this check catches both.
        QCOMPARE(readBack(shownPath(name)), bytes);
    }
}

void tst_Paths::cells_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("cell");
    QTest::newRow("ordinary") << QStringLiteral("/a/b.txt") << QStringLiteral("/a/b.txt");
    // A cell keeps line breaks, TABs and a literal backslash-n as they are while every character
    // is valid text.
    QTest::newRow("line breaks and TABs are kept")
        << QStringLiteral("/a\nb\rc\td\\n") << QStringLiteral("/a\nb\rc\td\\n");
    // Once a byte is not UTF-8, the whole cell takes the shown form, so the line feed becomes "\n"
    // as well.
    QTest::newRow("a byte that is not UTF-8: the shown form")
        << pathFromNative("/a\nlat\xE9") << QStringLiteral("/a\\nlat\\xE9");
}

void tst_Paths::cells()
{
    QFETCH(QString, path);
    QFETCH(QString, cell);
    QCOMPARE(cellPath(path), cell);
}

void tst_Paths::aFileWithAnyNameIsFoundAgain_data()
{
    test::addOddNameRows();
}

void tst_Paths::aFileWithAnyNameIsFoundAgain()
{
    QFETCH(QByteArray, name);
    QTemporaryDir dir;
    const QByteArray full = QFile::encodeName(dir.path()) + '/' + name;
    // The file is created with the raw name bytes through open, without going through QString, so
    // any byte except NUL and slash can appear in the name.
    const int fd = ::open(full.constData(), O_CREAT | O_WRONLY, 0644);
    QVERIFY(fd >= 0);
    ::close(fd);
    // Converts only the full path to text; the checks below must find the file again from that
    // text alone.
    const QString path = pathFromNative(full);
    // Deletes the oddly named file when the test ends, before QTemporaryDir removes its folder.
    const test::RemovedAtEnd removed(path);
    QVERIFY(FileExistsByDate(path));
    QCOMPARE(nativePath(path), full);
    // A name one character longer names no file, so the check above matched the exact name and not
    // a prefix.
    QVERIFY(!FileExistsByDate(path + QStringLiteral("x")));
}

// Runs without any application object, as these functions need no event loop.
QTEST_APPLESS_MAIN(tst_Paths)
#include "tst_paths.moc"
