// "Add Text File(s)" and "Add All File(s) In Folder" through the dialogs seam.
#include "filelist/commands.h"
#include "platform/qt/qtdialogs.h"
#include "platform/steps.h"
#include "support/fakes.h"
#include "support/filelist_tree.h"

#include <QAbstractItemModelTester>
#include <QtTest>

using namespace corvane;
using corvane::test::FileTree;

namespace {

// The extension prompt must match word for word, including its two bare CRs.
const QString kExtensionPrompt =
    QStringLiteral("Enter file extension to load:\r\r"
                   "(* for all files, txt for all txt files, doc for all doc files, etc.)");

// A dialog whose result buffer is too small for the selection.
class SmallBufferDialogs : public test::ScriptedDialogs
{
public:
    // Records the open dialog as the scripted fake does, then throws the buffer-too-small error,
    // so the test sees how the command reacts instead of getting a result.
    QString openFiles(const QString &title, const QString &filter) override
    {
        ScriptedDialogs::openFiles(title, filter);
        throw FileDialogBufferTooSmall();
    }
};

// Copies the model's rows into a QStringList so that QCOMPARE can print both sides.
QStringList rows(const FileListModel &list)
{
    return QStringList(list.rows().begin(), list.rows().end());
}

} // namespace

class tst_AddFiles : public QObject
{
    Q_OBJECT
private slots:
    void addTextFiles_data();
    void addTextFiles();
    void addTextFilesTwiceListsTwice();
    void tooManyFilesForTheDialog();
    void failingDialogIsReported();
    void chosenFilesComeBackWhole_data();
    void chosenFilesComeBackWhole();
    void dialogFiltersShowEveryName_data();
    void dialogFiltersShowEveryName();

    void addFolderCancelPaths_data();
    void addFolderCancelPaths();
    void addFolderListsAndRemembers();
    void addFolderTwiceListsEveryFileTwice();
    void addFolderFiltersAndRootLikeFolder_data();
    void addFolderFiltersAndRootLikeFolder();
    void addFolderUnreadable();
    void addFolderLettersBeyondTheBasicPlane_data();
    void addFolderLettersBeyondTheBasicPlane();
    void addFolderNulInsideTheChosenFolder();
    void walkFailureIsReportedAndPointerReset();
    void addFolderStopSaysWhatWasKept_data();
    void addFolderStopSaysWhatWasKept();

private:
    static QStringList runAddFolder(test::FakeServices &fake, FileListModel &list,
                                    const QString &extension, const QString &folder);
};

// Each result is the raw text the open dialog returns: empty on cancel; a lone path, taken
// unchanged even with "//"; or a folder followed by NUL-separated names joined to it with one
// separator, so "/" + "a.txt" gives "/a.txt" and "/data/" + "a.txt" gives "/data/a.txt".
void tst_AddFiles::addTextFiles_data()
{
    QTest::addColumn<QString>("result");
    QTest::addColumn<QStringList>("entries");
    const QChar nul(u'\0');
    QTest::newRow("cancel") << QString() << QStringList{};
    QTest::newRow("one file, exactly as returned") << "/data//x.txt" << QStringList{"/data//x.txt"};
    QTest::newRow("one typed name that does not exist")
        << "/nowhere/typed.txt" << QStringList{"/nowhere/typed.txt"};
    QTest::newRow("several, in dialog order")
        << QString("/data" + QString(nul) + "b.txt" + nul + "a.txt")
        << QStringList{"/data/b.txt", "/data/a.txt"};
    QTest::newRow("several in the root folder")
        << QString("/" + QString(nul) + "a.txt" + nul + "b.txt") << QStringList{"/a.txt", "/b.txt"};
    QTest::newRow("folder ending in a separator")
        << QString("/data/" + QString(nul) + "a.txt") << QStringList{"/data/a.txt"};
}

void tst_AddFiles::addTextFiles()
{
    QFETCH(QString, result);
    QFETCH(QStringList, entries);
    test::FakeServices fake;
    FileListModel list;
    // Checks that the model's insertion signals stay consistent while rows are added.
    QAbstractItemModelTester tester(&list);
    // Queues the dialog's answer, which the command takes from the fake instead of showing a
    // dialog.
    fake.dialogs.texts << result;
    PushButton6_Click(fake.services, list);
    QCOMPARE(rows(list), entries);
    QCOMPARE(fake.dialogs.shown.size(), 1); // the dialog only: no message, also on cancel
    const test::ShownBox &box = fake.dialogs.shown.first();
    QCOMPARE(box.kind, QStringLiteral("open"));
    QCOMPARE(box.title, QStringLiteral("Add File(s) - Use Ctrl & Shift to select multiple files"));
    QCOMPARE(box.extra, QStringLiteral("Text/HTML Files (*.txt;*.htm;*.html)|*.txt;*.htm;*.html|"
                                       "All Files (*.*)|*.*|"));
}

// Nothing is deduplicated: each of the four clicks takes the next queued answer and appends its
// files, so repeated choices appear twice.
void tst_AddFiles::addTextFilesTwiceListsTwice()
{
    test::FakeServices fake;
    FileListModel list;
    const QString several = QStringLiteral("/d") + QChar(u'\0') + QStringLiteral("a.txt");
    fake.dialogs.texts << several << several << QStringLiteral("/e/one.txt")
                       << QStringLiteral("/e/one.txt");
    for (int i = 0; i < 4; ++i)
        PushButton6_Click(fake.services, list);
    QCOMPARE(rows(list), (QStringList{"/d/a.txt", "/d/a.txt", "/e/one.txt", "/e/one.txt"}));
}

// A selection too large for the dialog's buffer adds nothing and shows one message pointing to the
// folder command, titled Corvane with no icon.
void tst_AddFiles::tooManyFilesForTheDialog()
{
    SmallBufferDialogs dialogs;
    test::FakeServices fake;
    // Uses this dialogs object in place of the scripted one, so the command calls the throwing
    // openFiles.
    Services services = test::withDialogs(fake, dialogs);
    FileListModel list;
    PushButton6_Click(services, list);
    QCOMPARE(list.count(), 0);
    QCOMPARE(dialogs.messages(), QStringList{"You've selected too many files to add.\r\r"
                                             "Please try adding via the \"Add All\" button."});
    QCOMPARE(dialogs.shown.last().title, QStringLiteral("Corvane"));
    QCOMPARE(dialogs.shown.last().icon, Icon::None);
}

// A StepFailure from the dialog is shown as one message that begins with its text and where it
// happened; only that start is compared.
void tst_AddFiles::failingDialogIsReported()
{
    class FailingDialogs : public test::ScriptedDialogs
    {
    public:
        QString openFiles(const QString &, const QString &) override
        {
            throw StepFailure(QStringLiteral("Dialog failed"));
        }
    } dialogs;
    test::FakeServices fake;
    Services services = test::withDialogs(fake, dialogs);
    FileListModel list;
    PushButton6_Click(services, list);
    QCOMPARE(list.count(), 0);
    QCOMPARE(dialogs.messages().size(), 1);
    QVERIFY(dialogs.messages().first().startsWith(
        "Dialog failed\r\nin Corvane2021/08/31.Form1.PushButton6_Click at line 108\r\r"));
}

// The rows range from one file to files spread over several folders and the root.
void tst_AddFiles::chosenFilesComeBackWhole_data()
{
    QTest::addColumn<QStringList>("chosen");
    QTest::newRow("one file") << QStringList{"/data/a.txt"};
    QTest::newRow("one folder") << QStringList{"/data/b.txt", "/data/a.txt"};
    QTest::newRow("root folder") << QStringList{"/a.txt", "/b.txt"};
    QTest::newRow("typed with a sub-folder") << QStringList{"/data/a.txt", "/data/sub/b.txt"};
    QTest::newRow("several folders") << QStringList{"/data/x/a.txt", "/data/y/a.txt", "/z.txt"};
}

// Whatever the Qt dialog hands back, the command lists exactly those files.
void tst_AddFiles::chosenFilesComeBackWhole()
{
    QFETCH(QStringList, chosen);
    test::FakeServices fake;
    FileListModel list;
    // openResult packs the list into the dialog's raw answer; the command must unpack it to the
    // same paths in the same order.
    fake.dialogs.texts << QtDialogs::openResult(chosen);
    PushButton6_Click(fake.services, list);
    QCOMPARE(rows(list), chosen);
}

// The filters use the pipe form of alternating labels and patterns; toQtFilter joins the entries
// with ";;", turns each ';' between patterns into a space and turns "*.*" into "*".
void tst_AddFiles::dialogFiltersShowEveryName_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("qtFilter");
    QTest::newRow("add files")
        << "Text/HTML Files (*.txt;*.htm;*.html)|*.txt;*.htm;*.html|All Files (*.*)|*.*|"
        << "Text/HTML Files (*.txt *.htm *.html);;All Files (*)";
    QTest::newRow("save") << "Text Files (*.txt)|*.txt|All Files (*.*)|*.*|"
                          << "Text Files (*.txt);;All Files (*)";
}

// "All Files" shows names without a dot too (README), as the folder listing's "*.*" does.
void tst_AddFiles::dialogFiltersShowEveryName()
{
    QFETCH(QString, filter);
    QFETCH(QString, qtFilter);
    QCOMPARE(QtDialogs::toQtFilter(filter), qtFilter);
}

// Queues the extension answer, then the folder answer, clicks, and returns every row of the list,
// including rows that were there before the call.
QStringList tst_AddFiles::runAddFolder(test::FakeServices &fake, FileListModel &list,
                                       const QString &extension, const QString &folder)
{
    fake.dialogs.texts << extension << folder;
    PushButton1_Click(fake.services, list);
    return rows(list);
}

// An empty answer cancels. Cancelling the extension prompt ends the command before any setting is
// written; cancelling the folder browser happens after the extension has already been written
// twice.
void tst_AddFiles::addFolderCancelPaths_data()
{
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<QStringList>("kinds");
    QTest::addColumn<QStringList>("writes");
    QTest::newRow("prompt cancelled") << QStringList{""} << QStringList{"input"} << QStringList{};
    QTest::newRow("browser cancelled") << QStringList{"txt", ""} << QStringList{"input", "folder"}
                                       << QStringList{"Extension=txt", "Extension=txt"};
}

void tst_AddFiles::addFolderCancelPaths()
{
    QFETCH(QStringList, answers);
    QFETCH(QStringList, kinds);
    QFETCH(QStringList, writes);
    test::FakeServices fake;
    fake.settings.values[QStringLiteral("LastFolder")] = QStringLiteral("/kept");
    FileListModel list;
    fake.dialogs.texts.append(answers);
    PushButton1_Click(fake.services, list);
    QStringList shown;
    for (const test::ShownBox &box : fake.dialogs.shown)
        shown << box.kind;
    QCOMPARE(shown, kinds);
    QCOMPARE(fake.settings.writes, writes);
    // Neither cancel touches LastFolder, the pointer or the pump, so no folder walk began.
    QCOMPARE(fake.settings.values.value(QStringLiteral("LastFolder")), QStringLiteral("/kept"));
    QCOMPARE(list.count(), 0);
    QCOMPARE(fake.pointer.value(), int(PointerDefault));
    QCOMPARE(fake.pump.count, 0);
}

// The files come out level by level: the chosen folder's own files, then those one folder down,
// then deeper ones, so A/B/D/d.txt comes last. skip.md stays out because the answer "txt" replaces
// the stored "md".
void tst_AddFiles::addFolderListsAndRemembers()
{
    FileTree tree;
    tree.files({"A/a.txt", "A/B/b.txt", "A/B/D/d.txt", "A/C/c.txt", "A/C/skip.md"});
    test::FakeServices fake;
    fake.settings.values[QStringLiteral("Extension")] = QStringLiteral("md");
    fake.settings.values[QStringLiteral("LastFolder")] = QStringLiteral("/last/used");
    QList<int> pointerDuringWalk;
    // Records the pointer at each yield of the walk, to show that it stays busy throughout.
    fake.pump.onYield = [&] { pointerDuringWalk << fake.pointer.value(); };
    FileListModel list;
    QAbstractItemModelTester tester(&list);
    const QStringList entries = runAddFolder(fake, list, "txt", tree.path("A"));
    QCOMPARE(tree.relative(entries),
             (QStringList{"A/a.txt", "A/B/b.txt", "A/C/c.txt", "A/B/D/d.txt"}));
    const QList<test::ShownBox> &shown = fake.dialogs.shown;
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown[0].text, kExtensionPrompt);
    QCOMPARE(shown[0].title, QStringLiteral("Corvane"));
    QCOMPARE(shown[0].extra, QStringLiteral("md")); // the stored extension is proposed
    QCOMPARE(shown[1].title, QStringLiteral("Please select folder:"));
    QCOMPARE(shown[1].extra, QStringLiteral("/last/used"));
    // The writes come in order: the extension twice, then the chosen folder as LastFolder.
    QCOMPARE(fake.settings.writes,
             (QStringList{"Extension=txt", "Extension=txt", "LastFolder=" + tree.path("A")}));
    QVERIFY(!pointerDuringWalk.isEmpty());
    QVERIFY(std::all_of(pointerDuringWalk.begin(), pointerDuringWalk.end(),
                        [](int p) { return p == PointerBusy; }));
    QCOMPARE(fake.pointer.value(), int(PointerDefault));

    // The next use proposes what was stored.
    FileListModel again;
    // Empty answers cancel this second run at the prompt, which is enough to see which extension
    // is proposed.
    runAddFolder(fake, again, QString(), QString());
    QCOMPARE(fake.dialogs.shown.last().extra, QStringLiteral("txt"));
}

// A second walk of the same folder appends its files again after the first run's rows.
void tst_AddFiles::addFolderTwiceListsEveryFileTwice()
{
    FileTree tree;
    tree.files({"A/a.txt", "A/B/b.txt"});
    test::FakeServices fake;
    FileListModel list;
    runAddFolder(fake, list, "txt", tree.path("A"));
    QCOMPARE(tree.relative(runAddFolder(fake, list, "txt", tree.path("A"))),
             (QStringList{"A/a.txt", "A/B/b.txt", "A/a.txt", "A/B/b.txt"}));
}

// All rows share one tree, in which ~$x.txt and .hidden.txt never appear. Only "*" takes README,
// which has no dot, and "txt" matches A.TXT regardless of case.
void tst_AddFiles::addFolderFiltersAndRootLikeFolder_data()
{
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QString>("chosen"); // relative to the tree
    QTest::addColumn<QStringList>("entries");
    QTest::newRow("* takes names without a dot")
        << "*"
        << "A" << QStringList{"A/A.TXT", "A/a~b.txt", "A/README", "A/B/b.txt"};
    QTest::newRow("txt matches A.TXT") << "txt"
                                       << "A" << QStringList{"A/A.TXT", "A/a~b.txt", "A/B/b.txt"};
    QTest::newRow("chosen folder ending in a separator")
        << "txt"
        << "A/" << QStringList{"A/A.TXT", "A/a~b.txt", "A/B/b.txt"};
}

void tst_AddFiles::addFolderFiltersAndRootLikeFolder()
{
    QFETCH(QString, extension);
    QFETCH(QString, chosen);
    QFETCH(QStringList, entries);
    FileTree tree;
    tree.files({"A/A.TXT", "A/a~b.txt", "A/~$x.txt", "A/.hidden.txt", "A/README", "A/B/b.txt"});
    tree.fifo(QStringLiteral("A/x.txt")); // listed by neither command, never opened
    // A FIFO without an extension stays out even under "*".
    tree.fifo(QStringLiteral("A/B/pipe"));
    test::FakeServices fake;
    FileListModel list;
    QCOMPARE(tree.relative(runAddFolder(fake, list, extension, tree.path(chosen))), entries);
}

void tst_AddFiles::addFolderLettersBeyondTheBasicPlane_data()
{
    // U+10400 and its lower-case form U+10428 (Deseret), each a surrogate pair in UTF-16.
    const QString upper = QString::fromUcs4(U"\U00010400");
    const QString lower = QString::fromUcs4(U"\U00010428");
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QStringList>("entries");
    const QStringList both{"A/d." + upper, "A/e." + lower};
    QTest::newRow("upper-case pattern") << upper << both;
    QTest::newRow("lower-case pattern") << lower << both;
    // Case folding across a surrogate pair also works inside a longer extension, so "x" + U+10400
    // + "y" matches the name ending in "X" + U+10428 + "Y".
    QTest::newRow("a pair inside a longer extension")
        << "x" + upper + "y" << QStringList{"A/g.X" + lower + "Y"};
}

// The name with U+10401 has a different letter and h.txt a different extension, so neither is
// listed in any row.
void tst_AddFiles::addFolderLettersBeyondTheBasicPlane()
{
    QFETCH(QString, extension);
    QFETCH(QStringList, entries);
    FileTree tree;
    tree.files({"A/d." + QString::fromUcs4(U"\U00010400"),
                "A/e." + QString::fromUcs4(U"\U00010428"),
                "A/f." + QString::fromUcs4(U"\U00010401"),
                "A/g.X" + QString::fromUcs4(U"\U00010428") + "Y", "A/h.txt"});
    test::FakeServices fake;
    FileListModel list;
    QCOMPARE(tree.relative(runAddFolder(fake, list, extension, tree.path("A"))), entries);
}

void tst_AddFiles::addFolderNulInsideTheChosenFolder()
{
    // The part before the NUL is a real folder; the whole text names none, so nothing is added,
    // and the answer is remembered as it came.
    FileTree tree;
    tree.files({"A/a.txt", "A/B/b.txt"});
    test::FakeServices fake;
    FileListModel list;
    // QChar(0) puts a NUL inside the folder text that the browser returns.
    const QString chosen = tree.path("A") + QChar(0) + QStringLiteral("/B");
    QCOMPARE(runAddFolder(fake, list, "txt", chosen), QStringList{});
    QCOMPARE(fake.settings.values.value(QStringLiteral("LastFolder")), chosen);
    QCOMPARE(fake.pointer.value(), int(PointerDefault));
    QVERIFY(fake.dialogs.messages().isEmpty());
}

void tst_AddFiles::addFolderUnreadable()
{
    CORVANE_RUN_UNPRIVILEGED();
    FileTree tree;
    tree.files({"A/a.txt", "A/B/b.txt", "A/C/c.txt", "Z/z.txt"});
    // Unreadable sub-folders are passed over without a message, and an unreadable chosen folder
    // yields no rows and no message either.
    tree.noPermission(QStringLiteral("A/B"));
    tree.noPermission(QStringLiteral("Z"));
    test::FakeServices fake;
    FileListModel list;
    QCOMPARE(tree.relative(runAddFolder(fake, list, "*", tree.path("A"))),
             (QStringList{"A/a.txt", "A/C/c.txt"}));
    FileListModel none;
    QCOMPARE(runAddFolder(fake, none, "*", tree.path("Z")), QStringList{});
    QCOMPARE(fake.pointer.value(), int(PointerDefault));
    QVERIFY(fake.dialogs.messages().isEmpty());
}

void tst_AddFiles::walkFailureIsReportedAndPointerReset()
{
    FileTree tree;
    tree.files({"A/a.txt", "A/B/b.txt"});
    test::FakeServices fake;
    // The first yield throws. The error is reported once and the pointer is reset, yet both files
    // are still listed.
    fake.pump.onYield = [&] {
        if (fake.pump.count == 1)
            throw StepFailure(QStringLiteral("Out of string space"));
    };
    FileListModel list;
    QCOMPARE(tree.relative(runAddFolder(fake, list, "txt", tree.path("A"))),
             (QStringList{"A/a.txt", "A/B/b.txt"}));
    QCOMPARE(fake.dialogs.messages().size(), 1);
    QVERIFY(fake.dialogs.messages().first().startsWith(
        "Out of string space\r\nin VemmickTitle2021/08/31.AddFolder.GetSubDirectories2016 at "
        "line 114\r\r"));
    QCOMPARE(fake.pointer.value(), int(PointerDefault));
}

void tst_AddFiles::addFolderStopSaysWhatWasKept_data()
{
    QTest::addColumn<QStringList>("tree");
    QTest::addColumn<int>("stopAtYield"); // 0: no stop
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<QStringList>("messages");
    const QStringList wide{"top/r.txt", "top/S1/a.txt", "top/S2/b.txt", "top/S3/c.txt"};
    const QString allOfWide = QStringLiteral(
        "Stopped too late to leave anything out: all 4 files of 4 folders were added.");
    // Yield 1 comes as the chosen folder is entered, 2 to 4 with each of its sub-folders.
    QTest::newRow("no stop") << wide << 0 << wide << QStringList{};
    QTest::newRow("one wide folder, stopped among its sub-folders")
        << wide << 3 << wide << QStringList{allOfWide};
    QTest::newRow("one wide folder, stopped as it is entered")
        << wide << 1 << wide << QStringList{allOfWide};
    const QStringList deep{"top/r.txt", "top/A/a.txt", "top/A/B/b.txt", "top/C/c.txt"};
    // Stopping as "top" is entered keeps its sub-folders A and C but not A's sub-folder B, so
    // b.txt is left out and no message is shown.
    QTest::newRow("a deeper folder left out")
        << deep << 1 << QStringList{"top/r.txt", "top/A/a.txt", "top/C/c.txt"} << QStringList{};
    // Yield 4 enters A's level, 5 enters B's, 6 hands B up: the walk is over.
    QTest::newRow("stopped as the walk hands its folders up")
        << deep << 6 << QStringList{"top/r.txt", "top/A/a.txt", "top/C/c.txt", "top/A/B/b.txt"}
        << QStringList{QStringLiteral(
               "Stopped too late to leave anything out: all 4 files of 4 folders were added.")};
}

// A stop during the folder scan keeps the folders found until then. When that was every
// folder there is, nothing could be left out, and the scan says so instead of seeming to
// ignore the stop; a stop that did leave folders out shows nothing, as before.
void tst_AddFiles::addFolderStopSaysWhatWasKept()
{
    QFETCH(QStringList, tree);
    QFETCH(int, stopAtYield);
    QFETCH(QStringList, listed);
    QFETCH(QStringList, messages);
    FileTree files;
    files.files(tree);
    test::FakeServices fake;
    ScanStop stop;
    // The pump counts yields from 1, so stopAtYield 0 never matches and the walk runs to its end.
    fake.pump.onYield = [&] {
        if (fake.pump.count == stopAtYield)
            stop.request();
    };
    FileListModel list;
    fake.dialogs.texts << QStringLiteral("txt") << files.path(QStringLiteral("top"));
    // The stop object is passed to the command, which checks it during the folder scan.
    PushButton1_Click(fake.services, list, &stop);
    QCOMPARE(files.relative(rows(list)), listed);
    QStringList shown;
    // Only message boxes are compared, which leaves out the prompt and the folder browser.
    for (const test::ShownBox &box : fake.dialogs.shown)
        if (box.kind == QLatin1String("message"))
            shown << box.text;
    QCOMPARE(shown, messages);
    QCOMPARE(fake.pointer.value(), int(PointerDefault));
}

// Runs the tests without creating a GUI application.
QTEST_GUILESS_MAIN(tst_AddFiles)
#include "tst_addfiles.moc"
