// The shared operations of the file list: path normalising and the exact membership test.
#include "filelist/filelistmodel.h"
#include "filelist/pathfix.h"

#include <QtTest>

using namespace corvane;

// Table-driven cases for FixDoubleBackslashes and for the exact membership test of the list model.
class tst_FileList : public QObject
{
    Q_OBJECT
private slots:
    void fixDoubleBackslashes_data();
    void fixDoubleBackslashes();
    void listViewContains_data();
    void listViewContains();
};

// Only '/' is a separator here. A leading run of separators becomes one, so "///srv" and "////"
// both shrink to a single slash. Inside a path, each pair is replaced once in a single
// left-to-right pass, so a run of four becomes two, and so does a run of three. Backslashes and
// empty text come back unchanged.
void tst_FileList::fixDoubleBackslashes_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("fixed");
    QTest::newRow("clean") << "/data/a.txt"
                           << "/data/a.txt";
    QTest::newRow("doubled inside") << "/data//sub//a.txt"
                                    << "/data/sub/a.txt";
    QTest::newRow("root folder joined with a name") << "//a.txt"
                                                    << "/a.txt";
    QTest::newRow("leading run of three") << "///srv/a.txt"
                                          << "/srv/a.txt";
    QTest::newRow("run of four inside: single pass") << "/data////a.txt"
                                                     << "/data//a.txt";
    QTest::newRow("run of three inside") << "/data///a.txt"
                                         << "/data//a.txt";
    QTest::newRow("relative, doubled") << "data//a.txt"
                                       << "data/a.txt";
    QTest::newRow("separators only") << "////"
                                     << "/";
    QTest::newRow("one separator") << "/"
                                   << "/";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("backslashes are names here") << "C:\\\\a.txt"
                                                << "C:\\\\a.txt";
}

void tst_FileList::fixDoubleBackslashes()
{
    QFETCH(QString, path);
    QFETCH(QString, fixed);
    QCOMPARE(FixDoubleBackslashes(path), fixed);
}

// Membership is an exact, case-sensitive comparison with a whole entry: no trimming, no path
// normalising and no prefix match, and empty text is never found.
void tst_FileList::listViewContains_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("contained");
    QTest::newRow("equal") << "/data/a.txt" << true;
    QTest::newRow("second entry") << "/data/B.txt" << true;
    QTest::newRow("letter case") << "/DATA/A.TXT" << false;
    QTest::newRow("trailing blank") << "/data/a.txt " << false;
    QTest::newRow("doubled separator") << "/data//a.txt" << false;
    QTest::newRow("prefix") << "/data/a" << false;
    QTest::newRow("empty") << "" << false;
}

void tst_FileList::listViewContains()
{
    QFETCH(QString, text);
    QFETCH(bool, contained);
    FileListModel list;
    // The second entry keeps an uppercase B, so the letter-case rows test an entry other than the
    // first.
    list.append(QStringList{"/data/a.txt", "/data/B.txt"});
    // The free function and the model's own contains() must agree on every row.
    QCOMPARE(ListViewContains(list, text), contained);
    QCOMPARE(list.contains(text), contained);
}

QTEST_GUILESS_MAIN(tst_FileList)
#include "tst_filelist.moc"
