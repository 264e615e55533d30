// Each file's outcome of the last run, kept beside its file-list entry: hit, no hit, warning,
// failure; what is copied; how outcomes follow their entries and when they go.
#include "filelist/entryoutcomes.h"
#include "filelist/filelistmodel.h"
#include "platform/paths.h"
#include "support/engine_fixtures.h"

#include <QAbstractItemModelTester>
#include <QtTest>

using namespace corvane;
using namespace corvane::test;

namespace {

// A run over a real file list whose entries keep their outcomes.
struct OutcomeRun
{
    // Members are built in the order they are declared. So the fake services, list, options and
    // results already exist when run is built from them, and outcomes is built after the list it
    // follows.
    FakeServices fake;
    FileListModel list;
    EntryOutcomes outcomes{list};
    PlainOptions options;
    ResultsModel results;
    ExtractionRun run{fake.services, list, options, results};
    // The outcome sink is set before any run. The find text "needle" with zero lines above and
    // below makes each hit a single line.
    OutcomeRun()
    {
        run.setOutcomeSink(&outcomes);
        options.find = QStringLiteral("needle");
        options.above = options.below = QStringLiteral("0");
    }
    // Entries are numbered from 1, so the loop runs from 1 to count inclusive.
    QStringList texts() const
    {
        QStringList all;
        for (int i = 1; i <= list.count(); ++i)
            all << outcomes.outcome(i).text();
        return all;
    }
};

} // namespace

class tst_Outcomes : public QObject
{
    Q_OBJECT
private slots:
    void oneFile_data();
    void oneFile();
    void copiedLines();
    void unreadableAsUnprivilegedUser();
    void selectAndRemove();
    void exchangedEntriesKeepTheirOutcomes();
    void clearAndNewRunForget();
    void entryMovedDuringTheRun();
    void modelStaysSound();
    void noSinkChangesNothing();
    void pathsStayOneLine_data();
    void pathsStayOneLine();

private:
    // Shared by all slots of one test object, so each slot gives its files different names.
    QTemporaryDir m_dir;
};

void tst_Outcomes::oneFile_data()
{
    // byText chooses between finding by text and finding by line number. line is the number used
    // in line mode, and below the count of lines below.
    QTest::addColumn<QByteArray>("content"); // "<missing>" / "<folder>" for no file
    QTest::addColumn<bool>("byText");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("below");
    QTest::addColumn<QString>("outcome");
    QTest::addColumn<FileOutcome::Kind>("kind");
    using K = FileOutcome::Kind;
    QTest::newRow("hit") << QByteArray("a\nb needle\nc") << true << ""
                         << "0"
                         << "hit at line 2" << K::Hit;
    QTest::newRow("no hit") << QByteArray("a\nb") << true << ""
                            << "0"
                            << "no hit" << K::NoHit;
    QTest::newRow("missing") << QByteArray("<missing>") << true << ""
                             << "0"
                             << "failed (File not found)" << K::Failed;
    // A directory created at the file's path fails the same way in line mode as in text mode.
    QTest::newRow("folder") << QByteArray("<folder>") << false << "1"
                            << "0"
                            << "failed (Path is a folder, not a file)" << K::Failed;
    QTest::newRow("line inside") << QByteArray("a\nb\nc") << false << "3"
                                 << "0"
                                 << "hit at line 3" << K::Hit;
    QTest::newRow("range warning: below")
        << QByteArray("a\nb\nc") << false << "2"
        << "5"
        << "warning (You are looking to extract (below) lines 2 to 7 but there are only 3 "
           "lines in the file.)"
        << K::Warning;
    QTest::newRow("range warnings: start and below")
        << QByteArray("a\nb\nc") << false << "5"
        << "0"
        << "warning (You are starting at line 5 but the total number of lines is 3. Please "
           "correct; You are looking to extract (below) lines 5 to 5 but there are only 3 "
           "lines in the file.)"
        << K::Warning;
    // A line number that is not a number fails the file as a type mismatch.
    QTest::newRow("line number not a number") << QByteArray("a") << false << "x"
                                              << "0"
                                              << "failed (Type mismatch)" << K::Failed;
    QTest::newRow("line 0") << QByteArray("a") << false << "0"
                            << "0"
                            << "no hit" << K::NoHit;
}

void tst_Outcomes::oneFile()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, byText);
    QFETCH(QString, line);
    QFETCH(QString, below);
    QFETCH(QString, outcome);
    QFETCH(FileOutcome::Kind, kind);
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("f.txt"));
    if (content == "<folder>")
        QVERIFY(QDir().mkpath(path));
    else if (content != "<missing>")
        path = writeFile(dir, QStringLiteral("f.txt"), content);
    OutcomeRun r;
    r.list.append(path);
    r.options.findByText = byText;
    r.options.line = line;
    r.options.below = below;
    // PushButton3_Click starts the run directly, without a window.
    r.run.PushButton3_Click();
    QCOMPARE(r.outcomes.outcome(1).text(), outcome);
    QCOMPARE(r.outcomes.outcome(1).kind, kind);
    // Each copied line is the path, a tab and the outcome text, ended by CR LF.
    QCOMPARE(r.outcomes.clipboardText(), path + u'\t' + outcome + QStringLiteral("\r\n"));
}

void tst_Outcomes::copiedLines()
{
    OutcomeRun r;
    const QString hit = writeFile(m_dir, QStringLiteral("hit.txt"), "x\nneedle");
    const QString none = writeFile(m_dir, QStringLiteral("none.txt"), "x\ny");
    const QString missing = m_dir.filePath(QStringLiteral("missing.txt"));
    r.list.append(QStringList{hit, none, missing});
    r.run.PushButton3_Click();
    // The extra entry's text() is empty and its kind is NotSearched. Only the copied text spells
    // this out as "not searched".
    r.list.append(hit); // listed after the run: not searched
    QCOMPARE(r.outcomes.clipboardText(), hit + QStringLiteral("\thit at line 2\r\n") + none +
                                             QStringLiteral("\tno hit\r\n") + missing +
                                             QStringLiteral("\tfailed (File not found)\r\n") + hit +
                                             QStringLiteral("\tnot searched\r\n"));
    QCOMPARE(r.outcomes.outcome(4).text(), QString());
    QCOMPARE(r.outcomes.outcome(4).kind, FileOutcome::Kind::NotSearched);
}

void tst_Outcomes::unreadableAsUnprivilegedUser()
{
    const LockedAndOpenFiles files;
    QVERIFY(files.made);
    const QString &locked = files.locked;
    const QString &open = files.open;
    // The lambda runs in a child process as the unprivileged user, and its copied text is returned
    // to the test.
    const QString copied = inChildAsNobody([&] {
        OutcomeRun r;
        r.list.append(QStringList{locked, open});
        r.run.PushButton3_Click();
        return r.outcomes.clipboardText();
    });
    // The locked file fails with "Permission denied", while the other file is still read and hit.
    QCOMPARE(copied, locked + QStringLiteral("\tfailed (Permission denied)\r\n") + open +
                         QStringLiteral("\thit at line 1\r\n"));
}

void tst_Outcomes::selectAndRemove()
{
    OutcomeRun r;
    const QString hit = writeFile(m_dir, QStringLiteral("hit.txt"), "needle");
    const QString none = writeFile(m_dir, QStringLiteral("none.txt"), "x");
    const QString missing = m_dir.filePath(QStringLiteral("missing.txt"));
    r.list.append(QStringList{none, hit, missing, none, hit, missing});
    r.run.PushButton3_Click();
    // entriesWith returns 1-based entry numbers in list order.
    QCOMPARE(r.outcomes.entriesWith(FileOutcome::Kind::NoHit), (std::vector<int>{1, 4}));
    QCOMPARE(r.outcomes.entriesWith(FileOutcome::Kind::Failed), (std::vector<int>{3, 6}));
    // Scattered entries go at once; the others keep their outcomes.
    r.list.removeEntries(r.outcomes.entriesWith(FileOutcome::Kind::NoHit));
    QCOMPARE(r.list.rows(), (std::vector<QString>{hit, missing, hit, missing}));
    QCOMPARE(r.texts(), (QStringList{"hit at line 1", "failed (File not found)", "hit at line 1",
                                     "failed (File not found)"}));
    // Neighbours go as one removal.
    r.list.removeEntries({2, 3});
    QCOMPARE(r.list.rows(), (std::vector<QString>{hit, missing}));
    QCOMPARE(r.texts(), (QStringList{"hit at line 1", "failed (File not found)"}));
    // removeAt also counts from 1, so this removes the first of the two remaining entries.
    r.list.removeAt(1);
    QCOMPARE(r.texts(), (QStringList{"failed (File not found)"}));
}

void tst_Outcomes::exchangedEntriesKeepTheirOutcomes()
{
    OutcomeRun r;
    const QString hit = writeFile(m_dir, QStringLiteral("hit.txt"), "needle");
    const QString none = writeFile(m_dir, QStringLiteral("none.txt"), "x");
    r.list.append(QStringList{hit, none});
    r.run.PushButton3_Click();
    r.list.append(none);
    // The searched hit at entry 1 swaps places with the unsearched entry 3. Each outcome goes with
    // its path.
    r.list.exchange(1, 3);
    QCOMPARE(r.texts(), (QStringList{"", "no hit", "hit at line 1"}));
}

void tst_Outcomes::clearAndNewRunForget()
{
    OutcomeRun r;
    const QString hit = writeFile(m_dir, QStringLiteral("hit.txt"), "needle");
    r.list.append(QStringList{hit, hit});
    r.run.PushButton3_Click();
    QCOMPARE(r.texts(), (QStringList{"hit at line 1", "hit at line 1"}));
    // A new run starts from nothing: the entry it has not reached yet has no outcome.
    QStringList during;
    // onYield is called at each yield of the run. Each call records every entry's outcome joined
    // by "|".
    r.fake.pump.onYield = [&] { during << r.texts().join(u'|'); };
    r.run.PushButton3_Click();
    // The first yield sees both outcomes empty. The second sees entry 1 done and entry 2 not yet
    // reached.
    QCOMPARE(during, (QStringList{"|", "hit at line 1|"}));
    // Clearing the list drops the outcomes. The same path added again starts without one.
    r.list.clear();
    r.list.append(hit);
    QCOMPARE(r.texts(), QStringList{""});
    // A click refused for its counts starts no run and keeps the outcomes.
    r.run.PushButton3_Click();
    r.options.above = QStringLiteral("x");
    r.run.PushButton3_Click();
    QCOMPARE(r.texts(), QStringList{"hit at line 1"});
}

void tst_Outcomes::entryMovedDuringTheRun()
{
    OutcomeRun r;
    const QString hit = writeFile(m_dir, QStringLiteral("hit.txt"), "needle");
    const QString none = writeFile(m_dir, QStringLiteral("none.txt"), "x");
    r.list.append(QStringList{none, hit, none});
    // The first file's yield comes before the hourglass: the user drags the first entry down.
    bool removed = false;
    r.fake.pump.onYield = [&] {
        // std::exchange returns the old value, so only the first yield swaps the entries.
        if (!std::exchange(removed, true))
            r.list.exchange(1, 2);
    };
    r.run.PushButton3_Click();
    // Entry 1's path was dragged away while its file was read: that outcome is dropped, not
    // put beside the path that took its place.
    QCOMPARE(r.texts(), (QStringList{"", "no hit", "no hit"}));
}

void tst_Outcomes::modelStaysSound()
{
    FileListModel list;
    // QAbstractItemModelTester checks the model's signals and data after every change made below.
    QAbstractItemModelTester tester(&list);
    EntryOutcomes outcomes(list);
    list.append(QStringList{"a", "b", "c", "d", "e"});
    // Entries 1, 3 and 5 are removed in one call, leaving b and d.
    list.removeEntries({1, 3, 5});
    QCOMPARE(list.rows(), (std::vector<QString>{"b", "d"}));
    list.exchange(1, 2);
    QCOMPARE(list.rows(), (std::vector<QString>{"d", "b"}));
    // With two entries left, removing entry 3 throws instead of removing anything.
    QVERIFY_THROWS_EXCEPTION(std::exception, list.removeEntries({3}));
    // An empty list of entries removes nothing.
    list.removeEntries({});
    list.clear();
}

void tst_Outcomes::noSinkChangesNothing()
{
    // RunFixture sets no outcome sink, so this checks that the run's messages and rows do not
    // depend on one.
    RunFixture f;
    f.files.paths = QStringList{writeFile(m_dir, QStringLiteral("n.txt"), "needle")};
    f.options.find = QStringLiteral("needle");
    f.run.PushButton3_Click();
    QCOMPARE(f.messages(), QStringList{"Done."});
    QCOMPARE(f.rows(), (QStringList{"needle", ""}));
}

void tst_Outcomes::pathsStayOneLine_data()
{
    // addOddNameRows supplies the name and shown columns: the file name as native bytes and the
    // text the list must show for it.
    addOddNameRows();
}

// Regression: a path holding a line feed, CR or TAB split its line of the copied outcomes. The
// file list shows the path the same way, and keeps it exact for the run.
void tst_Outcomes::pathsStayOneLine()
{
    QFETCH(QByteArray, name);
    QFETCH(QString, shown);
    OutcomeRun r;
    // pathFromNative turns the native name bytes into a path. RemovedAtEnd deletes the file when
    // the test leaves this scope.
    const QString path = writeFile(m_dir, pathFromNative(name), "needle");
    const RemovedAtEnd removed(path);
    r.list.append(path);
    r.run.PushButton3_Click();
    const QString expected = m_dir.path() + u'/' + shown;
    QCOMPARE(r.outcomes.clipboardText(), expected + QStringLiteral("\thit at line 1\r\n"));
    QCOMPARE(r.list.data(r.list.index(0), Qt::DisplayRole).toString(), expected);
    // The display and accessible texts must both use the one-line form.
    QCOMPARE(r.list.data(r.list.index(0), Qt::AccessibleTextRole).toString(), expected);
    // text(1) still returns the exact path, which is the path the run reads.
    QCOMPARE(r.list.text(1), path);
}

// Only a core application is created, because the models and the run need no widgets.
QTEST_GUILESS_MAIN(tst_Outcomes)
#include "tst_outcomes.moc"
