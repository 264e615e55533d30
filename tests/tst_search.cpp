// The search for the first line holding a text, letter case ignored, against the plain
// reference: each line of the decoded text asked with QString::contains(Qt::CaseInsensitive).
// The table holds the inputs that defeat a search by rare bytes: runs of the needle's own
// bytes, periodic needles, ruled reports, breaks inside the needle, lines longer than what the
// reading holds, and the two letters outside ASCII that fold to ASCII.
#include "engine/asciisearch.h"
#include "engine/fileextraction.h"
#include "engine/simd.h"
#include "engine/textreading.h"
#include "engine/widesearch.h"

#include <QRandomGenerator>
#include <QtTest>

using namespace corvane;

namespace {

// Repeats piece n times with QByteArray::repeated; an n of 0 gives an empty array.
QByteArray times(const QByteArray &piece, int n)
{
    return piece.repeated(n);
}

// The first line (1-based) whose decoded text holds the needle, or 0: the reference.
qint64 referenceHit(const QByteArray &bytes, const QString &needle)
{
    // Splitting at every LF leaves an empty last line after a final LF ("a\nb\n" gives "a", "b",
    // ""), and no line can hold a LF, so a needle holding one never matches.
    const QStringList lines = decodeFileText(bytes).split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        // One CR is dropped only from lines that a LF follows, so "x\r\n" reads as "x" while a
        // last line "x\r" with no LF after it keeps its CR.
        if (i + 1 < lines.size() && line.endsWith(u'\r'))
            line.chop(1);
        if (line.contains(needle, Qt::CaseInsensitive))
            return i + 1;
    }
    // Zero stands for no matching line; line numbers start at 1.
    return 0;
}

// The same text as UTF-16 with its mark, in either byte order.
QByteArray asUtf16(const QByteArray &bytes, bool littleEndian)
{
    const QString text = decodeFileText(bytes);
    // The byte order mark goes first: FF FE for little-endian, FE FF for big-endian.
    QByteArray out = littleEndian ? QByteArray("\xFF\xFE") : QByteArray("\xFE\xFF");
    // Each QChar becomes two bytes in the chosen order, so a surrogate pair stays two separate
    // units.
    for (QChar c : text) {
        const char lo = char(c.unicode() & 0xFF);
        const char hi = char(c.unicode() >> 8);
        out += littleEndian ? lo : hi;
        out += littleEndian ? hi : lo;
    }
    return out;
}

// Runs `check` with the widest vector steps the processor has, then with the narrower ones.
template <class Check> void withEachVectorWidth(Check check)
{
    // avx2Enabled() returns a reference that this function sets for each pass, so the processor's
    // own answer is saved first and put back after every pass.
    const bool processorHas = avx2Enabled();
    for (bool wide : {true, false}) {
        // Without the wide steps on this processor, only the narrow pass runs.
        if (wide && !processorHas)
            continue;
        avx2Enabled() = wide;
        check();
        // The flag is restored before the failure check, so a failed pass still leaves it as the
        // processor reported it.
        avx2Enabled() = processorHas;
        // A failing QCOMPARE only leaves the lambda, so the test's failure state is checked here
        // to skip the remaining pass.
        if (QTest::currentTestFailed())
            return;
    }
}

qsizetype naiveFind(const QByteArray &hay, const QByteArray &needle)
{
    // QByteArray::toLower folds only ASCII letters, so this reference folds nothing outside ASCII;
    // it gives -1 when the needle is absent.
    return hay.toLower().indexOf(needle.toLower());
}

} // namespace

class tst_Search : public QObject
{
    Q_OBJECT
private slots:
    void firstLineAgreesWithReference_data();
    void firstLineAgreesWithReference();
    void asciiFinderAgreesWithPlainSearch_data();
    void asciiFinderAgreesWithPlainSearch();
    void wideFinderFoldsEveryUnitAsQtDoes();
    void wideFinderAgreesWithQt_data();
    void wideFinderAgreesWithQt();
    void lineFeedsCounted();
};

void tst_Search::firstLineAgreesWithReference_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("needle");
    QTest::addColumn<qsizetype>("retainLimit");
    // 64 << 20 is 67,108,864 bytes, more than any input here, so these rows hold every line whole;
    // the last three rows use 1000 or 512 instead.
    const qsizetype all = qsizetype(64) << 20;
    const QByteArray q4k = times("q", 4000);
    // Lines of q4k hold exactly 4000 q's, so the needle fits only where a 'j' follows such a run.
    const QString qj = QString(4000, u'q') + u'j';
    const QByteArray dashes = times("-", 100) + "\r\n";
    const QString ruled = QString(80, u'-') + QStringLiteral(" Total");

    QTest::newRow("run of the rare byte, no hit") << times("q", 300000) << qj << all;
    QTest::newRow("run of the rare byte, hit at the end") << times("q", 300000) + "J" << qj << all;
    // The needle fits nowhere in the 40 full lines; the 41st line ends in "j", so the expected hit
    // is 41.
    QTest::newRow("run across lines") << times(q4k + "\n", 40) + q4k + "j" << qj << all;
    QTest::newRow("run, letter case mixed") << times("qQ", 150000) + "j\n"
                                            << QStringLiteral("qQ").repeated(500) + u'J' << all;
    QTest::newRow("ruled report, hit on the last line")
        << times(dashes, 3000) + times("-", 80) + " TOTAL 12\r\n"
        << ruled << all;
    QTest::newRow("ruled report, no hit") << times(dashes, 3000) << ruled << all;
    QTest::newRow("ruled report, hit line is shorter than the rule")
        << times(dashes, 50) + times("-", 79) + " Total\n" + times("-", 81) + " total" << ruled
        << all;
    // The needle's "abab" start matches at every even offset, and only the final "abc" completes
    // it.
    QTest::newRow("periodic needle") << times("ab", 100000) + "abc\n"
                                     << QStringLiteral("ababababc") << all;
    // Each line holds 8 letters, fewer than the needle's 11, so no line can match.
    QTest::newRow("periodic needle, no hit")
        << times("abababab\n", 5000) << QStringLiteral("abababababa") << all;
    QTest::newRow("one letter needle in a run")
        << times("aaaa\n", 1000) << QStringLiteral("A") << all;
    QTest::newRow("needle longer than every line")
        << times("aaa\n", 1000) + "aaaa" << QStringLiteral("aaaa") << all;
    QTest::newRow("needle ends in CR: only a CR inside a line matches")
        << times("x\r\n", 2000) + "x\ry\n"
        << QStringLiteral("x\r") << all;
    QTest::newRow("needle of CRs against lines of CRs")
        << times(times("\r", 60) + "\n", 500) + times("\r", 61) + "\n"
        << QString(60, u'\r') << all;
    // Every line is empty and no line can hold a LF, so the expected result is 0.
    QTest::newRow("needle holding a line feed matches no line")
        << times("\n", 100000) << QString(50, u'\n') << all;
    QTest::newRow("needle holding CR LF matches no line")
        << times("a\r\nb\n", 1000) << QStringLiteral("a\r\nb") << all;
    QTest::newRow("long s and Kelvin sign among dense candidates")
        << times("sssk\n", 2000) + "ss\xC5\xBF"
                                   "\xE2\x84\xAA\n"
        << QStringLiteral("SSSK") << all;
    QTest::newRow("long s and Kelvin sign only")
        << times("sss\n", 2000) + "s\xC5\xBF\xC5\xBF\xE2\x84\xAA\n"
        << QStringLiteral("SSSK") << all;
    // The expected line comes from the reference over the same decode, whatever that decode makes
    // of the 0xFF bytes.
    QTest::newRow("Windows-1252 bytes in the run")
        << times("\xFFq", 100000) + "\n\xFFqj" << QStringLiteral("qj") << all;
    // The retain limit of 1000 is below the needle's 2001 characters.
    QTest::newRow("line longer than what is held, hit across the parts")
        << times("q", 300000) + "j" << QString(2000, u'q') + u'j' << qsizetype(1000);
    QTest::newRow("line longer than what is held, no hit")
        << times("q", 300000) + "\nq" << QString(2000, u'q') + u'j' << qsizetype(1000);
    QTest::newRow("long lines held in parts, hit in a later line")
        << times(times("-", 5000) + "\n", 20) + times("-", 80) + " total" << ruled
        << qsizetype(512);
}

void tst_Search::firstLineAgreesWithReference()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, needle);
    QFETCH(qsizetype, retainLimit);
    FileQuery q;
    q.find = needle;
    q.include = true;
    q.retainLimit = retainLimit;
    // The UTF-16 forms decode to the same text as the bytes, so one reference value serves every
    // form, piece layout and vector width.
    const qint64 expected = referenceHit(bytes, needle);
    withEachVectorWidth([&] {
        // As the bytes stand, and decoded from UTF-16, where the search runs on decoded units.
        const QByteArray forms[] = {bytes, asUtf16(bytes, true), asUtf16(bytes, false)};
        for (const QByteArray &form : forms)
            for (const std::vector<qsizetype> &pieces : {std::vector<qsizetype>{}, {4093, 1}}) {
                MemorySource source(form, pieces);
                const FileExtraction x = extractFile(source, q);
                QCOMPARE(x.hit, expected);
                // A hit must report exactly one line, and that line must still hold the needle,
                // even in the rows where the line is longer than the retain limit.
                if (expected > 0) {
                    QCOMPARE(x.lines.size(), size_t(1));
                    QVERIFY(x.lines.front().contains(needle, Qt::CaseInsensitive));
                }
            }
    });
}

void tst_Search::asciiFinderAgreesWithPlainSearch_data()
{
    QTest::addColumn<QByteArray>("alphabet");
    QTest::newRow("two letters, both cases") << QByteArray("abAB");
    QTest::newRow("one letter and a break") << QByteArray("aA\n");
    QTest::newRow("letters and signs") << QByteArray("ab-_ ");
}

void tst_Search::asciiFinderAgreesWithPlainSearch()
{
    QFETCH(QByteArray, alphabet);
    withEachVectorWidth([&] {
        // The generator is seeded inside the lambda, so both vector widths run the same 3000
        // rounds.
        QRandomGenerator rng(7);
        auto draw = [&](int n) {
            QByteArray out;
            for (int i = 0; i < n; ++i)
                out += alphabet[rng.bounded(int(alphabet.size()))];
            return out;
        };
        for (int round = 0; round < 3000; ++round) {
            // Every third round draws a needle of 1 to 40 bytes; the others draw 1 to 6.
            const QByteArray needle = draw(1 + int(rng.bounded(round % 3 == 0 ? 40 : 6)));
            // Haystacks built from the needle itself keep candidates dense.
            QByteArray hay;
            // k starts between 0 and 11 and counts down to 0, so 1 to 12 pieces are joined.
            for (int k = int(rng.bounded(12)); k >= 0; --k)
                hay += rng.bounded(2) ? needle.left(int(rng.bounded(int(needle.size()) + 1)))
                                      : draw(int(rng.bounded(30)));
            hay = hay.repeated(1 + int(rng.bounded(40)));
            const AsciiFinder finder(needle);
            // Both searches report byte offsets, and both give -1 when there is no match.
            QCOMPARE(finder.find(hay.constData(), hay.size()), naiveFind(hay, needle));
        }
    });
}

void tst_Search::wideFinderFoldsEveryUnitAsQtDoes()
{
    // Each ASCII unit from 1 to 127 is tried as a one-byte needle against all 65,536 UTF-16 units,
    // lone surrogates included: 8,323,072 checks.
    for (int c = 1; c < 0x80; ++c) {
        const WideAsciiFinder finder(QByteArray(1, char(c)));
        const QString needle = QChar(char16_t(c));
        for (int u = 0; u <= 0xFFFF; ++u) {
            const char16_t unit = char16_t(u);
            const bool qt = QStringView(&unit, 1).contains(needle, Qt::CaseInsensitive);
            const bool ours = finder.find(&unit, 1).outcome == WideAsciiFinder::Outcome::Found;
            // The first unit that Qt and the finder judge differently fails the test, with both
            // values shown as four-digit hex.
            if (qt != ours)
                QFAIL(qPrintable(QStringLiteral("U+%1 against U+%2")
                                     .arg(u, 4, 16, QLatin1Char('0'))
                                     .arg(c, 4, 16, QLatin1Char('0'))));
        }
    }
}

void tst_Search::wideFinderAgreesWithQt_data()
{
    QTest::addColumn<QString>("alphabet");
    QTest::newRow("two letters, both cases") << QStringLiteral("abAB");
    QTest::newRow("s and k with their other forms") << QStringLiteral("sSkK\u017F\u212A");
    QTest::newRow("letters, a break and surrogates")
        << QStringLiteral("aA\n") + QChar(0xD801) + QChar(0xDC00);
}

void tst_Search::wideFinderAgreesWithQt()
{
    QFETCH(QString, alphabet);
    withEachVectorWidth([&] {
        QRandomGenerator rng(11);
        const QString ascii =
            QString(alphabet).remove(QRegularExpression(QStringLiteral("[^\\x01-\\x7F]")));
        auto draw = [&](const QString &from, int n) {
            QString out;
            for (int i = 0; i < n; ++i)
                out += from[rng.bounded(int(from.size()))];
            return out;
        };
        for (int round = 0; round < 3000; ++round) {
            const QString needle = draw(ascii, 1 + int(rng.bounded(round % 3 == 0 ? 40 : 6)));
            // Haystacks built from the needle itself keep candidates dense.
            QString hay;
            for (int k = int(rng.bounded(12)); k >= 0; --k)
                hay += rng.bounded(2) ? needle.left(int(rng.bounded(int(needle.size()) + 1)))
                                      : draw(alphabet, int(rng.bounded(30)));
            hay = hay.repeated(1 + int(rng.bounded(40)));
            // The needle is pure ASCII here, so toLatin1 loses nothing.
            const WideAsciiFinder finder(needle.toLatin1());
            const auto *h = reinterpret_cast<const char16_t *>(hay.utf16());
            WideAsciiFinder::Result found = finder.find(h, hay.size());
            qsizetype at = found.at;
            // On TooDense the finder stops at found.at, and Qt resumes the search from there; the
            // final result must still equal a full search from 0.
            if (found.outcome == WideAsciiFinder::Outcome::TooDense)
                at = hay.indexOf(needle, at, Qt::CaseInsensitive);
            QCOMPARE(at, hay.indexOf(needle, 0, Qt::CaseInsensitive));
        }
    });
}

void tst_Search::lineFeedsCounted()
{
    withEachVectorWidth([] {
        QRandomGenerator rng(5);
        for (int round = 0; round < 400; ++round) {
            // Up to 40 KB, dense or sparse in breaks, so the per-lane sums reach their limits.
            QByteArray bytes(int(rng.bounded(round < 300 ? 300 : 40000)), 'x');
            // Odd rounds put a LF at about every first or second byte; even rounds spread them up
            // to one in 100.
            const int every = 1 + int(rng.bounded(round % 2 ? 2 : 100));
            for (qsizetype i = 0; i < bytes.size(); ++i)
                if (rng.bounded(every) == 0)
                    bytes[i] = '\n';
            // The guard keeps bounded() from being asked for a range of zero when the array is
            // empty.
            const qsizetype from = bytes.isEmpty() ? 0 : rng.bounded(int(bytes.size()));
            QCOMPARE(countLineFeeds(bytes.constData() + from, bytes.size() - from),
                     qsizetype(std::count(bytes.begin() + from, bytes.end(), '\n')));
        }
    });
}

// QTEST_APPLESS_MAIN creates no application object; these tests need none.
QTEST_APPLESS_MAIN(tst_Search)
#include "tst_search.moc"
