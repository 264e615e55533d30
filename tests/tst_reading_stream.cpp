// The streaming extraction of one file against the reference: the whole text read at once
// and asked with LineAt / LinesAbove / LinesBelow. Many small generated files, every
// encoding, read in pieces of every size.
#include "engine/fileextraction.h"
#include "engine/textreading.h"
#include "support/random_texts.h"

#include <QRandomGenerator>
#include <QtTest>

using namespace corvane;
using namespace corvane::test;

namespace {

QString describe(const FileExtraction &x)
{
    return QStringLiteral("hit=%1 count=%2 above=%3 below=%4 warn=%5%6%7 lines=[%8]")
        .arg(x.hit)
        .arg(x.lineCount)
        .arg(x.above)
        .arg(x.below)
        .arg(int(x.startPastEnd))
        .arg(int(x.aboveTooMany))
        .arg(int(x.belowPastEnd))
        .arg(x.lines.empty() ? QString() : QStringList(x.lines.begin(), x.lines.end()).join(u'|'));
}

} // namespace

class tst_ReadingStream : public QObject
{
    Q_OBJECT
private slots:
    void streamingEqualsReference_data();
    void streamingEqualsReference();
    void fileAndMemoryAgree_data();
    void fileAndMemoryAgree();
    void readsNoFurtherThanTheResultNeeds_data();
    void readsNoFurtherThanTheResultNeeds();
    void longTakenLinesEqualReference_data();
    void longTakenLinesEqualReference();
};

void tst_ReadingStream::streamingEqualsReference_data()
{
    QTest::addColumn<quint32>("seed");
    for (quint32 seed = 1; seed <= 8; ++seed)
        QTest::addRow("seed %u", seed) << seed;
}

void tst_ReadingStream::streamingEqualsReference()
{
    QFETCH(quint32, seed);
    QRandomGenerator rng(seed);
    int withLines = 0, warned = 0;
    for (int round = 0; round < 400; ++round) {
        const QString text = randomText(rng);
        const QByteArray bytes = encodeRandomly(text, int(rng.bounded(6)), rng);
        FileQuery q;
        q.byText = rng.bounded(3) != 0;
        q.find = randomNeedle(rng);
        q.line = 1 + rng.bounded(8);
        q.above = qint64(rng.bounded(6)) - 1;
        q.below = qint64(rng.bounded(6)) - 1;
        q.include = rng.bounded(2);
        if (rng.bounded(3) == 0) // let the lines above go early: they are read again
            q.retainLimit = rng.bounded(6);
        if (rng.bounded(3) == 0) // hold a few rows by line number: the window is read again
            q.holdLimit = rng.bounded(200);
        std::vector<qsizetype> pieces;
        for (int k = int(rng.bounded(4)); k > 0; --k)
            pieces.push_back(1 + rng.bounded(7));
        MemorySource source(bytes, pieces);
        const FileExtraction streamed = extractFile(source, q);
        const FileExtraction reference = extractFromText(decodeFileText(bytes), q);
        const QString context = QStringLiteral("round %1 bytes %2 find %3 line %4 A %5 B %6 inc %7")
                                    .arg(round)
                                    .arg(QString::fromLatin1(bytes.toHex(' ')))
                                    .arg(q.byText ? q.find : QString())
                                    .arg(q.line)
                                    .arg(q.above)
                                    .arg(q.below)
                                    .arg(q.include);
        QVERIFY2(describe(streamed) == describe(reference),
                 qPrintable(context + QStringLiteral("\n  streamed  ") + describe(streamed) +
                            QStringLiteral("\n  reference ") + describe(reference)));
        withLines += !streamed.lines.empty();
        warned += streamed.startPastEnd || streamed.belowPastEnd || streamed.aboveTooMany;
    }
    // The table must reach both kinds of outcome, or it proves little.
    QVERIFY2(withLines > 100 && warned > 20,
             qPrintable(QStringLiteral("%1 %2").arg(withLines).arg(warned)));
}

// Counts the bytes the reading takes.
class CountingSource : public MemorySource
{
public:
    using MemorySource::MemorySource;
    qsizetype read(char *into, qsizetype max) override
    {
        const qsizetype got = MemorySource::read(into, max);
        taken += got;
        return got;
    }
    qint64 taken = 0;
};

void tst_ReadingStream::readsNoFurtherThanTheResultNeeds_data()
{
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<QString>("find");
    QTest::addColumn<bool>("include");
    QTest::addColumn<bool>("whole");
    // Files without a mark whose end proves them not UTF-8. Where the lines taken are ASCII
    // and the hit is the same line read either way, that end cannot change the result.
    QTest::newRow("ASCII lines, UTF-8 so far")
        << QByteArray("one\r\nx Needle\r\nthree\r\n\xC3\xA4\r\n") << "needle" << true << false;
    QTest::newRow("ASCII lines, ASCII so far")
        << QByteArray("one\r\nx Needle\r\nthree\r\n") << "needle" << true << false;
    QTest::newRow("a taken line is not ASCII")
        << QByteArray("one\r\nx Needle \xC3\xA4\r\nthree\r\n") << "needle" << true << true;
    QTest::newRow("hit line not taken, not ASCII")
        << QByteArray("one\r\nx Needle \xC3\xA4\r\nthree\r\n") << "needle" << false << false;
    // Found through a long s, which Windows-1252 cannot hold: the end decides.
    QTest::newRow("hit by a long s")
        << QByteArray("one\r\nx ne\xC5\xBFt\r\nthree\r\n") << "nest" << false << true;
}

void tst_ReadingStream::readsNoFurtherThanTheResultNeeds()
{
    QFETCH(QByteArray, head);
    QFETCH(QString, find);
    QFETCH(bool, include);
    QFETCH(bool, whole);
    const QByteArray bytes = head + QByteArray(8 << 20, 'z') + "\r\n\xE4 not UTF-8\r\n";
    FileQuery q;
    q.find = find;
    q.above = 1;
    q.below = 1;
    q.include = include;
    CountingSource source(bytes);
    const FileExtraction x = extractFile(source, q);
    QCOMPARE(describe(x), describe(extractFromText(decodeFileText(bytes), q)));
    QCOMPARE(source.taken >= bytes.size(), whole);
    QVERIFY(whole || source.taken < (1 << 20));
}

void tst_ReadingStream::longTakenLinesEqualReference_data()
{
    QTest::addColumn<int>("encoding"); // as encodeRandomly() takes it
    QTest::addColumn<bool>("byText");
    QTest::addColumn<QString>("find");
    const char *names[] = {"UTF-8",     "UTF-8 with mark", "Windows-1252",
                           "UTF-16 LE", "UTF-16 BE",       "UTF-32 LE"};
    for (int how = 0; how < 6; ++how) {
        QTest::addRow("%s, found at its start", names[how]) << how << true << "start";
        QTest::addRow("%s, found at its end", names[how]) << how << true << "finish";
        QTest::addRow("%s, by line number", names[how]) << how << false << QString();
    }
}

// Hit lines and lines below of several MiB are taken in pieces as they are read, never held
// whole: every piece boundary (inside a multi-byte sequence, a surrogate pair, before the CR of
// a CR LF) must give the text the whole file gives.
void tst_ReadingStream::longTakenLinesEqualReference()
{
    QFETCH(int, encoding);
    QFETCH(bool, byText);
    QFETCH(QString, find);
    QString line = QStringLiteral("start ");
    const QString pattern = QString::fromUtf8("ab\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80"
                                              "c\rd");
    while (line.size() < (5 << 20))
        line += pattern;
    const QString text = QStringLiteral("above\r\n") + line + QStringLiteral("finish\r\n") + line +
                         QStringLiteral("\r\nlast");
    QRandomGenerator rng(7);
    const QByteArray bytes = encodeRandomly(text, encoding, rng);
    FileQuery q;
    q.byText = byText;
    q.find = find;
    q.line = 2;
    q.above = 1;
    q.below = 2;
    q.include = true;
    MemorySource source(bytes, {4093, 65521, 1}); // reads of odd sizes move the boundaries
    const FileExtraction streamed = extractFile(source, q);
    const FileExtraction reference = extractFromText(decodeFileText(bytes), q);
    QCOMPARE(streamed.hit, reference.hit);
    QCOMPARE(streamed.lines.size(), reference.lines.size());
    for (size_t i = 0; i < streamed.lines.size(); ++i)
        QVERIFY2(streamed.lines[i] == reference.lines[i], qPrintable(QString::number(i)));
}

void tst_ReadingStream::fileAndMemoryAgree_data()
{
    QTest::addColumn<bool>("wide");
    QTest::newRow("bytes") << false;
    QTest::newRow("UTF-16, decoded") << true;
}

void tst_ReadingStream::fileAndMemoryAgree()
{
    QFETCH(bool, wide);
    // Larger than one read: lines cross the reads of the file.
    QString text;
    for (int i = 1; i <= 300000; ++i)
        text += QString::number(i) +
                (i == 250000 ? QStringLiteral(" Needle\r\n") : QStringLiteral(" hay\r\n"));
    const QByteArray bytes =
        wide ? QByteArray("\xFF\xFE") +
                   QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2)
             : text.toLatin1();
    text.clear();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.txt"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
    file.close();
    FileQuery q;
    q.find = QStringLiteral("needle");
    q.above = 2;
    q.below = 1;
    q.include = true;
    FileSource source(path);
    const FileExtraction x = extractFile(source, q);
    QCOMPARE(x.hit, qint64(250000));
    QCOMPARE(x.lines,
             (std::vector<QString>{"249998 hay", "249999 hay", "250000 Needle", "250001 hay"}));
    // A above the limit of what is held: the lines above are read a second time.
    q.above = 200000;
    q.retainLimit = 1000;
    FileSource twice(path);
    const FileExtraction z = extractFile(twice, q);
    QCOMPARE(z.lines.size(), size_t(200002));
    QCOMPARE(z.lines.front(), QStringLiteral("50000 hay"));
    QCOMPARE(describe(z), describe(extractFromText(decodeFileText(bytes), q)));
    q.above = 2;
    q.byText = false;
    q.line = 299999;
    q.below = 5;
    FileSource again(path);
    const FileExtraction y = extractFile(again, q);
    QVERIFY(y.belowPastEnd);
    QCOMPARE(y.lineCount, qint64(300001));
    QCOMPARE(describe(y), describe(extractFromText(decodeFileText(bytes), q)));
    // More lines below than are held while it is unknown whether they exist: they are counted,
    // then read again, and the rows are the same.
    q.line = 100;
    q.above = 3;
    q.below = 250000;
    q.holdLimit = 4096;
    FileSource held(path);
    const FileExtraction w = extractFile(held, q);
    QCOMPARE(w.lines.size(), size_t(3 + 1 + 250000));
    QCOMPARE(w.lines.front(), QStringLiteral("97 hay"));
    QCOMPARE(w.lines.back(), QStringLiteral("250100 hay"));
    QCOMPARE(describe(w), describe(extractFromText(decodeFileText(bytes), q)));
    q.below = 300000;
    FileSource past(path);
    const FileExtraction v = extractFile(past, q);
    QVERIFY(v.belowPastEnd);
    QCOMPARE(v.lineCount, qint64(300001));
    QCOMPARE(describe(v), describe(extractFromText(decodeFileText(bytes), q)));
    // By text, more lines below than are held: counted, then read again into rows made once.
    q.byText = true;
    q.above = 1;
    q.below = 100000;
    FileSource counted(path);
    const FileExtraction u = extractFile(counted, q);
    QCOMPARE(u.below, qint64(50001));
    QCOMPARE(u.lines.size(), size_t(1 + 1 + 50001));
    QCOMPARE(u.lines.capacity(), u.lines.size() + 1);
    QCOMPARE(describe(u), describe(extractFromText(decodeFileText(bytes), q)));
}

QTEST_APPLESS_MAIN(tst_ReadingStream)
#include "tst_reading_stream.moc"
