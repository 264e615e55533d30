// The extraction of one file for the table layout: every find text's own first hit and the
// lines around it in one reading, labels at the start of a line, the value after the label;
// held against the whole-text answers, read whole and in pieces of every size.
#include "engine/bytesource.h"
#include "engine/perfileextraction.h"
#include "engine/textreading.h"
#include "support/random_texts.h"

#include <QtTest>

using namespace corvane;
using namespace corvane::test;

namespace {

// "hit:above|...:line:below|..." per group, groups joined by " / ".
QString describe(const FileExtraction &x)
{
    // Builds x.hit, then for each group its hit line, the above lines, the line and the below
    // lines, each list joined with "|". A group without a hit therefore reads "0:::".
    QStringList groups;
    auto join = [](const std::vector<QString> &lines) {
        return QStringList(lines.begin(), lines.end()).join(u'|');
    };
    // The multi-argument arg fills %2 to %4 in one pass. A "%1" inside a file's line cannot then
    // be replaced by a later argument.
    for (const TextHit &g : x.groups)
        groups
            << QStringLiteral("%1:%2:%3:%4").arg(g.hit).arg(join(g.above), g.line, join(g.below));
    return QStringLiteral("hit=%1 ").arg(x.hit) + groups.join(QStringLiteral(" / "));
}

// byText is left at its default; byLineNumber sets it to false for the line-number case.
FileQuery byTexts(const QStringList &finds, qint64 above, qint64 below, bool lineStart)
{
    FileQuery q;
    q.perFile = true;
    q.finds.assign(finds.begin(), finds.end());
    q.above = above;
    q.below = below;
    q.lineStart = lineStart;
    return q;
}

const char kInvoice[] = "Invoice: 17\n"
                        "Date: 2026-03-01\n"
                        "Subtotal: 10.00\n"
                        "VAT: 2.00\n"
                        "  Total:   12.50 EUR \n"
                        "end";

} // namespace

class tst_PerFileExtraction : public QObject
{
    Q_OBJECT
private slots:
    void findsEachTextsOwnHit_data();
    void findsEachTextsOwnHit();
    void byLineNumber_data();
    void byLineNumber();
    void streamingEqualsWholeText_data();
    void streamingEqualsWholeText();
    void longLinesAndLinesLetGo();
    void readsEachFileOnce();
    void valueAfterTheLabel_data();
    void valueAfterTheLabel();
    void beginsLine_data();
    void beginsLine();
};

void tst_PerFileExtraction::findsEachTextsOwnHit_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("finds");
    QTest::addColumn<int>("above");
    QTest::addColumn<int>("below");
    QTest::addColumn<bool>("lineStart");
    QTest::addColumn<QString>("expected");
    const QByteArray invoice(kInvoice);
    QTest::newRow("one text, lines around")
        << invoice << QStringList{"vat:"} << 2 << 1 << false
        << "hit=4 4:Date: 2026-03-01|Subtotal: 10.00:VAT: 2.00:  Total:   12.50 EUR ";
    QTest::newRow("total: finds the subtotal first")
        << invoice << QStringList{"Total:"} << 0 << 0 << false << "hit=3 3::Subtotal: 10.00:";
    QTest::newRow("at the start of the line, after blanks")
        << invoice << QStringList{"Total:"} << 0 << 0 << true << "hit=5 5::  Total:   12.50 EUR :";
    // The groups follow the order of the find texts, not the order in the file. x.hit is 5, the
    // first group's line, although Date: comes earlier.
    QTest::newRow("two texts, in the order given")
        << invoice << QStringList{"Total:", "Date:"} << 1 << 1 << true
        << "hit=5 5:VAT: 2.00:  Total:   12.50 EUR :end / 2:Invoice: 17:Date: 2026-03-01:Subtotal: "
           "10.00";
    QTest::newRow("one hits, one does not")
        << invoice << QStringList{"Customer:", "VAT:"} << 0 << 1 << false
        << "hit=4 0::: / 4::VAT: 2.00:  Total:   12.50 EUR ";
    // The hits for Date: and VAT: lie among the lines already kept below Invoice:, yet each group
    // gets its own above and below lines.
    QTest::newRow("the second hit among the lines below the first")
        << invoice << QStringList{"Invoice:", "Date:", "VAT:"} << 1 << 3 << false
        << "hit=1 1::Invoice: 17:Date: 2026-03-01|Subtotal: 10.00|VAT: 2.00 / "
           "2:Invoice: 17:Date: 2026-03-01:Subtotal: 10.00|VAT: 2.00|  Total:   12.50 EUR  / "
           "4:Subtotal: 10.00:VAT: 2.00:  Total:   12.50 EUR |end";
    QTest::newRow("two texts on one line")
        << QByteArray("a\nx total y date\nb") << QStringList{"date", "total"} << 1 << 1 << false
        << "hit=2 2:a:x total y date:b / 2:a:x total y date:b";
    // Three lines above are asked for but none exist, so the list is empty rather than padded.
    QTest::newRow("hit on the first line, lines above missing")
        << QByteArray("needle\nb\nc") << QStringList{"needle"} << 3 << 1 << false
        << "hit=1 1::needle:b";
    QTest::newRow("hit on the last line, lines below missing")
        << QByteArray("a\nb\nneedle") << QStringList{"needle"} << 1 << 4 << false
        << "hit=3 3:b:needle:";
    // CR LF counts as one break. describe cannot tell one empty line from none, so this row only
    // fixes that nothing else follows the hit.
    QTest::newRow("a text that ends in a break has an empty last line")
        << QByteArray("a\r\nneedle\r\n") << QStringList{"needle"} << 0 << 2 << false
        << "hit=2 2::needle:";
    QTest::newRow("no hit") << QByteArray("a\nb\n") << QStringList{"needle"} << 1 << 1 << false
                            << "hit=0 0:::";
    // An empty file still yields one group per find text, all without a hit.
    QTest::newRow("empty file") << QByteArray() << QStringList{"a", "b"} << 1 << 1 << false
                                << "hit=0 0::: / 0:::";
    // A lone CR inside the line does not end it; only the final CR LF does. The hit line therefore
    // keeps its TAB, quotes and CR.
    QTest::newRow("a cell holding a TAB, a quote and a CR")
        << QByteArray("k: \"a\tb\rc\"\r\n") << QStringList{"k:"} << 0 << 0 << true
        << "hit=1 1::k: \"a\tb\rc\":";
    QTest::newRow("not UTF-8: read as Windows-1252")
        << QByteArray("a\xE4\nneedle \xE9\n") << QStringList{"needle"} << 1 << 0 << false
        << QStringLiteral("hit=2 2:a\u00E4:needle \u00E9:");
    // The find text differs in case from the file, outside ASCII too. The reported line keeps the
    // file's own spelling.
    QTest::newRow("a text outside ASCII, decoded")
        << QByteArray("Stra\xC3\x9F"
                      "e: 1\nGr\xC3\xB6\xC3\x9F"
                      "e: 2\n")
        << QStringList{QStringLiteral("gr\u00D6\u00DFe:")} << 0 << 0 << true
        << QStringLiteral("hit=2 2::Gr\u00F6\u00DFe: 2:");
}

void tst_PerFileExtraction::findsEachTextsOwnHit()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, finds);
    QFETCH(int, above);
    QFETCH(int, below);
    QFETCH(bool, lineStart);
    QFETCH(QString, expected);
    const FileQuery q = byTexts(finds, above, below, lineStart);
    // The same bytes are handed out whole, in pieces of 1, then in pieces of 3 and 5. The answer
    // must not depend on where the reads cut.
    for (const std::vector<qsizetype> &pieces :
         {std::vector<qsizetype>{}, std::vector<qsizetype>{1}, std::vector<qsizetype>{3, 5}}) {
        MemorySource source(bytes, pieces);
        QCOMPARE(describe(extractFile(source, q)), expected);
    }
    // The reference decodes the whole text first and then searches it.
    QCOMPARE(describe(extractPerFileFromText(decodeFileText(bytes), q)), expected);
}

void tst_PerFileExtraction::byLineNumber_data()
{
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("above");
    QTest::addColumn<int>("below");
    QTest::addColumn<QString>("expected");
    // The file has the lines l1 .. l4; the table shows what exists and warns about nothing.
    QTest::newRow("inside") << 2 << 1 << 1 << "hit=2 2:l1:l2:l3";
    QTest::newRow("above the first line") << 2 << 3 << 0 << "hit=2 2:l1:l2:";
    QTest::newRow("below the last line") << 4 << 0 << 3 << "hit=4 4::l4:";
    QTest::newRow("past the end: no hit") << 5 << 1 << 1 << "hit=0 0:::";
    QTest::newRow("line 0: no hit") << 0 << 1 << 1 << "hit=0 0:::";
}

void tst_PerFileExtraction::byLineNumber()
{
    QFETCH(int, line);
    QFETCH(int, above);
    QFETCH(int, below);
    QFETCH(QString, expected);
    FileQuery q;
    q.perFile = true;
    q.byText = false;
    q.line = line;
    q.above = above;
    q.below = below;
    // LF and CR LF are mixed and the last line has no break. The reads come in pieces of 2, so
    // breaks are cut too.
    const QByteArray bytes("l1\nl2\r\nl3\nl4");
    MemorySource source(bytes, {2});
    QCOMPARE(describe(extractFile(source, q)), expected);
    QCOMPARE(describe(extractPerFileFromText(decodeFileText(bytes), q)), expected);
}

void tst_PerFileExtraction::streamingEqualsWholeText_data()
{
    // Fixed seeds make a failing round repeatable.
    QTest::addColumn<quint32>("seed");
    for (quint32 seed = 1; seed <= 6; ++seed)
        QTest::addRow("seed %u", seed) << seed;
}

void tst_PerFileExtraction::streamingEqualsWholeText()
{
    QFETCH(quint32, seed);
    QRandomGenerator rng(seed);
    int hits = 0;
    for (int round = 0; round < 400; ++round) {
        // The random text is encoded in one of six ways chosen by the generator.
        const QByteArray bytes = encodeRandomly(randomText(rng), int(rng.bounded(6)), rng);
        FileQuery q;
        q.perFile = true;
        // Three rounds in four search by text; the rest use q.line.
        q.byText = rng.bounded(4) != 0;
        for (int k = 1 + int(rng.bounded(3)); k > 0; --k) {
            const QString needle = randomNeedle(rng);
            // A needle drawn twice is added only once.
            if (std::find(q.finds.begin(), q.finds.end(), needle) == q.finds.end())
                q.finds.push_back(needle);
        }
        q.line = rng.bounded(8);
        // Above and below each range from -1 to 3.
        q.above = qint64(rng.bounded(5)) - 1;
        q.below = qint64(rng.bounded(5)) - 1;
        q.lineStart = rng.bounded(2);
        if (rng.bounded(3) == 0) // let lines go early: they are read again
            q.retainLimit = rng.bounded(6);
        std::vector<qsizetype> pieces;
        for (int k = int(rng.bounded(4)); k > 0; --k)
            pieces.push_back(1 + rng.bounded(7));
        MemorySource source(bytes, pieces);
        const QString streamed = describe(extractFile(source, q));
        const QString reference = describe(extractPerFileFromText(decodeFileText(bytes), q));
        // On a mismatch, the message prints the bytes in hex together with the query, enough to
        // rebuild the round.
        QVERIFY2(streamed == reference,
                 qPrintable(QStringLiteral("round %1 bytes %2 finds %3 A %4 B %5 start %6\n  "
                                           "streamed  %7\n  reference %8")
                                .arg(round)
                                .arg(QString::fromLatin1(bytes.toHex(' ')))
                                .arg(QStringList(q.finds.begin(), q.finds.end()).join(u','))
                                .arg(q.above)
                                .arg(q.below)
                                .arg(q.lineStart)
                                .arg(streamed, reference)));
        // Counts the rounds in which at least one text or the line hit.
        hits += !streamed.startsWith(QLatin1String("hit=0"));
    }
    // More than 100 of the 400 rounds must hit. Otherwise the comparison would mostly be between
    // two empty results.
    QVERIFY2(hits > 100, qPrintable(QString::number(hits)));
}

void tst_PerFileExtraction::longLinesAndLinesLetGo()
{
    // A line longer than what is held while searching, with the hit in its far part, and a
    // second text far below whose lines above were let go: both are read again.
    QByteArray bytes = "head\n" + QByteArray(100000, 'x') + " Total: 5\nmid\n";
    // 2000 filler lines push Date: far below. With above 2, its lines above are filler 1998 and
    // filler 1999.
    for (int i = 0; i < 2000; ++i)
        bytes += "filler " + QByteArray::number(i) + "\n";
    bytes += "  Date: today\nlast";
    // With lineStart, the Total: in the long line follows x's and does not begin it. Only the
    // Date: group is checked by its text, while the whole result is checked against the reference.
    for (bool lineStart : {false, true}) {
        FileQuery q = byTexts({"total:", "date:"}, 2, 1, lineStart);
        q.retainLimit = 1000;
        // Reads come in pieces of 4096 bytes.
        MemorySource source(bytes, {4096});
        const QString streamed = describe(extractFile(source, q));
        QCOMPARE(streamed, describe(extractPerFileFromText(decodeFileText(bytes), q)));
        QVERIFY(streamed.contains(QLatin1String("filler 1998|filler 1999:  Date: today:last")));
    }
}

void tst_PerFileExtraction::readsEachFileOnce()
{
    // Three texts, hits spread over the file: one reading, which stops once all are had.
    class Counting : public MemorySource
    {
    public:
        using MemorySource::MemorySource;
        // Adds up the bytes handed out, to show how far into the file the extraction read.
        qsizetype read(char *into, qsizetype max) override
        {
            const qsizetype got = MemorySource::read(into, max);
            taken += got;
            return got;
        }
        void rewind() override
        {
            ++rewinds;
            MemorySource::rewind();
        }
        qint64 taken = 0;
        int rewinds = 0;
    };
    QByteArray bytes;
    // 100,000 lines of about 4 bytes each, roughly 400,000 bytes. The last hit, gamma, is at index
    // 20000, about 80,000 bytes in.
    for (int i = 0; i < 100000; ++i)
        bytes += (i == 10      ? "alpha"
                  : i == 5000  ? "beta"
                  : i == 20000 ? "gamma"
                               : "hay") +
                 QByteArray("\n");
    Counting source(bytes);
    // gamma is listed first but lies last. The order of the find texts must not cost a second
    // pass.
    const FileExtraction x = extractFile(source, byTexts({"gamma", "alpha", "beta"}, 1, 1, false));
    QCOMPARE(describe(x),
             describe(extractPerFileFromText(decodeFileText(bytes),
                                             byTexts({"gamma", "alpha", "beta"}, 1, 1, false))));
    QCOMPARE(source.rewinds, 0);
    // Reading stops after gamma, well before half the file, about 200,000 bytes.
    QVERIFY(source.taken < bytes.size() / 2);
}

void tst_PerFileExtraction::valueAfterTheLabel_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("find");
    QTest::addColumn<QString>("value");
    // Blanks and the TAB around the value are trimmed.
    QTest::newRow("blanks around") << "Total:   12.50 EUR \t"
                                   << "Total:"
                                   << "12.50 EUR";
    QTest::newRow("letter case ignored") << "TOTAL: 3"
                                         << "total:"
                                         << "3";
    // Only the first "a:" counts; the rest of the line, "b: c", is the value.
    QTest::newRow("first occurrence") << "a: b: c"
                                      << "a:"
                                      << "b: c";
    QTest::newRow("nothing after") << "Total:"
                                   << "Total:"
                                   << "";
    // The label may sit inside the line, after other words, and case is ignored.
    QTest::newRow("label inside the line") << "  Net Total: 9"
                                           << "total:"
                                           << "9";
    // A line without the label gives an empty value.
    QTest::newRow("not there") << "Sum 9"
                               << "total:"
                               << "";
}

void tst_PerFileExtraction::valueAfterTheLabel()
{
    QFETCH(QString, line);
    QFETCH(QString, find);
    QFETCH(QString, value);
    QCOMPARE(valueAfter(line, find), value);
}

void tst_PerFileExtraction::beginsLine_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("find");
    QTest::addColumn<bool>("begins");
    QTest::newRow("at once") << "Total: 1"
                             << "total:" << true;
    QTest::newRow("after spaces and tabs") << " \t Total: 1"
                                           << "Total:" << true;
    QTest::newRow("inside a word") << "Subtotal: 1"
                                   << "total:" << false;
    QTest::newRow("after other text") << "x Total: 1"
                                      << "Total:" << false;
    // A find text that begins with a blank matches the leading blanks of the line.
    QTest::newRow("a text that starts with a blank") << "   Total"
                                                     << " total" << true;
    // An empty line never begins with a text.
    QTest::newRow("empty line") << ""
                                << "a" << false;
}

void tst_PerFileExtraction::beginsLine()
{
    QFETCH(QString, line);
    QFETCH(QString, find);
    QFETCH(bool, begins);
    QCOMPARE(corvane::beginsLine(line, find), begins);
}

// The cases call the functions directly, so no application object is made.
QTEST_APPLESS_MAIN(tst_PerFileExtraction)
#include "tst_perfile_extraction.moc"
