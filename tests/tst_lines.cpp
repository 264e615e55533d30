// Line access: one line-break rule (LF; a CR just before it belongs to the break).
#include "engine/lineaccess.h"

#include <QtTest>

using namespace corvane;

// The helpers under test take a 1-based line number n and a count k.
class tst_Lines : public QObject
{
    Q_OBJECT
private slots:
    void lineCount_data();
    void lineCount();
    void runs_data();
    void runs();
};

void tst_Lines::lineCount_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("count");
    // An empty text has no lines. Every LF opens one more line, so "abc\r\n" counts 2.
    QTest::newRow("empty") << "" << qint64(0);
    QTest::newRow("abc") << "abc" << qint64(1);
    QTest::newRow("abc CR LF") << "abc\r\n" << qint64(2);
    QTest::newRow("a LF b") << "a\nb" << qint64(2);
    // A CR not followed by LF is not a break, so "a\rb" stays one line.
    QTest::newRow("lone CR stays") << "a\rb" << qint64(1);
    // Two breaks and nothing else make three empty lines.
    QTest::newRow("only breaks") << "\n\r\n" << qint64(3);
}

void tst_Lines::lineCount()
{
    QFETCH(QString, text);
    QFETCH(qint64, count);
    QCOMPARE(LineCount(text), count);
}

void tst_Lines::runs_data()
{
    QTest::addColumn<QString>("text");
    // what picks LineAt, LinesAbove or LinesBelow, n is the line number and k the count. LineAt
    // ignores k.
    QTest::addColumn<QString>("what"); // "at", "above", "below"
    QTest::addColumn<qint64>("n");
    QTest::addColumn<qint64>("k");
    QTest::addColumn<QString>("expected");
    const QString four = QStringLiteral("L1\r\nL2\r\nL3\r\nL4");
    QTest::newRow("above 3,2") << four << "above" << qint64(3) << qint64(2) << "L1\r\nL2\r\n";
    QTest::newRow("above a=0") << four << "above" << qint64(3) << qint64(0) << "";
    // A count of zero or below gives an empty text.
    QTest::newRow("above a<0") << four << "above" << qint64(3) << qint64(-1) << "";
    QTest::newRow("above from line 1")
        << four << "above" << qint64(4) << qint64(3) << "L1\r\nL2\r\nL3\r\n";
    // L4 has no break in the text, yet it is returned with CR LF like every other line.
    QTest::newRow("below 2,2 adds CR LF at end")
        << four << "below" << qint64(2) << qint64(2) << "L3\r\nL4\r\n";
    QTest::newRow("below b=0") << four << "below" << qint64(2) << qint64(0) << "";
    QTest::newRow("below to last")
        << four << "below" << qint64(1) << qint64(3) << "L2\r\nL3\r\nL4\r\n";
    QTest::newRow("at 4") << four << "at" << qint64(4) << qint64(0) << "L4";
    QTest::newRow("at 1") << four << "at" << qint64(1) << qint64(0) << "L1";
    // A line number past the last line gives an empty text.
    QTest::newRow("at outside") << four << "at" << qint64(5) << qint64(0) << "";
    // Lines split by LF alone still come back ending in CR LF.
    QTest::newRow("LF-only lines") << "a\nb\nc"
                                   << "below" << qint64(1) << qint64(2) << "b\r\nc\r\n";
    QTest::newRow("lone CR kept") << "a\rb\r\nc"
                                  << "at" << qint64(1) << qint64(0) << "a\rb";
    // "a\r\n" has an empty second line, which comes back as a bare CR LF.
    QTest::newRow("empty last line") << "a\r\n"
                                     << "below" << qint64(1) << qint64(1) << "\r\n";
    QTest::newRow("below past end clipped") << "a\nb"
                                            << "below" << qint64(1) << qint64(5) << "b\r\n";
}

void tst_Lines::runs()
{
    QFETCH(QString, text);
    QFETCH(QString, what);
    QFETCH(qint64, n);
    QFETCH(qint64, k);
    QFETCH(QString, expected);
    const QString got = what == QLatin1String("at")      ? LineAt(text, n)
                        : what == QLatin1String("above") ? LinesAbove(text, n, k)
                                                         : LinesBelow(text, n, k);
    QCOMPARE(got, expected);
}

// No application object is created, because these text helpers need none.
QTEST_APPLESS_MAIN(tst_Lines)
#include "tst_lines.moc"
