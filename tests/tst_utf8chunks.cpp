// Text written as UTF-8 in chunks: the bytes are those of the whole text, a chunk never splits a
// character, and a piece or padding longer than a chunk goes out as it comes.
#include "output/utf8chunks.h"

#include <QtTest>

using namespace corvane;

namespace {

// One character that takes 4 bytes in UTF-8 and two QChars in a QString.
const QString kFace = QString::fromUtf8("\xf0\x9f\x98\x80"); // a pair of surrogates

struct Written
{
    QList<QByteArray> chunks;
    QByteArray all() const { return chunks.join(); }
};

// Each sent chunk is stored as a copy; once failAt chunks are stored, the next send returns false
// and stores nothing, and the default of -1 never matches.
Utf8Chunks::Sink into(Written &written, int failAt = -1)
{
    return [&written, failAt](QByteArrayView bytes) {
        if (written.chunks.size() == failAt)
            return false;
        written.chunks.append(bytes.toByteArray());
        return true;
    };
}

} // namespace

class tst_Utf8Chunks : public QObject
{
    Q_OBJECT
private slots:
    void bytesOfTheWholeText_data();
    void bytesOfTheWholeText();
    void failedSinkEndsTheWriting();
};

void tst_Utf8Chunks::bytesOfTheWholeText_data()
{
    QTest::addColumn<QStringList>("pieces");
    QTest::addColumn<int>("padding");
    QTest::addColumn<int>("largestChunkChars");
    QTest::newRow("short pieces gather") << QStringList{"ab", "c"} << 0 << 3;
    QTest::newRow("a piece longer than a chunk") << QStringList{"ab", "cdefghijk", "l"} << 0 << 4;
    QTest::newRow("a pair at the cut stays whole") << QStringList{"abc" + kFace + "defg"} << 0 << 4;
    QTest::newRow("pairs one after the other")
        << QStringList{kFace + kFace + kFace + kFace + kFace} << 0 << 4;
    QTest::newRow("a lone surrogate at the cut")
        << QStringList{QStringLiteral("abc") + QChar(0xD83D) + QStringLiteral("xyz")} << 0 << 4;
    QTest::newRow("padding longer than a chunk") << QStringList{"ab"} << 11 << 4;
    QTest::newRow("nothing") << QStringList{} << 0 << 0;
}

void tst_Utf8Chunks::bytesOfTheWholeText()
{
    QFETCH(QStringList, pieces);
    QFETCH(int, padding);
    QFETCH(int, largestChunkChars);
    Written written;
    // The chunk size is 4; the largest chunk each row expects is counted in UTF-16 units, with 0
    // when nothing is written.
    Utf8Chunks out(4, into(written));
    for (const QString &piece : pieces)
        QVERIFY(out.append(piece));
    QVERIFY(out.fill(u' ', padding));
    QVERIFY(out.flush());

    const QString whole = pieces.join(QString()) + QString(padding, u' ');
    QCOMPARE(written.all(), whole.toUtf8());
    qsizetype largest = 0;
    for (const QByteArray &chunk : written.chunks) {
        QVERIFY(!chunk.isEmpty());
        const QString text = QString::fromUtf8(chunk);
        // A chunk that cut a UTF-8 sequence would not decode and re-encode to the same bytes, so
        // this check fails on any split character.
        QCOMPARE(text.toUtf8(), chunk); // each chunk is whole characters on its own
        largest = std::max(largest, text.size());
    }
    QCOMPARE(largest, qsizetype(largestChunkChars));
}

void tst_Utf8Chunks::failedSinkEndsTheWriting()
{
    Written written;
    // With failAt 1, the first chunk "abcd" is stored and the second send fails; after that, every
    // append and flush returns false and nothing more is written.
    Utf8Chunks out(4, into(written, 1));
    QVERIFY(!out.append(QStringLiteral("abcdefghijkl")));
    QVERIFY(!out.append(QStringLiteral("m")));
    QVERIFY(!out.flush());
    QCOMPARE(written.chunks, QList<QByteArray>{"abcd"});
}

QTEST_GUILESS_MAIN(tst_Utf8Chunks)
#include "tst_utf8chunks.moc"
