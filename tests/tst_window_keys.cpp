// The keyboard in the window: Escape stops a run or a folder scan; the lists keep their current
// row in sight; Return presses the focused button; Tab visits both option buttons.
#include "shell/appshell.h"
#include "support/window_fixture.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTreeView>
#include <QtTest>

using namespace corvane;
using corvane::test::WindowFixture;

namespace {

// Either list: the file list's model or the results.
template <class List> QStringList texts(const List &list)
{
    const auto rows = list.rows();
    return QStringList(rows.begin(), rows.end());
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
    void keyboardKeepsTheCurrentRowInSight_data();
    void keyboardKeepsTheCurrentRowInSight();
    void returnPressesTheFocusedButton_data();
    void returnPressesTheFocusedButton();
    void tabVisitsBothOptionButtons_data();
    void tabVisitsBothOptionButtons();
    void arrowsMoveBetweenOptionButtons();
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

void tst_WindowKeys::keyboardKeepsTheCurrentRowInSight_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<int>("row"); // the current row afterwards, 1-based
    const QList<int> tenDown(10, Qt::Key_Down);
    for (const char *list : {"ListView1", "ListView2"}) {
        QTest::addRow("%s: Down ten times", list) << list << tenDown << 11;
        QTest::addRow("%s: Page Down twice", list)
            << list << QList<int>{Qt::Key_PageDown, Qt::Key_PageDown} << -1;
        QTest::addRow("%s: End", list) << list << QList<int>{Qt::Key_End} << 200;
        QTest::addRow("%s: End, then Home", list)
            << list << QList<int>{Qt::Key_End, Qt::Key_Home} << 1;
        QTest::addRow("%s: End, then Up", list)
            << list << QList<int>{Qt::Key_End, Qt::Key_Up} << 199;
    }
}

// The current row is where Delete acts: after any key that moves it, it shows. Only rows scroll,
// so a list scrolled right to read long rows stays there.
void tst_WindowKeys::keyboardKeepsTheCurrentRowInSight()
{
    QFETCH(QString, list);
    QFETCH(QList<int>, keys);
    QFETCH(int, row);
    WindowFixture fx;
    Form1 &w = fx.open();
    auto *view = w.findChild<QTreeView *>(list);
    QStringList rows;
    for (int n = 1; n <= 200; ++n)
        rows << QStringLiteral("/data/entry %1.txt").arg(n);
    if (view == w.ListView1)
        w.fileList().append(rows);
    else
        w.results().append(rows);
    const QAbstractItemModel &model = *view->model();
    view->header()->resizeSection(0, 2000);
    QCoreApplication::processEvents(); // the scroll bars follow the new width
    view->horizontalScrollBar()->setValue(300);
    QCOMPARE(view->horizontalScrollBar()->value(), 300);
    view->setFocus();
    view->setCurrentIndex(model.index(0, 0));
    for (int key : keys)
        QTest::keyClick(view, Qt::Key(key));
    const QModelIndex current = view->currentIndex();
    if (row > 0)
        QCOMPARE(current.row() + 1, row);
    else
        QVERIFY(current.row() > 10); // two pages down
    const QRect shown = view->viewport()->rect();
    const QRect at = view->visualRect(current);
    QVERIFY2(at.top() >= shown.top() && at.bottom() <= shown.bottom(),
             qPrintable(QStringLiteral("row %1 at y %2..%3 outside 0..%4")
                            .arg(current.row() + 1)
                            .arg(at.top())
                            .arg(at.bottom())
                            .arg(shown.bottom())));
    QCOMPARE(view->horizontalScrollBar()->value(), 300);
}

void tst_WindowKeys::returnPressesTheFocusedButton_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<QStringList>("messages");
    const QStringList help{helpText()};
    QTest::newRow("Return on Help") << "PushButton4" << int(Qt::Key_Return) << help;
    QTest::newRow("Enter on Help") << "PushButton4" << int(Qt::Key_Enter) << help;
    QTest::newRow("Return on Start Extracting")
        << "PushButton3" << int(Qt::Key_Return) << QStringList{"No files added."};
    QTest::newRow("Return in a text box presses nothing")
        << "Text10" << int(Qt::Key_Return) << QStringList{};
    QTest::newRow("Return in a list presses nothing")
        << "ListView2" << int(Qt::Key_Return) << QStringList{};
}

void tst_WindowKeys::returnPressesTheFocusedButton()
{
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(QStringList, messages);
    WindowFixture fx;
    Form1 &w = fx.open();
    auto *target = w.findChild<QWidget *>(focus);
    target->setFocus();
    QTest::keyClick(target, Qt::Key(key));
    QCOMPARE(fx.messages(), messages);
    // No button is the window's default, so Return can never press one that has no focus.
    for (QPushButton *button : w.findChildren<QPushButton *>()) {
        QVERIFY(!button->isDefault());
        QVERIFY(!button->autoDefault());
    }
}

void tst_WindowKeys::tabVisitsBothOptionButtons_data()
{
    QTest::addColumn<bool>("byLine"); // which option button is set
    QTest::addColumn<bool>("backwards");
    QTest::newRow("find by text set, Tab") << false << false;
    QTest::newRow("find by line set, Tab") << true << false;
    QTest::newRow("find by text set, Shift+Tab") << false << true;
    QTest::newRow("find by line set, Shift+Tab") << true << true;
}

// The window's tab order, from the last command button to the lines-below box, by real Tab
// presses: both option buttons are stops whichever of them is set.
void tst_WindowKeys::tabVisitsBothOptionButtons()
{
    QFETCH(bool, byLine);
    QFETCH(bool, backwards);
    WindowFixture fx;
    Form1 &w = fx.open();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    (byLine ? w.Option2 : w.Option1)->setChecked(true);
    QList<QWidget *> order = {w.PushButton18, w.Option2, w.Option1, w.Text3,
                              w.Text10,       w.Check1,  w.Text1,   w.Text2};
    if (backwards)
        std::reverse(order.begin(), order.end());
    order.first()->setFocus(Qt::OtherFocusReason);
    for (QWidget *next : order.mid(1)) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab,
                        backwards ? Qt::ShiftModifier : Qt::NoModifier);
        QCOMPARE(QApplication::focusWidget()->objectName(), next->objectName());
    }
    // Tab only moves the focus; the option that was set stays set.
    QCOMPARE(w.option2(), byLine);
}

void tst_WindowKeys::arrowsMoveBetweenOptionButtons()
{
    WindowFixture fx;
    Form1 &w = fx.open();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    w.Option1->setFocus(Qt::TabFocusReason);
    QTest::keyClick(w.Option1, Qt::Key_Down);
    QCOMPARE(QApplication::focusWidget(), w.Option2);
    QVERIFY(w.option2());
    QTest::keyClick(w.Option2, Qt::Key_Up);
    QCOMPARE(QApplication::focusWidget(), w.Option1);
    QVERIFY(w.option1());
}

QTEST_MAIN(tst_WindowKeys)
#include "tst_window_keys.moc"
