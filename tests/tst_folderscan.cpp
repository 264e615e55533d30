// The folder scan: the breadth-first walk, the file listing and the tests they share.
#include "filelist/folderscan.h"
#include "platform/paths.h"
#include "support/fakes.h"
#include "support/filelist_tree.h"

#include <QDir>
#include <QtTest>

#include <climits>

using namespace corvane;
using corvane::test::FileTree;

// QtTest runs each private slot as a test, and a slot ending in _data fills the table of rows that
// its namesake is run once for, each row read back with QFETCH.
class tst_FolderScan : public QObject
{
    Q_OBJECT
private slots:
    void walkIsBreadthFirst_data();
    void walkIsBreadthFirst();
    void linkLoopEndsWithEachFolderOnce();
    void unreadableFolderIsDropped();
    void vanishingFolderIsDropped();
    void everyNameIsListed_data();
    void everyNameIsListed();
    void longPaths();
    void listingFilters_data();
    void listingFilters();
    void specialFilesNeverBlock();
    void attributeWord_data();
    void attributeWord();
    void wildcard_data();
    void wildcard();
    void unusualCharacters_data();
    void unusualCharacters();
    void moreParentsThanKeptOpen();
    void scanReadsEachFolderOnceWithTheSameResult_data();
    void scanReadsEachFolderOnceWithTheSameResult();

private:
    static QStringList walk(const FileTree &tree, const QString &start, int *yields = nullptr);
};

// Runs the walk over a FileTree with fake services and returns the folders relative to the tree.
// When a pointer is given, it also returns how many times the walk yielded to the fake pump. The
// start gets a trailing '/', as every folder the walk returns ends in one.
QStringList tst_FolderScan::walk(const FileTree &tree, const QString &start, int *yields)
{
    test::FakeServices fake;
    FolderList folders{tree.path(start) + u'/'};
    GetSubDirectories2016(fake.services, folders, true);
    if (yields)
        *yields = int(fake.pump.count);
    // A shown box is only warned about here; the tests that must show none check fake.dialogs
    // themselves.
    if (!fake.dialogs.shown.isEmpty())
        qWarning() << "unexpected box:" << fake.dialogs.shown.first().text;
    return tree.relative(folders);
}

void tst_FolderScan::walkIsBreadthFirst_data()
{
    QTest::addColumn<QStringList>("folders");
    QTest::addColumn<QStringList>("expected");
    // One per examined folder, one per sub-folder found, one per folder appended.
    QTest::addColumn<int>("yields");
    // Worked count for "A with B and C, B with D": four folders examined (A, B, C, D), three
    // sub-folders found and three appended, so 4 + 3 + 3 = 10; a lone A gives 1 + 0 + 0.
    QTest::newRow("no sub-folders") << QStringList{"A"} << QStringList{"A/"} << 1;
    QTest::newRow("A with B and C, B with D")
        << QStringList{"A/B/D", "A/C"} << QStringList{"A/", "A/B/", "A/C/", "A/B/D/"} << 10;
    // Upper-cased, the names are A1, B, C and _X, and '_' comes after the capital letters in code
    // order, so _x is last even though it sorts first in plain ASCII.
    QTest::newRow("upper-cased ordinal order")
        << QStringList{"A/b", "A/C", "A/_x", "A/a1"}
        << QStringList{"A/", "A/a1/", "A/b/", "A/C/", "A/_x/"} << 13;
    // Breadth-first with each parent's children kept together and sorted, so B's D and E (created
    // E first) come before C's F and G, and H comes last; 8 examined, 7 found and 7 appended give
    // 22.
    QTest::newRow("grouped by parent")
        << QStringList{"A/B/E", "A/B/D", "A/C/F", "A/C/G/H"}
        << QStringList{"A/", "A/B/", "A/C/", "A/B/D/", "A/B/E/", "A/C/F/", "A/C/G/", "A/C/G/H/"}
        << 22;
    // A leading dot does not hide a folder from the walk: .cache and its child are both returned.
    QTest::newRow("hidden folders are walked")
        << QStringList{"A/.cache/x"} << QStringList{"A/", "A/.cache/", "A/.cache/x/"} << 7;
}

void tst_FolderScan::walkIsBreadthFirst()
{
    QFETCH(QStringList, folders);
    QFETCH(QStringList, expected);
    QFETCH(int, yields);
    FileTree tree;
    for (const QString &f : folders)
        tree.folder(f);
    tree.file(QStringLiteral("A/plain.txt")); // files are never taken for folders
    int counted = 0;
    // Both the order of the list and the yield count are checked, so a change in how often the
    // walk yields breaks this test as surely as a change in order.
    QCOMPARE(walk(tree, QStringLiteral("A"), &counted), expected);
    QCOMPARE(counted, yields);
}

void tst_FolderScan::linkLoopEndsWithEachFolderOnce()
{
    FileTree tree;
    tree.folder(QStringLiteral("A/B"));
    tree.folder(QStringLiteral("A/C"));
    // Four links lead back into the tree or nowhere: up to A by absolute path, toB to a sibling by
    // relative path, self to A itself, and dangling to nothing. None of them may add a folder, and
    // the walk must still end.
    tree.link(QStringLiteral("A/B/up"), tree.path(QStringLiteral("A")));
    tree.link(QStringLiteral("A/C/toB"), QStringLiteral("../B"));
    tree.link(QStringLiteral("A/self"), QStringLiteral("."));
    tree.link(QStringLiteral("A/dangling"), QStringLiteral("nowhere"));
    tree.folder(QStringLiteral("E/F"));
    tree.link(QStringLiteral("A/C/outside"), tree.path(QStringLiteral("E"))); // followed
    // Only the link leaving the tree adds folders, and E's child F is reached through it under the
    // link's own name.
    QCOMPARE(walk(tree, QStringLiteral("A")),
             (QStringList{"A/", "A/B/", "A/C/", "A/C/outside/", "A/C/outside/F/"}));
}

void tst_FolderScan::unreadableFolderIsDropped()
{
    // Permission bits do not stop a privileged user, so the checks below mean something only in an
    // unprivileged run.
    CORVANE_RUN_UNPRIVILEGED();
    FileTree tree;
    tree.files({"A/a.txt", "A/B/b.txt", "A/B/D/d.txt", "A/C/c.txt"});
    // Removing access to B must drop B and also D below it, because D can only be reached through
    // B. No box is shown about it.
    tree.noPermission(QStringLiteral("A/B"));
    test::FakeServices fake;
    FolderList folders{tree.path(QStringLiteral("A/"))};
    GetSubDirectories2016(fake.services, folders, true);
    QCOMPARE(tree.relative(folders), (QStringList{"A/", "A/C/"}));
    std::vector<QString> paths;
    // The listing works from the walked list, so B's files and D's files are absent here.
    ListFolderFiles(folders, QStringLiteral("*.*"), paths);
    QCOMPARE(tree.relative(paths), (QStringList{"A/a.txt", "A/C/c.txt"}));
    QVERIFY(fake.dialogs.shown.isEmpty());

    // Names that can be read in a folder that cannot be searched: no file there can be
    // examined or opened, so none is an existing file.
    tree.files({"R/r.txt", "R/.r"});
    // Without search permission the names in R can be read, but no entry can be examined, so even
    // the read-only dot-file is not listed.
    tree.notSearchable(QStringLiteral("R"));
    paths.clear();
    ListFolderFiles({tree.path(QStringLiteral("R/"))}, QStringLiteral("*.*"), paths);
    QCOMPARE(tree.relative(paths), QStringList{});

    // The starting folder itself unreadable: nothing is left to list.
    tree.noPermission(QStringLiteral("A"));
    folders = {tree.path(QStringLiteral("A/"))};
    GetSubDirectories2016(fake.services, folders, true);
    QVERIFY(folders.empty());
    QVERIFY(fake.dialogs.shown.isEmpty());
}

void tst_FolderScan::vanishingFolderIsDropped()
{
    FileTree tree;
    tree.files({"A/a.txt", "A/B/b.txt", "A/C/c.txt", "A/C/E/e.txt", "A/D/d.txt"});
    test::FakeServices fake;
    // Delete C (with its sub-tree) and D at the first yields, in the middle of the walk.
    fake.pump.onYield = [&] {
        if (fake.pump.count == 2)
            QDir(tree.path(QStringLiteral("A/C"))).removeRecursively();
        if (fake.pump.count == 6)
            QDir(tree.path(QStringLiteral("A/D"))).removeRecursively();
    };
    FolderList folders{tree.path(QStringLiteral("A/"))};
    GetSubDirectories2016(fake.services, folders, true);
    QCOMPARE(tree.relative(folders), (QStringList{"A/", "A/B/"}));
    QVERIFY(fake.dialogs.shown.isEmpty());
    std::vector<QString> paths;
    ListFolderFiles(folders, QStringLiteral("*.*"), paths);
    QCOMPARE(tree.relative(paths), (QStringList{"A/a.txt", "A/B/b.txt"}));

    // A folder in the list that is gone by the listing just gives no files.
    QDir(tree.path(QStringLiteral("A/B"))).removeRecursively();
    paths.clear();
    ListFolderFiles(folders, QStringLiteral("*.*"), paths);
    QCOMPARE(tree.relative(paths), QStringList{"A/a.txt"});
}

void tst_FolderScan::everyNameIsListed_data()
{
    QTest::addColumn<QByteArray>("name");
    // As a sub-folder's name LF, CR and TAB are unusual characters, which the walk skips.
    QTest::addColumn<bool>("walked");
    // Each row is a byte name that is not valid UTF-8, or that holds a control character. The same
    // bytes are used once for a file in A and once, after a "d", for a sub-folder of A.
    QTest::newRow("0xE9") << QByteArray("lat\xE9.txt") << true;
    QTest::newRow("0xFF") << QByteArray("\xFF.txt") << true;
    QTest::newRow("truncated UTF-8") << QByteArray("euro\xE2\x82.txt") << true;
    QTest::newRow("invalid after a valid twin") << QByteArray("\xC3(.txt") << true;
    QTest::newRow("line feed") << QByteArray("a\nb.txt") << false;
    QTest::newRow("CR") << QByteArray("a\rb.txt") << false;
    QTest::newRow("TAB") << QByteArray("a\tb.txt") << false;
}

// Regression: names that are not valid UTF-8 were left out silently, files and folders alike.
void tst_FolderScan::everyNameIsListed()
{
    QFETCH(QByteArray, name);
    QFETCH(bool, walked);
    FileTree tree;
    tree.files({"A/good.txt", "A/caf\u00e9/x.txt"});
    tree.rawFile(QStringLiteral("A"), name);
    // The expected folder path is made by the same conversion the scan uses, so the test compares
    // like with like. It does not rely on any particular decoding of the bytes.
    const QString folder = QStringLiteral("A/d") + pathFromNative(name);
    tree.rawFolder(QStringLiteral("A"), "d" + name);
    tree.rawFile(folder, "inner.txt");
    QStringList expectedFolders{"A/", "A/caf\u00e9/"};
    QStringList expectedFiles{"A/good.txt", "A/caf\u00e9/x.txt", "A/" + pathFromNative(name)};
    // A file with LF, CR or TAB in its name is still listed, but a folder with such a name is not
    // walked, so its inner.txt is only expected when walked is true.
    if (walked) {
        expectedFolders << folder + u'/';
        expectedFiles << folder + QStringLiteral("/inner.txt");
    }
    test::FakeServices fake;
    FolderList folders{tree.path(QStringLiteral("A/"))};
    GetSubDirectories2016(fake.services, folders, true);
    QStringList gotFolders = tree.relative(folders);
    // Only membership is checked here, not order, so both sides are sorted before comparing.
    gotFolders.sort();
    expectedFolders.sort();
    QCOMPARE(gotFolders, expectedFolders);
    std::vector<QString> paths;
    ListFolderFiles(folders, QStringLiteral("*.txt"), paths);
    // Each returned path must lead back to a real file, which shows that the converted name still
    // reaches the original bytes on disk.
    for (const QString &path : paths)
        QVERIFY2(IsExistingFile(path), qPrintable(shownPath(path)));
    QStringList gotFiles = tree.relative(paths);
    gotFiles.sort();
    expectedFiles.sort();
    QCOMPARE(gotFiles, expectedFiles);
}

void tst_FolderScan::longPaths()
{
    FileTree tree;
    // Folders of 199 characters down to about 4,000 characters: still walked and listed.
    const QString deep = tree.deepChain(QStringLiteral("A"), 199, 4000);
    // The deep chain must stay below PATH_MAX by a margin of 20, so that a trailing separator and
    // a file name such as deep.txt still fit.
    QVERIFY(deep.size() >= 4000 && deep.size() < PATH_MAX - 20);
    // And a chain beyond the platform's limit: never examined, nothing fails.
    const QString tooDeep = tree.deepChain(QStringLiteral("A/over"), 250, PATH_MAX + 300);
    // Regression: a chain of 1,500 nested one-letter folders was examined once per level above
    // each folder, which took minutes; every level is walked once now.
    const QString chain = tree.deepChain(QStringLiteral("A/chain"), 1, 3000);
    test::FakeServices fake;
    FolderList folders{tree.path(QStringLiteral("A/"))};
    GetSubDirectories2016(fake.services, folders, true);
    // The deepest folder that fits must be among the walked folders, with its trailing '/'.
    QVERIFY(std::find(folders.begin(), folders.end(), deep + u'/') != folders.end());
    // The chain that goes past PATH_MAX is cut off: no returned folder encodes to PATH_MAX bytes
    // or more.
    for (const QString &f : folders)
        QVERIFY(QFile::encodeName(f).size() < PATH_MAX);
    std::vector<QString> paths;
    ListFolderFiles(folders, QStringLiteral("*.txt"), paths);
    // Only two deep.txt files are expected: the one at the end of the over-long chain is never
    // reached.
    QCOMPARE(tree.relative(paths),
             tree.relative(QStringList{deep + "/deep.txt", chain + "/deep.txt"}));
    QVERIFY(fake.dialogs.shown.isEmpty());
    // tooDeep is only built on disk to test the cut-off; its path is not compared.
    Q_UNUSED(tooDeep);
}

void tst_FolderScan::listingFilters_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QStringList>("expected");
    // Upper-cased ordinal order: '.' < 'A' and "A.TXT" < "A~B.TXT".
    const QStringList all{"A/.ro-hidden", "A/A.TXT",      "A/a~b.txt", "A/notes.md",
                          "A/README",     "A/ro-dot.txt", "A/B/b.txt"};
    const QStringList txt{"A/A.TXT", "A/a~b.txt", "A/ro-dot.txt", "A/B/b.txt"};
    // "*.*" also matches README, which has no dot. The names starting with ~ and the dot-file that
    // is not read-only are left out.
    QTest::newRow("*.*: everything but ~ and plain dot-files") << "*.*" << all;
    QTest::newRow("txt matches A.TXT, not README") << "*.txt" << txt;
    QTest::newRow("TXT matches lower case") << "*.TXT" << txt;
    QTest::newRow("md") << "*.md" << QStringList{"A/notes.md"};
    QTest::newRow("no match") << "*.doc" << QStringList{};
}

void tst_FolderScan::listingFilters()
{
    QFETCH(QString, pattern);
    QFETCH(QStringList, expected);
    FileTree tree;
    // ~$x.txt and B/~lock.txt are never listed, under any pattern, while a~b.txt is, so only a
    // leading ~ excludes a name.
    tree.files({"A/~$x.txt", "A/a~b.txt", "A/A.TXT", "A/notes.md", "A/README", "A/.hidden",
                "A/.ro-hidden", "A/ro-dot.txt", "A/B/b.txt", "A/B/~lock.txt"});
    tree.readOnly(QStringLiteral("A/.ro-hidden")); // 35: hidden, archive and read-only: kept
    tree.readOnly(QStringLiteral("A/ro-dot.txt"));
    // folder.txt matches "*.txt" by name, yet it must never appear among the files.
    tree.folder(QStringLiteral("A/folder.txt")); // a folder is never a file
    std::vector<QString> paths;
    ListFolderFiles({tree.path(QStringLiteral("A/")), tree.path(QStringLiteral("A/B/"))}, pattern,
                    paths);
    // The whole list is compared, so both the order and the exclusions are checked.
    QCOMPARE(tree.relative(paths), expected);
}

void tst_FolderScan::specialFilesNeverBlock()
{
    FileTree tree;
    tree.files({"A/a.txt", "A/target.txt"});
    // A FIFO opened for reading waits for a writer, so the listing must judge x.txt without
    // hanging on it. A socket cannot be opened as a file at all.
    tree.fifo(QStringLiteral("A/x.txt"));
    tree.socket(QStringLiteral("A/s.txt"));
    tree.link(QStringLiteral("A/link.txt"), QStringLiteral("target.txt"));
    tree.link(QStringLiteral("A/dangling.txt"), QStringLiteral("gone.txt"));
    // A link to /dev/null leads to a device, not a regular file, so it is left out like the FIFO
    // and the socket. The dangling link is left out too, because nothing is there.
    tree.link(QStringLiteral("A/null.txt"), QStringLiteral("/dev/null"));
    QCOMPARE(tree.relative(ListFilesInFolder(tree.path(QStringLiteral("A")), "*.txt")),
             (QStringList{"a.txt", "link.txt", "target.txt"}));
    QVERIFY(!IsExistingFile(tree.path(QStringLiteral("A/x.txt"))));
    QVERIFY(!IsExistingFile(tree.path(QStringLiteral("A/s.txt"))));
    QVERIFY(!IsExistingFile(tree.path(QStringLiteral("A"))));
    QVERIFY(!IsExistingFile(tree.path(QStringLiteral("A/missing.txt"))));
    QVERIFY(!IsExistingFile(QString()));
    // A link is judged by its target: link.txt reaches a regular file and so counts as one.
    QVERIFY(IsExistingFile(tree.path(QStringLiteral("A/link.txt"))));
}

void tst_FolderScan::attributeWord_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("word");
    // Read as bits from these rows: 32 for a plain file, 16 for a folder, 2 more for a leading
    // dot, 1 more for read-only, and 1024 more for a link (1056 = 1024 + 32). A missing path or a
    // dangling link gives -1.
    QTest::newRow("file") << "f.txt" << 32;
    QTest::newRow("dot-file") << ".f" << 34;
    QTest::newRow("read-only") << "ro.txt" << 33;
    QTest::newRow("read-only dot-file") << ".ro" << 35;
    QTest::newRow("folder") << "D" << 16;
    QTest::newRow("folder with final separator") << "D/" << 16;
    QTest::newRow("dot-folder") << ".D" << 18;
    QTest::newRow("link to file") << "lf" << 1056;
    QTest::newRow("link to folder") << "ld" << 1040;
    QTest::newRow("missing") << "missing" << -1;
    QTest::newRow("dangling link") << "dangling" << -1;
}

void tst_FolderScan::attributeWord()
{
    QFETCH(QString, path);
    QFETCH(int, word);
    FileTree tree;
    tree.files({"f.txt", ".f", "ro.txt", ".ro"});
    tree.readOnly(QStringLiteral("ro.txt"));
    tree.readOnly(QStringLiteral(".ro"));
    tree.folder(QStringLiteral("D"));
    tree.folder(QStringLiteral(".D"));
    tree.link(QStringLiteral("lf"), QStringLiteral("f.txt"));
    tree.link(QStringLiteral("ld"), QStringLiteral("D"));
    tree.link(QStringLiteral("dangling"), QStringLiteral("nowhere"));
    QCOMPARE(AttributeWord(tree.path(path)), word);
    // IsFolder must agree with the word: true only for a non-negative word with bit 16 set, so a
    // link to a folder counts as one and a dangling link does not.
    QCOMPARE(IsFolder(tree.path(path)), word >= 0 && (word & 16) != 0);
}

void tst_FolderScan::wildcard_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<bool>("matches");
    // "*.*" matches any name here, with no dot, with several dots, and even the empty name.
    QTest::newRow("*.* without dot") << "README"
                                     << "*.*" << true;
    QTest::newRow("*.* with dots") << "a.b.c"
                                   << "*.*" << true;
    QTest::newRow("case") << "A.TXT"
                          << "*.txt" << true;
    QTest::newRow("accented case") << "\u00c9T\u00c9.TXT"
                                   << "\u00e9t\u00e9.txt" << true;
    // The pattern must match the whole name: a.txt.bak ends in .bak and fails. A bare "txt" fails
    // because "*.txt" needs the dot.
    QTest::newRow("other extension") << "a.txt.bak"
                                     << "*.txt" << false;
    QTest::newRow("no extension") << "txt"
                                  << "*.txt" << false;
    QTest::newRow("question mark") << "a.tx1"
                                   << "*.tx?" << true;
    QTest::newRow("question mark needs a character") << "a.tx"
                                                     << "*.tx?" << false;
    // A trailing ".*" also accepts a stem with no extension, so abc matches abc.*.
    QTest::newRow("stem with .*") << "abc"
                                  << "abc.*" << true;
    QTest::newRow("empty name") << ""
                                << "*.*" << true;
    // A letter outside the Basic Multilingual Plane folds like any other.
    QTest::newRow("astral letter, other case")
        << QString("d." + QString::fromUcs4(U"\U00010400"))
        << QString("*." + QString::fromUcs4(U"\U00010428")) << true;
    // Folding must join only the case pair: U+10400 matches U+10428 but not U+10401.
    QTest::newRow("astral letter, other letter")
        << QString("d." + QString::fromUcs4(U"\U00010400"))
        << QString("*." + QString::fromUcs4(U"\U00010401")) << false;
}

void tst_FolderScan::wildcard()
{
    QFETCH(QString, name);
    QFETCH(QString, pattern);
    QFETCH(bool, matches);
    QCOMPARE(MatchesWildcard(name, pattern), matches);
}

void tst_FolderScan::unusualCharacters_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("unusual");
    QTest::newRow("plain") << "Reports 2021" << false;
    QTest::newRow("accents and CJK") << "caf\u00e9 \u4e2d" << false;
    // '?' counts as unusual, as does a control character.
    QTest::newRow("question mark") << "what?" << true;
    QTest::newRow("control") << "a\tb" << true;
    // DEL and the C1 range count as unusual. U+00A0, the first code point after that range, does
    // not.
    QTest::newRow("DEL") << "a\u007f" << true;
    QTest::newRow("C1") << "a\u0085" << true;
    QTest::newRow("after C1") << "a\u00a0" << false;
}

void tst_FolderScan::unusualCharacters()
{
    QFETCH(QString, name);
    QFETCH(bool, unusual);
    QCOMPARE(HasUnusualCharacters(name), unusual);
}

void tst_FolderScan::moreParentsThanKeptOpen()
{
    // Forty siblings, each with a chain below: more folders than the scan keeps open, so many
    // are reached from an ancestor further up, or from the start, and still in walk order.
    FileTree tree;
    QStringList expectedFolders{"A/"}, expectedFiles;
    // Forty siblings times three levels gives 120 folders below A, each holding one x.txt. The
    // expected lists are built level by level, which is the breadth-first order.
    for (const char *level : {"", "t/", "t/u/"}) {
        for (int i = 0; i < 40; ++i) {
            // Zero-padding to two digits makes s00 to s39 sort in numeric order, so the expected
            // order matches the walk's ordinal sort.
            const QString folder = QStringLiteral("A/s%1/").arg(i, 2, 10, QChar(u'0')) + level;
            tree.file(folder + "x.txt");
            expectedFolders << folder;
            expectedFiles << folder + "x.txt";
        }
    }
    test::FakeServices fake;
    FolderList folders{tree.path(QStringLiteral("A/"))};
    FolderScan scan(fake.services, QStringLiteral("*.txt"));
    scan.walk(folders);
    QCOMPARE(tree.relative(folders), expectedFolders);
    std::vector<QString> found, fromDisk;
    // The FolderScan listing and the plain disk listing must both give the same files in walk
    // order.
    scan.listFiles(folders, found);
    ListFolderFiles(folders, QStringLiteral("*.txt"), fromDisk);
    QCOMPARE(tree.relative(found), expectedFiles);
    QCOMPARE(tree.relative(fromDisk), expectedFiles);
}

void tst_FolderScan::scanReadsEachFolderOnceWithTheSameResult_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<bool>("changeBetween"); // files made and removed after the walk
    QTest::newRow("all files") << "*.*" << false;
    QTest::newRow("one extension") << "*.txt" << false;
    QTest::newRow("list changed after the walk") << "*.*" << true;
}

void tst_FolderScan::scanReadsEachFolderOnceWithTheSameResult()
{
    QFETCH(QString, pattern);
    QFETCH(bool, changeBetween);
    FileTree tree;
    // The tree mixes every case the other tests check one at a time: ~ names, dot-files, links in
    // and out of the tree, a file link, a FIFO, a name that is not valid UTF-8 and a 600-deep
    // one-letter chain.
    tree.files({"A/a.txt", "A/~$a.txt", "A/.dot", "A/z.md", "A/B/b.txt", "A/B/D/d.TXT", "A/C/c.txt",
                "A/C/.hidden/h.txt", "E/e.txt"});
    tree.readOnly(QStringLiteral("A/.dot"));
    tree.link(QStringLiteral("A/C/toE"), tree.path(QStringLiteral("E")));
    tree.link(QStringLiteral("A/C/up"), tree.path(QStringLiteral("A")));
    tree.link(QStringLiteral("A/B/file-link.txt"), QStringLiteral("b.txt"));
    tree.fifo(QStringLiteral("A/B/pipe.txt"));
    tree.rawFile(QStringLiteral("A/B"), QByteArray("bad\xff.txt"));
    tree.deepChain(QStringLiteral("A/deep"), 1, 600);

    test::FakeServices apart;
    FolderList walked{tree.path(QStringLiteral("A/"))};
    GetSubDirectories2016(apart.services, walked, true);

    test::FakeServices together;
    FolderList scanned{tree.path(QStringLiteral("A/"))};
    FolderScan scan(together.services, pattern);
    scan.walk(scanned);
    // FolderScan's walk must give exactly the list GetSubDirectories2016 gives and yield just as
    // often, with the pattern making no difference to either.
    QCOMPARE(scanned, walked);
    QCOMPARE(together.pump.count, apart.pump.count);
    if (changeBetween) {
        // A list that is no longer the walked one is listed from the disk.
        tree.file(QStringLiteral("A/B/late.txt"));
        // Removing the first folder from both lists makes the scanned list differ from the one the
        // scan walked, so its listing has to match a fresh disk listing that includes late.txt.
        scanned.erase(scanned.begin());
        walked.erase(walked.begin());
    }
    std::vector<QString> expected, found;
    // The reference listing is read from disk for the same folders and pattern.
    ListFolderFiles(walked, pattern, expected);
    scan.listFiles(scanned, found);
    QCOMPARE(tree.relative(found), tree.relative(expected));
    // A non-empty result rules out a pass where both sides come back empty.
    QVERIFY(!found.empty());
}

QTEST_GUILESS_MAIN(tst_FolderScan)
#include "tst_folderscan.moc"
