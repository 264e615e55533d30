// The keyboard in the window: Escape stops a run or a folder scan.
#include "support/window_fixture.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>
#include <QtTest>

using namespace corvane;
using corvane::test::WindowFixture;

namespace {

QStringList texts(const TextListModel &list)
{
    return QStringList(list.rows().begin(), list.rows().end());
}

// Files that each hold "needle <n>", listed in the window's file list.
void listNeedles(WindowFixture &fx, int count)
{
    for (int n = 1; n <= count; ++n) {
        const QString name = QStringLiteral("data/f%1.txt").arg(n);
        fx.writeProgramFile(name, QStringLiteral("needle %1").arg(n).toUtf8());
        fx.form().fileList().append(fx.programDir() + u'/' + name);
    }
    fx.form().Text10->setText(QStringLiteral("needle"));
    fx.form().Text1->setText(QStringLiteral("0"));
}

} // namespace

class tst_WindowKeys : public QObject
{
    Q_OBJECT
private slots:
    void escapeStopsTheRun_data();
    void escapeStopsTheRun();
    void escapeWithoutARunChangesNothing();
    void escapeStopsTheFolderScan();
};

void tst_WindowKeys::escapeStopsTheRun_data()
{
    QTest::addColumn<QString>("focus");
    QTest::newRow("file list") << "ListView1";
    QTest::newRow("results list") << "ListView2";
    QTest::newRow("the button that started it") << "PushButton3";
    QTest::newRow("a text box") << "Text10";
    QTest::newRow("the window itself") << "Form1";
}

void tst_WindowKeys::escapeStopsTheRun()
{
    QFETCH(QString, focus);
    WindowFixture fx;
    Form1 &w = fx.open();
    listNeedles(fx, 4);
    QWidget *target = focus == QLatin1String("Form1") ? &w : w.findChild<QWidget *>(focus);
    QVERIFY(target);
    fx.fakes.pump.onYield = [&] {
        if (fx.fakes.pump.count == 2)
            QTest::keyClick(target, Qt::Key_Escape);
    };
    QTest::mouseClick(w.PushButton3, Qt::LeftButton);
    QCOMPARE(fx.messages(), QStringList{"Stopped after 2 of 4 files."});
    QCOMPARE(texts(w.results()), (QStringList{"needle 1", "needle 2", ""}));
    QCOMPARE(fx.fakes.pointer.value(), int(PointerDefault));
    QCOMPARE(fx.fakes.progress.text(), kIdleProgressCaption);
}

// Escape is an addition: pressed while nothing runs, it leaves the next run whole.
void tst_WindowKeys::escapeWithoutARunChangesNothing()
{
    WindowFixture fx;
    Form1 &w = fx.open();
    listNeedles(fx, 3);
    QTest::keyClick(w.ListView1, Qt::Key_Escape);
    QTest::keyClick(&w, Qt::Key_Escape);
    QVERIFY(fx.messages().isEmpty());
    QTest::mouseClick(w.PushButton3, Qt::LeftButton);
    QCOMPARE(fx.messages(), QStringList{"Done."});
    QCOMPARE(texts(w.results()), (QStringList{"needle 1", "needle 2", "needle 3", ""}));
}

// Stopped at its first yield, the walk keeps the chosen folder and the folders found in it;
// their files are listed and the pointer comes back.
void tst_WindowKeys::escapeStopsTheFolderScan()
{
    WindowFixture fx;
    Form1 &w = fx.open();
    for (const char *name : {"top/r.txt", "top/A/a.txt", "top/A/B/b.txt", "top/C/c.txt"})
        fx.writeProgramFile(QLatin1String(name), "one\n");
    const QString top = fx.programDir() + QStringLiteral("/top");
    fx.fakes.dialogs.texts << QStringLiteral("txt") << top;
    fx.fakes.pump.onYield = [&] {
        if (fx.fakes.pump.count == 1)
            QTest::keyClick(w.ListView1, Qt::Key_Escape);
    };
    QTest::mouseClick(w.PushButton1, Qt::LeftButton);
    QCOMPARE(texts(w.fileList()),
             (QStringList{top + "/r.txt", top + "/A/a.txt", top + "/C/c.txt"}));
    QCOMPARE(fx.fakes.pointer.value(), int(PointerDefault));
    QVERIFY(fx.messages().isEmpty());
    // The next scan walks the whole tree.
    fx.fakes.pump.onYield = nullptr;
    w.fileList().clear();
    fx.fakes.dialogs.texts << QStringLiteral("txt") << top;
    QTest::mouseClick(w.PushButton1, Qt::LeftButton);
    QCOMPARE(w.fileList().count(), 4);
}

QTEST_MAIN(tst_WindowKeys)
#include "tst_window_keys.moc"
