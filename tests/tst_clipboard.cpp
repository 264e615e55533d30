// The clipboard text and "Copy Results To Clipboard": exact text, retries, and the messages.
#include "engine/resultsmodel.h"
#include "output/clipboardtext.h"
#include "output/commands.h"
#include "platform/paths.h"
#include "support/columns_fixture.h"
#include "support/fakes.h"
#include "support/output_table.h"

#include <QtTest>

using namespace corvane;
using test::PlainTable;

namespace {

// The success message, with an empty line between its two sentences; emptyListLeavesClipboardAlone
// expects this same message even though the clipboard is never touched.
const QString kCopied = QStringLiteral(
    "Results have been copied to the clipboard.\r\rClick a text area where you normally type "
    "and press Ctrl+V to paste the clipboard.");

// Gives the model one column headed "Results" and appends each string as a row, so the expected
// clipboard text is one line per string.
void fill(ResultsModel &results, const QStringList &rows)
{
    results.setHeaderText(QStringLiteral("Results"));
    results.append(rows);
}

} // namespace

class tst_Clipboard : public QObject
{
    Q_OBJECT
private slots:
    void text_data();
    void text();
    void commandCopiesAndTells();
    void clipboardBusyForAWhile();
    void clipboardLockedThroughAllAttempts();
    void emptyListLeavesClipboardAlone();
    void fileAndLineColumns_data();
    void fileAndLineColumns();
    void pathsStayOneLine_data();
    void pathsStayOneLine();
};

void tst_Clipboard::text_data()
{
    QTest::addColumn<QStringList>("headers");
    QTest::addColumn<QList<QStringList>>("rows");
    QTest::addColumn<QList<bool>>("checked");
    QTest::addColumn<QString>("expected");
    const QStringList results{QStringLiteral("Results")};
    // Every row ends in CR LF, an empty row included, which is why the empty middle row shows up
    // as a bare "\r\n".
    QTest::newRow("alpha, empty, gamma")
        << results << QList<QStringList>{{"alpha"}, {""}, {"gamma"}} << QList<bool>{}
        << "alpha\r\n\r\ngamma\r\n";
    // The trailing blanks of the last cell are trimmed, so "ab  " becomes "ab" and nothing is
    // padded to the width of "abcdefgh".
    QTest::newRow("trailing blanks dropped")
        << results << QList<QStringList>{{"ab  "}, {"abcdefgh"}} << QList<bool>{}
        << "ab\r\nabcdefgh\r\n";
    QTest::newRow("empty last row")
        << results << QList<QStringList>{{"alpha"}, {""}} << QList<bool>{} << "alpha\r\n\r\n";
    // Every cell but the last is padded to its column's longest cell: "ab" grows to the four
    // characters of "abcd", then comes the TAB.
    QTest::newRow("two columns") << QStringList{"A", "B"}
                                 << QList<QStringList>{{"ab", "x"}, {"abcd", "y"}} << QList<bool>{}
                                 << "ab  \tx\r\nabcd\ty\r\n";
    // The header text never reaches the clipboard and does not widen the column either.
    QTest::newRow("header ignored")
        << QStringList{"A very long header"} << QList<QStringList>{{"a"}, {"bc"}} << QList<bool>{}
        << "a\r\nbc\r\n";
    // The unchecked "abcdef" is not copied but still sets the width of the first column, so "a"
    // and "ab" are padded to six characters.
    QTest::newRow("unchecked row left out but measured")
        << QStringList{"A", "B"} << QList<QStringList>{{"a", "1"}, {"abcdef", "2"}, {"ab", "3"}}
        << QList<bool>{true, false, true} << "a     \t1\r\nab    \t3\r\n";
    // A last cell of blanks trims down to nothing, leaving the row to end right after its TAB.
    QTest::newRow("blank last cell trims back to the TAB")
        << QStringList{"A", "B"} << QList<QStringList>{{"ab", "  "}} << QList<bool>{} << "ab\t\r\n";
}

void tst_Clipboard::text()
{
    QFETCH(QStringList, headers);
    QFETCH(QList<QStringList>, rows);
    QFETCH(QList<bool>, checked);
    QFETCH(QString, expected);
    PlainTable table(headers, std::vector<QStringList>(rows.begin(), rows.end()));
    // An empty list here still copies every row, as the rows with no flags show.
    table.checked.assign(checked.begin(), checked.end());
    CountingEventPump pump;
    test::RecordingClipboard clipboard;
    // Starting from other text proves the copy replaces the clipboard rather than keeping what was
    // there.
    clipboard.text = QStringLiteral("before");
    QVERIFY(CopyListviewToClipboard(table, pump, clipboard));
    QCOMPARE(clipboard.text, expected);
    QCOMPARE(clipboard.attempts, 2); // one clear, one set
}

void tst_Clipboard::commandCopiesAndTells()
{
    test::FakeServices fake;
    ResultsModel results;
    fill(results, {"alpha", "", "gamma"});
    // While the message is open the hourglass and the copying caption are still there.
    QString captionAtMessage;
    int pointerAtMessage = -1;
    // Records the progress caption and the pointer at the moment the message box opens, so the
    // test can check both before they are reset.
    fake.dialogs.onShow = [&](const test::ShownBox &) {
        captionAtMessage = fake.progress.text();
        pointerAtMessage = fake.pointer.value();
    };
    PushButton18_Click(fake.services, results);
    QCOMPARE(fake.clipboard.text, QStringLiteral("alpha\r\n\r\ngamma\r\n"));
    QCOMPARE(fake.dialogs.messages(), QStringList{kCopied});
    QCOMPARE(fake.dialogs.shown.first().title, fake.services.appTitle);
    QCOMPARE(captionAtMessage, QStringLiteral("Copying text to clipboard.. please wait.."));
    QCOMPARE(pointerAtMessage, int(PointerBusy));
    QCOMPARE(fake.pointer.value(), int(PointerDefault));
    QCOMPARE(fake.progress.text(), kIdleProgressCaption);
}

void tst_Clipboard::clipboardBusyForAWhile()
{
    test::FakeServices fake;
    ResultsModel results;
    fill(results, {"one"});
    fake.clipboard.failuresLeft = 1500; // clearing gives up after 1000, setting succeeds later
    PushButton18_Click(fake.services, results);
    QCOMPARE(fake.clipboard.text, QStringLiteral("one\r\n"));
    // Clearing uses up 1000 of the 1500 failures and gives up; setting then meets the other 500
    // and succeeds on its 501st attempt.
    QCOMPARE(fake.clipboard.attempts, 1000 + 501);
    QCOMPARE(fake.dialogs.messages(), QStringList{kCopied});
}

void tst_Clipboard::clipboardLockedThroughAllAttempts()
{
    test::FakeServices fake;
    ResultsModel results;
    fill(results, {"one"});
    fake.clipboard.text = QStringLiteral("someone else's");
    fake.clipboard.failuresLeft = 1000000;
    PushButton18_Click(fake.services, results);
    // 1000 failed attempts to clear plus 1000 failed attempts to set, after which the old text
    // stays on the clipboard and only the failure message is shown.
    QCOMPARE(fake.clipboard.attempts, 2000);
    QCOMPARE(fake.clipboard.text, QStringLiteral("someone else's"));
    const QStringList messages = fake.dialogs.messages();
    QCOMPARE(messages.size(), 1);
    QVERIFY2(messages.first().startsWith("The results were not copied"), qPrintable(messages[0]));
    QCOMPARE(fake.pointer.value(), int(PointerDefault));
}

void tst_Clipboard::emptyListLeavesClipboardAlone()
{
    test::FakeServices fake;
    ResultsModel results;
    fake.clipboard.text = QStringLiteral("kept");
    PushButton18_Click(fake.services, results);
    // An empty list makes no clipboard call at all, yet it still reports success.
    QCOMPARE(fake.clipboard.attempts, 0);
    QCOMPARE(fake.clipboard.text, QStringLiteral("kept"));
    QCOMPARE(fake.dialogs.messages(), QStringList{kCopied});
}

// The optional columns through the same text: every cell but the last padded to its column's
// longest cell (headers do not count), the last one's trailing blanks trimmed, and the
// closing row's blanks trimmed back to the TAB before its last cell.
void tst_Clipboard::fileAndLineColumns_data()
{
    QTest::addColumn<bool>("file");
    QTest::addColumn<bool>("line");
    QTest::addColumn<QString>("expected");
    // The closing empty row of the run is copied as an empty line when neither optional column is
    // on.
    QTest::newRow("both off: as always") << false << false << "l11\r\nneedle here\r\nafter\r\n\r\n";
    // The closing row's File cell is padded to seven blanks, the length of "one.txt", before the
    // TAB.
    QTest::newRow("file") << true << false
                          << "one.txt\tl11\r\none.txt\tneedle here\r\none.txt\tafter\r\n"
                             "       \t\r\n";
    // Two blanks is the width of "11", the longest line-number cell.
    QTest::newRow("line") << false << true << "11\tl11\r\n12\tneedle here\r\n13\tafter\r\n  \t\r\n";
    QTest::newRow("file and line")
        << true << true
        << "one.txt\t11\tl11\r\none.txt\t12\tneedle here\r\none.txt\t13\tafter\r\n"
           "       \t  \t\r\n";
}

void tst_Clipboard::fileAndLineColumns()
{
    QFETCH(bool, file);
    QFETCH(bool, line);
    QFETCH(QString, expected);
    test::TwoFileRun two({file, line});
    // Makes sure the two-file run finished before its results are copied.
    QCOMPARE(two.f.messages(), QStringList{"Done."});
    PushButton18_Click(two.f.fake.services, two.f.results);
    QCOMPARE(two.f.fake.clipboard.text, expected);
    // Also compares the UTF-8 bytes, so that lone surrogates in the text cannot slip past the
    // QString comparison unnoticed.
    QCOMPARE(two.f.fake.clipboard.text.toUtf8(), expected.toUtf8());
}

void tst_Clipboard::pathsStayOneLine_data()
{
    test::addOddNameRows();
}

// Regression: a path holding a line feed, CR or TAB split its row of the File column, and bytes
// that are not UTF-8 reached the clipboard as lone surrogates.
void tst_Clipboard::pathsStayOneLine()
{
    QFETCH(QByteArray, name);
    QFETCH(QString, shown);
    // Turns the raw name bytes into a path; each row's File cell must then read as the one-line
    // "shown" form of that name.
    test::TwoFileRun two({true, false}, pathFromNative(name));
    PushButton18_Click(two.f.fake.services, two.f.results);
    // The closing row pads its File cell with one blank per character of the shown name.
    QCOMPARE(two.f.fake.clipboard.text, shown + "\tl11\r\n" + shown + "\tneedle here\r\n" + shown +
                                            "\tafter\r\n" + QString(shown.size(), u' ') + "\t\r\n");
}

// Runs the tests with a core application but no GUI one, since the clipboard and dialogs used here
// are fakes.
QTEST_GUILESS_MAIN(tst_Clipboard)
#include "tst_clipboard.moc"
