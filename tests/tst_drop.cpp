// Drag and drop on the file list, with synthesized drop data (never a real drag loop).
#include "filelist/commands.h"
#include "filelist/folderscan.h"
#include "platform/paths.h"
#include "support/fakes.h"
#include "support/filelist_tree.h"

#include <QMimeData>
#include <QUrl>
#include <QtTest>

using namespace corvane;
using corvane::test::FileTree;

namespace {
QUrl local(const QString &path)
{
    return QUrl::fromLocalFile(path);
}
} // namespace

class tst_Drop : public QObject
{
    Q_OBJECT
private slots:
    void dragOver_data();
    void dragOver();
    void dropKeepsOrderAndFiltersFoldersOnly();
    void dropFolderWithFinalSeparator();
    void dropListsBeforeWalking();
    void dropSkipsLinksThatNameNoFile();
    void dropTakesOnlyFullPathsAndDragOverAgrees_data();
    void dropTakesOnlyFullPathsAndDragOverAgrees();
    void dropTakesLinksOfThisMachineOnly_data();
    void dropTakesLinksOfThisMachineOnly();
};

void tst_Drop::dragOver_data()
{
    QTest::addColumn<QList<QUrl>>("urls");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("text only") << QList<QUrl>{} << "some text" << false;
    QTest::newRow("web address only")
        << QList<QUrl>{QUrl("https://corvane.example/a.txt")} << "" << false;
    QTest::newRow("one local file") << QList<QUrl>{local("/tmp/a.txt")} << "" << true;
    QTest::newRow("web and local")
        << QList<QUrl>{QUrl("https://corvane.example/a.txt"), local("/tmp/a.txt")} << "" << true;
}

void tst_Drop::dragOver()
{
    QFETCH(QList<QUrl>, urls);
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    QMimeData data;
    if (!urls.isEmpty())
        data.setUrls(urls);
    if (!text.isEmpty())
        data.setText(text);
    QCOMPARE(ListView1_OLEDragOver(data), accepted);

    // A drop of refused data appends nothing either.
    if (!accepted) {
        test::FakeServices fake;
        FileListModel list;
        ListView1_OLEDragDrop(fake.services, list, data);
        QCOMPARE(list.count(), 0);
    }
}

void tst_Drop::dropKeepsOrderAndFiltersFoldersOnly()
{
    FileTree tree;
    tree.files({"~$lock.txt", ".dot", "one.txt", "two", "A/a.txt", "A/~$x.txt", "A/.hidden",
                "A/README", "A/B/b.txt", "C/c.md"});
    tree.fifo(QStringLiteral("pipe.txt"));
    tree.fifo(QStringLiteral("A/x.txt"));
    test::FakeServices fake;
    FileListModel list;
    QMimeData data;
    data.setUrls({local(tree.path("~$lock.txt")), local(tree.path("A")),
                  QUrl("https://corvane.example/remote.txt"), local(tree.path(".dot")),
                  local(tree.path("C")), local(tree.path("missing.txt")),
                  local(tree.path("pipe.txt")), local(tree.path("A"))});
    ListView1_OLEDragDrop(fake.services, list, data);
    // Dropped files exactly as dropped, whatever they are; dropped folders walked and filtered;
    // a folder dropped twice is listed twice.
    QCOMPARE(tree.relative(QStringList(list.rows().begin(), list.rows().end())),
             (QStringList{"~$lock.txt", "A/a.txt", "A/README", "A/B/b.txt", ".dot", "C/c.md",
                          "missing.txt", "pipe.txt", "A/a.txt", "A/README", "A/B/b.txt"}));
    QCOMPARE(fake.pointer.value(), int(PointerDefault)); // a drop never shows the hourglass
    QVERIFY(fake.dialogs.shown.isEmpty());
}

void tst_Drop::dropFolderWithFinalSeparator()
{
    FileTree tree;
    tree.files({"A/a.txt", "A/B/b.txt"});
    test::FakeServices fake;
    FileListModel list;
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(tree.path("A/"))});
    ListView1_OLEDragDrop(fake.services, list, data);
    QCOMPARE(tree.relative(QStringList(list.rows().begin(), list.rows().end())),
             (QStringList{"A/a.txt", "A/B/b.txt"}));
}

void tst_Drop::dropListsBeforeWalking()
{
    FileTree tree;
    tree.files({"first.txt", "A/a.txt", "A/B/b.txt"});
    test::FakeServices fake;
    FileListModel list;
    QStringList seenDuringWalk;
    fake.pump.onYield = [&] {
        if (seenDuringWalk.isEmpty())
            seenDuringWalk = QStringList(list.rows().begin(), list.rows().end());
    };
    QMimeData data;
    data.setUrls({local(tree.path("first.txt")), local(tree.path("A"))});
    ListView1_OLEDragDrop(fake.services, list, data);
    QCOMPARE(tree.relative(seenDuringWalk), QStringList{"first.txt"});
    QCOMPARE(list.count(), 3);
}

void tst_Drop::dropSkipsLinksThatNameNoFile()
{
    FileTree tree;
    tree.files({"real.txt", "50% off.txt", "caf\u00e9.txt", "A/a.txt"});
    tree.rawFile(QString(), QByteArray("bad\xff.txt")); // not UTF-8: its bytes are kept
    const QByteArray root = QUrl::fromLocalFile(tree.root()).toEncoded();
    // As a file manager sends it: one link a line, percent-encoded bytes.
    const QByteArray uriList =
        root + "/real.txt\r\n" + "file://\r\n" + root + "/real.txt%00.bogus\r\n" + root + "/A\r\n" +
        root + "/bad%FF.txt\r\n" + root + "/50%25%20off.txt\r\n" + root + "/A%00\r\n" + root +
        "/caf%C3%A9.txt\r\n" + root + "/missing.txt\r\n";
    QMimeData data;
    data.setData(QStringLiteral("text/uri-list"), uriList);
    test::FakeServices fake;
    FileListModel list;
    ListView1_OLEDragDrop(fake.services, list, data);
    // Every other link is kept exactly as dropped, in drop order.
    QCOMPARE(tree.relative(QStringList(list.rows().begin(), list.rows().end())),
             (QStringList{"real.txt", "A/a.txt", "bad" + pathFromNative("\xff") + ".txt",
                          "50% off.txt", "caf\u00e9.txt", "missing.txt"}));
    for (const QString &row : list.rows())
        QVERIFY(!row.contains(QChar(0)) && !row.contains(QChar::ReplacementCharacter));
    QVERIFY(IsExistingFile(list.text(3))); // regression: it was left out
    QVERIFY(fake.dialogs.shown.isEmpty());
}

void tst_Drop::dropTakesOnlyFullPathsAndDragOverAgrees_data()
{
    QTest::addColumn<QString>("uri"); // one line of the uri-list, %1 the tree's folder URL
    QTest::newRow("relative file") << "file:a.txt";
    QTest::newRow("relative folder") << "file:A";
    QTest::newRow("NUL cutting a folder's path short") << "%1/A%00junk";
    QTest::newRow("no path") << "file:";
}

void tst_Drop::dropTakesOnlyFullPathsAndDragOverAgrees()
{
    QFETCH(QString, uri);
    FileTree tree;
    tree.files({"a.txt", "A/a.txt"});
    const QByteArray line =
        uri.arg(QUrl::fromLocalFile(tree.path("")).toString(QUrl::StripTrailingSlash)).toUtf8() +
        "\r\n";
    QMimeData data;
    data.setData(QStringLiteral("text/uri-list"), line);
    QVERIFY(!ListView1_OLEDragOver(data));
    test::FakeServices fake;
    FileListModel list;
    ListView1_OLEDragDrop(fake.services, list, data);
    QCOMPARE(list.count(), 0);

    // The other entries of the same drop are taken as usual.
    data.setData(QStringLiteral("text/uri-list"),
                 line + QUrl::fromLocalFile(tree.path("a.txt")).toEncoded() + "\r\n");
    QVERIFY(ListView1_OLEDragOver(data));
    ListView1_OLEDragDrop(fake.services, list, data);
    QCOMPARE(tree.relative(QStringList(list.rows().begin(), list.rows().end())),
             QStringList{"a.txt"});
}

void tst_Drop::dropTakesLinksOfThisMachineOnly_data()
{
    // One link a row, %1 the tree's folder as a path; the entry it gives (relative to the tree),
    // or nothing when the link names no file here.
    QTest::addColumn<QString>("uri");
    QTest::addColumn<QStringList>("entries");
    QTest::newRow("empty host") << "file://%1/a.txt" << QStringList{"a.txt"};
    QTest::newRow("localhost") << "file://localhost%1/a.txt" << QStringList{"a.txt"};
    QTest::newRow("localhost in capitals") << "file://LocalHost%1/a.txt" << QStringList{"a.txt"};
    QTest::newRow("this machine's name")
        << "file://" + QSysInfo::machineHostName() + "%1/a.txt" << QStringList{"a.txt"};
    QTest::newRow("localhost, a folder") << "file://localhost%1/A" << QStringList{"A/a.txt"};
    QTest::newRow("another machine") << "file://otherhost.example%1/a.txt" << QStringList{};
    // A folder name taken for a host must not turn into the path of another file here.
    QTest::newRow("a host that looks like a folder") << "file:/%1/a.txt" << QStringList{};
}

void tst_Drop::dropTakesLinksOfThisMachineOnly()
{
    QFETCH(QString, uri);
    QFETCH(QStringList, entries);
    FileTree tree;
    tree.files({"a.txt", "A/a.txt"});
    QMimeData data;
    data.setData(QStringLiteral("text/uri-list"), uri.arg(tree.root()).toUtf8() + "\r\n");
    // A drop left with nothing is refused as it comes over the list.
    QCOMPARE(ListView1_OLEDragOver(data), !entries.isEmpty());
    test::FakeServices fake;
    FileListModel list;
    ListView1_OLEDragDrop(fake.services, list, data);
    QCOMPARE(tree.relative(QStringList(list.rows().begin(), list.rows().end())), entries);
    for (const QString &row : list.rows())
        QVERIFY(row.startsWith(tree.root() + QLatin1Char('/')));
}

QTEST_GUILESS_MAIN(tst_Drop)
#include "tst_drop.moc"
