// The aligned text file: exact bytes, progress on the bar, and saves that fail without harm.
#include "output/alignedtext.h"
#include "support/fakes.h"
#include "support/output_table.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

using namespace corvane;
using test::PlainTable;

namespace {

// Returns the whole file, or the marker "<unreadable>" when it cannot be opened, so a missing file
// fails the comparison with a readable value instead of stopping the test here.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// QVERIFY and QCOMPARE return only from this helper, so a failed open or short write marks the
// test failed while the caller carries on.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Builds a one-column table headed "Results" with one cell per row, in the order given.
PlainTable oneColumn(const QStringList &rows)
{
    std::vector<QStringList> cells;
    for (const QString &row : rows)
        cells.push_back({row});
    return PlainTable({QStringLiteral("Results")}, std::move(cells));
}

} // namespace

class tst_Aligned : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void bytes_data();
    void bytes();
    void progressOfLongList();
    void replacesExistingFile();
    void failureIsReportedOnceAndHarmsNothing_data();
    void failureIsReportedOnceAndHarmsNothing();
    void listEmptiedDuringSaveKeepsOldFile();

private:
    // Held by pointer so init can hand every test function a fresh, empty folder; replacing the
    // pointer destroys the previous QTemporaryDir, which removes its files.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void tst_Aligned::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
}

void tst_Aligned::bytes_data()
{
    QTest::addColumn<QStringList>("headers");
    QTest::addColumn<QList<QStringList>>("rows");
    QTest::addColumn<QList<bool>>("checked");
    QTest::addColumn<QByteArray>("expected");
    const QStringList results{QStringLiteral("Results")};
    // The column is as wide as its longest text, header included: "abcdefghij" gives 10, so
    // "Results" gets three spaces and "ab" eight. Every cell ends in a TAB and every row in CR LF.
    QTest::newRow("width from longest row")
        << results << QList<QStringList>{{"ab"}, {"abcdefghij"}} << QList<bool>{}
        << QByteArray("Results   \t\r\nab        \t\r\nabcdefghij\t\r\n");
    // Here the header sets the width, 7, so "a" is padded with six spaces and "bc" with five.
    QTest::newRow("header longer than every row")
        << results << QList<QStringList>{{"a"}, {"bc"}} << QList<bool>{}
        << QByteArray("Results\t\r\na      \t\r\nbc     \t\r\n");
    // An empty cell still gets the full width in spaces, so the last row is seven spaces, a TAB
    // and CR LF.
    QTest::newRow("empty last row")
        << results << QList<QStringList>{{"alpha"}, {""}} << QList<bool>{}
        << QByteArray("Results\t\r\nalpha  \t\r\n       \t\r\n");
    // Without rows only the header line is written, at its own width.
    QTest::newRow("no rows") << results << QList<QStringList>{} << QList<bool>{}
                             << QByteArray("Results\t\r\n");
    // Row "longest" is unchecked and left out of the file, yet its 7 characters still set column
    // A's width; column B is 2 wide from "22", so its header reads "B ".
    QTest::newRow("unchecked longest row sets the width")
        << QStringList{"A", "B"} << QList<QStringList>{{"x", "1"}, {"longest", "22"}, {"yy", "3"}}
        << QList<bool>{true, false, true}
        << QByteArray("A      \tB \t\r\nx      \t1 \t\r\nyy     \t3 \t\r\n");
    // No padding when the cell already fills the width: the TAB follows it directly.
    QTest::newRow("cell exactly as wide as its column")
        << QStringList{"Hdr"} << QList<QStringList>{{"abc"}} << QList<bool>{}
        << QByteArray("Hdr\t\r\nabc\t\r\n");
    // Width counts characters, not bytes: "café" is 4 and gets three spaces to reach 7, though é
    // takes two bytes in the file, and no byte-order mark comes first.
    QTest::newRow("UTF-8 without a mark, widths in characters")
        << results << QList<QStringList>{{QString::fromUtf8("café")}} << QList<bool>{}
        << QByteArray("Results\t\r\ncaf\xc3\xa9   \t\r\n");
    // A cell, and the header's padding, longer than what the writer holds at once; a pair of
    // surrogates sits where the cell is cut.
    const QString face = QString::fromUtf8("\xf0\x9f\x98\x80");
    // The expected padding uses longCell.size(), which counts the emoji as two UTF-16 units, so
    // the header gets size minus 7 spaces and "z" size minus 1.
    const QString longCell = QString(131071, u'x') + face + QString(200000, u'y');
    QTest::newRow("cell and padding longer than a written chunk")
        << results << QList<QStringList>{{longCell}, {"z"}} << QList<bool>{}
        << (QStringLiteral("Results") + QString(longCell.size() - 7, u' ') + "\t\r\n" + longCell +
            "\t\r\nz" + QString(longCell.size() - 1, u' ') + "\t\r\n")
               .toUtf8();
}

void tst_Aligned::bytes()
{
    QFETCH(QStringList, headers);
    QFETCH(QList<QStringList>, rows);
    QFETCH(QList<bool>, checked);
    QFETCH(QByteArray, expected);
    // An empty checked list writes every row, as the rows above without flags show.
    PlainTable table(headers, std::vector<QStringList>(rows.begin(), rows.end()));
    table.checked.assign(checked.begin(), checked.end());

    // With a progress bar and without one, the file is the same.
    for (const bool withBar : {true, false}) {
        test::FakeServices fake;
        const QString path = m_dir->filePath(withBar ? "bar.txt" : "nobar.txt");
        // The bar is passed only in the first round; everything else about the two saves is the
        // same, so any byte that depends on the bar shows up as a difference.
        QVERIFY(SaveListviewProperlySpaced(table, path, withBar ? &fake.progress : nullptr,
                                           fake.pump, fake.dialogs));
        QCOMPARE(readAll(path), expected);
        // After a successful save no box was shown, and the bar is back at 0 with its idle
        // caption.
        QVERIFY(fake.dialogs.shown.isEmpty());
        QCOMPARE(fake.progress.value(), 0.0);
        QCOMPARE(fake.progress.text(), kIdleProgressCaption);
    }
}

void tst_Aligned::progressOfLongList()
{
    // 2500 rows carry the save past the 1000 and 2000 marks, where the caption gets a count.
    QStringList rows;
    for (int i = 0; i < 2500; ++i)
        rows << QStringLiteral("row");
    const PlainTable table = oneColumn(rows);
    test::FakeServices fake;
    test::RecordingProgressBar bar;
    const QString path = m_dir->filePath("long.txt");
    QVERIFY(SaveListviewProperlySpaced(table, path, &bar, fake.pump, fake.dialogs));

    const QString caption = QStringLiteral("Writing file: long.txt");
    const QStringList start{"value 1",         "text " + caption, "value 10",
                            "text " + caption, "value 20",        "text " + caption};
    // The first three positions and captions come before any row is written, so values 0 to 2 are
    // these and index 3 is row 1.
    QCOMPARE(bar.calls.mid(0, 6), start);
    QCOMPARE(bar.values.at(3), (1 + 1) / 2500.0 * 100);           // row 1: 0.08
    QCOMPARE(bar.values.at(3 + 2499), (1 + 2500) / 2500.0 * 100); // row 2500: 100.04
    // Each counted caption appears exactly once, not once per row.
    QCOMPARE(bar.texts.count(caption + " (1000)"), 1);
    QCOMPARE(bar.texts.count(caption + " (2000)"), 1);
    // The captions with a count come right after the position of their row.
    QCOMPARE(bar.calls.indexOf("text " + caption + " (1000)"),
             bar.calls.indexOf("value " + QString::number((1 + 1000) / 2500.0 * 100, 'g', 10)) + 1);
    // The save ends by showing 100 and "Done.", then resets the bar to 0 and the caption "Progress
    // Bar".
    QCOMPARE(bar.calls.mid(bar.calls.size() - 4),
             (QStringList{"value 100", "text Done.", "value 0", "text Progress Bar"}));
    // 3 starting values, one per row, then 100 and 0: 3 + 2500 + 2 = 2505.
    QCOMPARE(bar.values.size(), 3 + 2500 + 2);
}

void tst_Aligned::replacesExistingFile()
{
    const QString path = m_dir->filePath("old.txt");
    // The old file is 5000 bytes, far longer than the new content, so leftover bytes would show if
    // it were only overwritten in place.
    writeFile(path, QByteArray(5000, 'x'));
    test::FakeServices fake;
    QVERIFY(SaveListviewProperlySpaced(oneColumn({"a"}), path, nullptr, fake.pump, fake.dialogs));
    QCOMPARE(readAll(path), QByteArray("Results\t\r\na      \t\r\n"));
    // Only old.txt in the folder: no temporary or backup file stays behind.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList{"old.txt"});
}

void tst_Aligned::failureIsReportedOnceAndHarmsNothing_data()
{
    QTest::addColumn<QString>("target"); // relative to the temporary folder
    QTest::addColumn<QString>("reason");
    // Opening fails here because the parent folder does not exist.
    QTest::newRow("missing folder") << "missing/out.txt"
                                    << "No such file or directory";
    // The test creates "folder" itself, so the target exists but is a folder, not a file.
    QTest::newRow("target is a folder") << "folder"
                                        << "it is a folder";
}

void tst_Aligned::failureIsReportedOnceAndHarmsNothing()
{
    QFETCH(QString, target);
    QFETCH(QString, reason);
    // The folder and its file are made for both rows, so each row can check they are left exactly
    // as they were.
    QVERIFY(QDir(m_dir->path()).mkdir("folder"));
    writeFile(m_dir->filePath("folder/inside.txt"), "kept");
    const QString path = m_dir->filePath(target);
    test::FakeServices fake;
    QStringList rows;
    for (int i = 0; i < 50; ++i)
        rows << QString::number(i);
    // The save reports the failure by returning false.
    QVERIFY(!SaveListviewProperlySpaced(oneColumn(rows), path, &fake.progress, fake.pump,
                                        fake.dialogs));
    // Exactly one box, whatever the number of rows, with the error title; its text starts with the
    // quoted path and contains the system's reason.
    QCOMPARE(fake.dialogs.shown.size(), 1);
    const test::ShownBox &box = fake.dialogs.shown.first();
    QCOMPARE(box.title, QStringLiteral("Application Error"));
    QVERIFY2(box.text.startsWith("Cannot save the file \"" + path + "\": "), qPrintable(box.text));
    QVERIFY2(box.text.contains(reason), qPrintable(box.text));
    QVERIFY(box.text.contains("Main.SaveListviewProperlySpaced at line 156"));
    // A failed save still resets the bar to 0 and its idle caption.
    QCOMPARE(fake.progress.value(), 0.0);
    QCOMPARE(fake.progress.text(), kIdleProgressCaption);
    // Only "folder" remains, so no partial or temporary file was left beside the target.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList{"folder"});
    QCOMPARE(readAll(m_dir->filePath("folder/inside.txt")), QByteArray("kept"));
}

void tst_Aligned::listEmptiedDuringSaveKeepsOldFile()
{
    const QString path = m_dir->filePath("old.txt");
    // The old file exists before the save so the test can show that a failed save leaves it as it
    // was.
    writeFile(path, "old content\n");
    QStringList rows;
    for (int i = 0; i < 10; ++i)
        rows << QString::number(i);
    PlainTable table = oneColumn(rows);
    test::FakeServices fake;
    // Another command clears the list while the writing pass yields.
    fake.pump.onYield = [&] {
        if (fake.pump.count == 30)
            table.cells.clear();
    };
    QVERIFY(!SaveListviewProperlySpaced(table, path, &fake.progress, fake.pump, fake.dialogs));
    QCOMPARE(fake.dialogs.shown.size(), 1);
    // The box text begins with the index message, then CR LF and where it happened.
    QVERIFY(fake.dialogs.shown.first().text.startsWith("Index out of bounds\r\nin "));
    // The old content survives and no other file was created.
    QCOMPARE(readAll(path), QByteArray("old content\n"));
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList{"old.txt"});
}

QTEST_GUILESS_MAIN(tst_Aligned)
#include "tst_aligned.moc"
