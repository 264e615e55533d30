// Reading ahead on worker threads changes nothing the run shows or gives: random lists of files
// in mixed encodings, with warnings, failures, entries removed and options changed while the
// run yields, give the same boxes, yields and rows, in the same order, with any number of
// workers as with none. A run that ends stops its workers at once.
#include "engine/readahead.h"
#include "support/engine_fixtures.h"

#include <QDir>
#include <QRandomGenerator>
#include <QtTest>
#include <algorithm>
#include <atomic>
#include <system_error>

using namespace corvane;
using namespace corvane::test;

namespace {

const QStringList kWords{"alpha", "needle", "NEEDLE", "neeDle", "Ärger", "straße", "x", ""};

QString randomLine(QRandomGenerator &rng)
{
    QStringList words;
    const int n = rng.bounded(6);
    for (int i = 0; i < n; ++i)
        words << kWords[rng.bounded(int(kWords.size()))];
    return words.join(u' ');
}

QByteArray encode(const QString &text, int kind)
{
    switch (kind) {
    case 0: // Windows-1252 without a mark
        return text.toLatin1();
    case 1: // UTF-8 without a mark
        return text.toUtf8();
    case 2:
        return "\xEF\xBB\xBF" + text.toUtf8();
    case 3: { // UTF-16 LE with its mark
        QByteArray bytes("\xFF\xFE");
        for (QChar c : text)
            bytes.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
        return bytes;
    }
    case 4: { // UTF-16 BE with its mark
        QByteArray bytes("\xFE\xFF");
        for (QChar c : text)
            bytes.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xFF));
        return bytes;
    }
    default: { // UTF-8 that turns out not to be, late in the file
        QByteArray bytes = text.toUtf8();
        bytes.append("\xFF tail\n");
        return bytes;
    }
    }
}

// Files, folders and missing paths, in random order.
QStringList randomFiles(const QTemporaryDir &dir, QRandomGenerator &rng, int count)
{
    QStringList paths;
    for (int i = 0; i < count; ++i) {
        const QString name = QStringLiteral("f%1.txt").arg(i);
        const int what = rng.bounded(20);
        if (what == 0) {
            paths << dir.filePath(QStringLiteral("missing-%1").arg(i));
            continue;
        }
        if (what == 1) {
            QDir(dir.path()).mkdir(name);
            paths << dir.filePath(name);
            continue;
        }
        QStringList lines;
        const int n = rng.bounded(40);
        for (int k = 0; k < n; ++k)
            lines << randomLine(rng);
        const QString breakText = rng.bounded(2) ? QStringLiteral("\r\n") : QStringLiteral("\n");
        paths << writeFile(dir, name, encode(lines.join(breakText), rng.bounded(6)));
    }
    return paths;
}

// Changes what the run reads next, as a user could while the run yields.
void meddle(RunFixture &f, QRandomGenerator &rng)
{
    const QStringList finds{"needle", "NEE", "dle", "ä", "STRASSE", "", "alpha x"};
    const QStringList counts{"0", "1", "2", "5", "1e10", "-1"};
    const QStringList lines{"1", "2", "3", "40", "0", "x"};
    switch (rng.bounded(12)) {
    case 0:
        f.options.find = finds[rng.bounded(int(finds.size()))];
        break;
    case 1:
        f.options.above = counts[rng.bounded(int(counts.size()))];
        break;
    case 2:
        f.options.below = counts[rng.bounded(int(counts.size()))];
        break;
    case 3:
        f.options.findByText = !f.options.findByText;
        break;
    case 4:
        f.options.line = lines[rng.bounded(int(lines.size()))];
        break;
    case 5:
        f.options.include = 1 - f.options.include;
        break;
    case 6:
        if (!f.files.paths.isEmpty())
            f.files.paths.removeAt(rng.bounded(int(f.files.paths.size())));
        break;
    case 7:
        if (f.files.paths.size() > 1)
            f.files.paths.swapItemsAt(0, int(f.files.paths.size()) - 1);
        break;
    default: // most yields change nothing, so most files are read ahead
        break;
    }
}

// Everything the run shows, in order, and the rows it gives.
QStringList tracedRun(const QStringList &paths, quint32 seed, int workers)
{
    RunFixture f;
    f.run.setReadAheadWorkers(workers);
    f.files.paths = paths;
    f.options.find = QStringLiteral("needle");
    f.options.above = QStringLiteral("2");
    f.options.below = QStringLiteral("1");
    QStringList trace;
    QRandomGenerator rng(seed);
    f.fake.dialogs.onShow = [&](const ShownBox &box) {
        trace << QStringLiteral("box ") + box.text;
    };
    f.fake.pump.onYield = [&] {
        trace << QStringLiteral("yield %1|%2|%3")
                     .arg(f.fake.progress.value())
                     .arg(f.fake.progress.text())
                     .arg(f.fake.pointer.value());
        meddle(f, rng);
    };
    f.run.PushButton3_Click();
    trace << QStringLiteral("pointer %1 progress %2|%3")
                 .arg(f.fake.pointer.value())
                 .arg(f.fake.progress.value())
                 .arg(f.fake.progress.text());
    for (const QString &row : f.rows())
        trace << QStringLiteral("row ") + row;
    return trace;
}

// A source without an end: only a stop ends its reading.
class EndlessSource : public ByteSource
{
public:
    explicit EndlessSource(std::atomic<int> &reads) : m_reads(reads) {}
    qsizetype read(char *into, qsizetype max) override
    {
        ++m_reads;
        std::fill(into, into + max, 'x');
        return max;
    }
    void rewind() override {}

private:
    std::atomic<int> &m_reads;
};

// Files on disk, counting the opens.
FileOpener countingOpener(std::atomic<int> &opens)
{
    return [&opens](const QString &path) -> std::unique_ptr<ByteSource> {
        ++opens;
        return std::make_unique<FileSource>(path);
    };
}

} // namespace

class tst_RunReadAhead : public QObject
{
    Q_OBJECT
private slots:
    void sameWithAndWithout_data();
    void sameWithAndWithout();
    void endingTheRunStopsTheWorkers();
    void resultMadeForAnotherQueryIsNotUsed();
    void heldResultsStopTheReadingAhead();
    void workersThatCannotStartAreDoneWithout_data();
    void workersThatCannotStartAreDoneWithout();
};

void tst_RunReadAhead::sameWithAndWithout_data()
{
    QTest::addColumn<quint32>("seed");
    for (quint32 seed = 1; seed <= 40; ++seed)
        QTest::addRow("seed %u", seed) << seed;
}

void tst_RunReadAhead::sameWithAndWithout()
{
    QFETCH(quint32, seed);
    QTemporaryDir dir;
    QRandomGenerator rng(seed);
    const QStringList paths = randomFiles(dir, rng, 5 + rng.bounded(40));
    const QStringList alone = tracedRun(paths, seed, 0);
    QVERIFY(alone.contains(QStringLiteral("box Done.")));
    for (int workers : {1, 2, 5})
        QCOMPARE(tracedRun(paths, seed, workers), alone);
}

void tst_RunReadAhead::endingTheRunStopsTheWorkers()
{
    std::atomic<int> reads = 0;
    {
        ReadAhead ahead([&](const QString &) { return std::make_unique<EndlessSource>(reads); }, 2,
                        4);
        FileQuery query;
        query.find = QStringLiteral("needle"); // never found: the reading goes on and on
        ahead.plan(2, QStringLiteral("a"), query);
        ahead.plan(3, QStringLiteral("b"), query);
        QTRY_VERIFY(reads > 10);
    } // the workers are gone here, or this never returns
    const int atEnd = reads;
    QTest::qWait(20);
    QCOMPARE(int(reads), atEnd);
}

void tst_RunReadAhead::resultMadeForAnotherQueryIsNotUsed()
{
    QTemporaryDir dir;
    const QString path = writeFile(dir, QStringLiteral("a.txt"), "one\ntwo\nthree\n");
    std::atomic<int> opens = 0;
    ReadAhead ahead(countingOpener(opens), 1, 4);
    FileQuery one;
    one.find = QStringLiteral("one");
    FileQuery two = one;
    two.find = QStringLiteral("two");
    two.include = true;
    ahead.plan(1, path, one);
    QTRY_COMPARE(int(opens), 1);
    const FileExtraction x = ahead.take(1, path, two);
    QCOMPARE(x.hit, qint64(2));
    QCOMPARE(x.lines, std::vector<QString>{QStringLiteral("two")});
    QCOMPARE(int(opens), 2); // read again, for the query the loop asked with
    ahead.plan(2, path, two);
    QTRY_COMPARE(int(opens), 3);
    QCOMPARE(ahead.take(2, path, two).hit, qint64(2));
    QCOMPARE(int(opens), 3); // the one made ahead
}

// Once the results held ahead fill their room, no further file is read ahead until the loop
// takes one; then the reading ahead goes on by itself.
void tst_RunReadAhead::heldResultsStopTheReadingAhead()
{
    QTemporaryDir dir;
    const QString path = writeFile(dir, QStringLiteral("a.txt"), "one\nneedle\nthree\n");
    std::atomic<int> opens = 0;
    ReadAhead ahead(countingOpener(opens), 1, 8, 1);
    FileQuery query;
    query.find = QStringLiteral("needle");
    query.include = true;
    ahead.plan(1, std::vector<QString>(5, path), query);
    QTRY_COMPARE(int(opens), 1);
    QTest::qWait(30);
    QCOMPARE(int(opens), 1); // the first result fills the room
    QCOMPARE(ahead.take(1, path, query).lines, std::vector<QString>{QStringLiteral("needle")});
    QTRY_COMPARE(int(opens), 2); // room again: the next file is read ahead
    QTest::qWait(30);
    QCOMPARE(int(opens), 2);
    for (int i = 2; i <= 5; ++i)
        QCOMPARE(ahead.take(i, path, query).hit, qint64(2));
    QCOMPARE(int(opens), 5); // every file read once
}

void tst_RunReadAhead::workersThatCannotStartAreDoneWithout_data()
{
    QTest::addColumn<int>("started"); // of three workers asked for
    QTest::newRow("no thread at all") << 0;
    QTest::newRow("one of three") << 1;
    QTest::newRow("two of three") << 2;
}

// A limit on the user's processes: the system gives a few threads, or none, and then refuses
// (std::jthread throws). The files are read all the same, by the workers there are or by the
// loop alone.
void tst_RunReadAhead::workersThatCannotStartAreDoneWithout()
{
    QFETCH(int, started);
    QTemporaryDir dir;
    const QString path = writeFile(dir, QStringLiteral("a.txt"), "one\nneedle\nthree\n");
    std::atomic<int> opens = 0;
    int asked = 0;
    const WorkerStarter limited = [&](std::function<void(std::stop_token)> work) {
        if (++asked > started)
            throw std::system_error(
                std::make_error_code(std::errc::resource_unavailable_try_again));
        return std::jthread(std::move(work));
    };
    ReadAhead ahead(countingOpener(opens), 3, 8, ReadAhead::kDefaultHeldLimit, limited);
    QCOMPARE(asked, started + 1); // no more tries once the system has said no
    QCOMPARE(ahead.window() > 0, started > 0);
    FileQuery query;
    query.find = QStringLiteral("needle");
    query.include = true;
    ahead.plan(1, std::vector<QString>(6, path), query);
    for (int i = 1; i <= 6; ++i)
        QCOMPARE(ahead.take(i, path, query).lines, std::vector<QString>{QStringLiteral("needle")});
    QCOMPARE(int(opens), 6);
}

QTEST_GUILESS_MAIN(tst_RunReadAhead)
#include "tst_run_readahead.moc"
