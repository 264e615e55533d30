// The two lists of the window: removing and reordering entries of the file list, clearing
// both lists, and drops on the file list.
#include "filelist/reorder.h"
#include "platform/paths.h"
#include "shell/listmenus.h"
#include "support/engine_fixtures.h"
#include "support/window_fixture.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QToolTip>
#include <QTreeView>
#include <QtTest>
#include <fcntl.h>
#include <unistd.h>

using namespace corvane;
using corvane::test::sendMouse;
using corvane::test::WindowFixture;

namespace {
// Either list: the file list's model or the results.
template <class List> QStringList texts(const List &list)
{
    // rows() may hand back any range with begin and end, so the QStringList is built from that
    // pair; QCOMPARE can then set it against a literal list and print both when they differ.
    const auto rows = list.rows();
    return QStringList(rows.begin(), rows.end());
}

// Clearing first makes the list hold exactly these entries, whatever the window or an earlier step
// left in it.
template <class List> void fill(List &list, const QStringList &entries)
{
    list.clear();
    list.append(entries);
}
} // namespace

// Each slot builds its own list or WindowFixture, so nothing carries from one test to the next;
// each _data slot feeds rows to the slot of the same name through QFETCH.
class tst_WindowLists : public QObject
{
    Q_OBJECT
private slots:
    void dragMovesOnePlacePerEntry();
    void jumpExchangesOnlyTwo();
    void sameTextChangesNothing();
    void moveWithoutPressChangesNothing();
    void dragScrollsByScreenRow_data();
    void dragScrollsByScreenRow();
    void draggedEntryRemovedStopsTheDrag();
    void removalKeys_data();
    void removalKeys();
    void removalRefused_data();
    void removalRefused();
    void doubleClickRemoves();
    void clearFilesUnlessBusy();
    void clearResults();
    void reorderDragInTheWindow();
    void movesWithNoButtonHeldNeverReorder_data();
    void movesWithNoButtonHeldNeverReorder();
    void dropAddsFiles();
    void anyFileNameIsListedAndShownOneLine();
    void dropTakesLinksOfThisMachineOnly();
    void tooltipsOverRows();
};

// Reorder entries count from 1: itemClick(1) takes "a", and each move onto the next entry
// exchanges it with that neighbour while the dragged reference follows it, so after entries 2, 3
// and 4 "a" ends last. Screen y 330 lies in the band 305..364 where, as dragScrollsByScreenRow
// shows, no scroll is asked.
void tst_WindowLists::dragMovesOnePlacePerEntry()
{
    TextListModel list;
    fill(list, {"a", "b", "c", "d"});
    ListReorder drag(list);
    drag.mouseDown();
    drag.itemClick(1);
    for (int row = 2; row <= 4; ++row) {
        const ListReorder::Move move = drag.mouseMove(row, 330);
        QVERIFY(move.exchanged);
        QCOMPARE(move.select, row);
        QCOMPARE(drag.draggedItem(), row);
    }
    QCOMPARE(texts(list), (QStringList{"b", "c", "d", "a"}));
    drag.mouseUp();
    QVERIFY(!drag.dragArmed());
    QCOMPARE(drag.draggedItem(), 4); // kept until the next click
}

// Moving straight from entry 1 to entry 4 swaps only those two; "b" and "c" between them keep
// their places, so a jump is not a shift.
void tst_WindowLists::jumpExchangesOnlyTwo()
{
    TextListModel list;
    fill(list, {"a", "b", "c", "d"});
    ListReorder drag(list);
    drag.mouseDown();
    drag.itemClick(1);
    drag.mouseMove(4, 330);
    QCOMPARE(texts(list), (QStringList{"d", "b", "c", "a"}));
}

// Exchanging two equal texts would change nothing visible, so the move reports no exchange,
// scrollTo and select of 0 (none), and the dragged reference stays on entry 2.
void tst_WindowLists::sameTextChangesNothing()
{
    TextListModel list;
    fill(list, {"a", "x", "x"});
    ListReorder drag(list);
    drag.mouseDown();
    drag.itemClick(2);
    const ListReorder::Move move = drag.mouseMove(3, 0);
    QVERIFY(!move.exchanged);
    QCOMPARE(move.scrollTo, 0);
    QCOMPARE(move.select, 0);
    QCOMPARE(drag.draggedItem(), 2);
}

// A click alone does not arm the drag; mouseDown must come first. Once armed, target 0 stands for
// a pointer over no entry, which also exchanges nothing.
void tst_WindowLists::moveWithoutPressChangesNothing()
{
    TextListModel list;
    fill(list, {"a", "b"});
    ListReorder drag(list);
    drag.itemClick(1);
    QVERIFY(!drag.mouseMove(2, 330).exchanged);
    drag.mouseDown();
    QVERIFY(!drag.mouseMove(0, 330).exchanged); // over no entry
    QCOMPARE(texts(list), (QStringList{"a", "b"}));
}

void tst_WindowLists::dragScrollsByScreenRow_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("target");
    QTest::addColumn<int>("screenY");
    QTest::addColumn<int>("scrollTo");
    QTest::newRow("above 305 scrolls up") << 2 << 3 << 304 << 2;
    QTest::newRow("305 stays") << 2 << 3 << 305 << 0;
    QTest::newRow("364 stays") << 2 << 3 << 364 << 0;
    QTest::newRow("365 scrolls down") << 2 << 3 << 365 << 4;
    QTest::newRow("first entry has none above") << 2 << 1 << 10 << 0;
    QTest::newRow("last entry has none below") << 3 << 4 << 900 << 0;
}

void tst_WindowLists::dragScrollsByScreenRow()
{
    QFETCH(int, from);
    QFETCH(int, target);
    QFETCH(int, screenY);
    QFETCH(int, scrollTo);
    TextListModel list;
    fill(list, {"a", "b", "c", "d"});
    ListReorder drag(list);
    drag.mouseDown();
    drag.itemClick(from);
    QCOMPARE(drag.mouseMove(target, screenY).scrollTo, scrollTo);
}

// The drag holds a reference into the list: removing entry 1 ("a") moves the dragged "c" from 3 to
// 2; removing entry 2, "c" itself, resets the reference to 0, after which moves exchange nothing
// and only "b" is left.
void tst_WindowLists::draggedEntryRemovedStopsTheDrag()
{
    TextListModel list;
    fill(list, {"a", "b", "c"});
    ListReorder drag(list);
    drag.mouseDown();
    drag.itemClick(3);
    list.removeAt(1); // another entry goes: the reference follows its entry
    QCOMPARE(drag.draggedItem(), 2);
    list.removeAt(2); // its own entry goes: nothing is dragged any more
    QCOMPARE(drag.draggedItem(), 0);
    QVERIFY(!drag.mouseMove(1, 330).exchanged);
    QCOMPARE(texts(list), QStringList{"b"});
}

void tst_WindowLists::removalKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("removes");
    QTest::newRow("Delete") << int(Qt::Key_Delete) << int(Qt::NoModifier) << true;
    QTest::newRow("Shift+Delete") << int(Qt::Key_Delete) << int(Qt::ShiftModifier) << true;
    QTest::newRow("Ctrl+Delete") << int(Qt::Key_Delete) << int(Qt::ControlModifier) << true;
    QTest::newRow("Alt+Delete") << int(Qt::Key_Delete) << int(Qt::AltModifier) << true;
    QTest::newRow("Backspace") << int(Qt::Key_Backspace) << int(Qt::NoModifier) << false;
    QTest::newRow("x") << int(Qt::Key_X) << int(Qt::NoModifier) << false;
}

void tst_WindowLists::removalKeys()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, removes);
    WindowFixture fx;
    Form1 &w = fx.open();
    fill(w.fileList(), {"a", "b", "c"});
    // The model's index() counts from 0, unlike the reorder entries, so index(1) makes "b" current
    // and only "b" may go.
    w.ListView1->setCurrentIndex(w.fileList().index(1));
    QTest::keyClick(w.ListView1, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    const QStringList expected = removes ? QStringList{"a", "c"} : QStringList{"a", "b", "c"};
    QCOMPARE(texts(w.fileList()), expected);
}

void tst_WindowLists::removalRefused_data()
{
    QTest::addColumn<bool>("busy");
    QTest::addColumn<QStringList>("entries");
    QTest::newRow("busy") << true << QStringList{"a", "b"};
    QTest::newRow("empty list") << false << QStringList{};
}

void tst_WindowLists::removalRefused()
{
    QFETCH(bool, busy);
    QFETCH(QStringList, entries);
    WindowFixture fx;
    Form1 &w = fx.open();
    fill(w.fileList(), entries);
    // An empty list has no index 0, so the current row is set only when there are entries.
    if (!entries.isEmpty())
        w.ListView1->setCurrentIndex(w.fileList().index(0));
    fx.fakes.pointer.set(busy ? PointerBusy : PointerDefault);
    QTest::keyClick(w.ListView1, Qt::Key_Delete);
    sendMouse(w.ListView1->viewport(), QEvent::MouseButtonDblClick, QPoint(5, 5), Qt::LeftButton,
              Qt::LeftButton);
    QCOMPARE(texts(w.fileList()), entries);
    QVERIFY(fx.messages().isEmpty());
}

// The double-click lands on the centre of screen row 3, so "c" goes; rowCentre counts rows from 1.
void tst_WindowLists::doubleClickRemoves()
{
    WindowFixture fx;
    Form1 &w = fx.open();
    fill(w.fileList(), {"a", "b", "c"});
    w.ListView1->setCurrentIndex(w.fileList().index(2));
    sendMouse(w.ListView1->viewport(), QEvent::MouseButtonDblClick, test::rowCentre(w.ListView1, 3),
              Qt::LeftButton, Qt::LeftButton);
    QCOMPARE(texts(w.fileList()), (QStringList{"a", "b"}));
}

// Two equal entries show that clearing does not depend on the texts: while the pointer is busy the
// click keeps both, then with the default pointer all go and the header falls back to its plain
// caption.
void tst_WindowLists::clearFilesUnlessBusy()
{
    WindowFixture fx;
    Form1 &w = fx.open();
    fill(w.fileList(), {"a", "a"});
    fx.fakes.pointer.set(PointerBusy);
    QTest::mouseClick(w.PushButton7, Qt::LeftButton);
    QCOMPARE(w.fileList().count(), 2);
    fx.fakes.pointer.set(PointerDefault);
    QTest::mouseClick(w.PushButton7, Qt::LeftButton);
    QCOMPARE(w.fileList().count(), 0);
    QCOMPARE(w.fileList().headerText(), QStringLiteral("Text File(s)"));
    QVERIFY(fx.messages().isEmpty());
}

void tst_WindowLists::clearResults()
{
    WindowFixture fx;
    Form1 &w = fx.open();
    // Clicking Clear on an empty results list must stay silent; the messages check below covers
    // this click too.
    QTest::mouseClick(w.PushButton9, Qt::LeftButton); // empty: nothing happens, nothing shows
    fill(w.results(), {"x", "y", ""});
    fx.fakes.pointer.set(PointerBusy); // the results list does not look at the pointer
    QTest::mouseClick(w.PushButton9, Qt::LeftButton);
    QCOMPARE(w.results().count(), 0);
    QCOMPARE(w.results().headerText(), QStringLiteral("Results"));
    QVERIFY(fx.messages().isEmpty());
}

void tst_WindowLists::reorderDragInTheWindow()
{
    WindowFixture fx;
    // drag.ico is copied before the window opens, so the pressed list can use its picture as the
    // cursor.
    fx.copyResource(QStringLiteral("drag.ico"));
    Form1 &w = fx.open();
    fill(w.fileList(), {"a", "b", "c"});
    QWidget *viewport = w.ListView1->viewport();
    // A left press on entry 1 arms the drag and swaps in the bitmap cursor; moving with the button
    // held over row 2 exchanges "a" and "b", and the current row follows "a" to index 1. The
    // release disarms and brings the arrow back.
    sendMouse(viewport, QEvent::MouseButtonPress, test::rowCentre(w.ListView1, 1), Qt::LeftButton,
              Qt::LeftButton);
    QVERIFY(w.reorder().dragArmed());
    QCOMPARE(w.reorder().draggedItem(), 1);
    QCOMPARE(viewport->cursor().shape(), Qt::BitmapCursor); // the picture from drag.ico
    sendMouse(viewport, QEvent::MouseMove, test::rowCentre(w.ListView1, 2), Qt::NoButton,
              Qt::LeftButton);
    QCOMPARE(texts(w.fileList()), (QStringList{"b", "a", "c"}));
    QCOMPARE(w.ListView1->currentIndex().row(), 1);
    sendMouse(viewport, QEvent::MouseButtonRelease, test::rowCentre(w.ListView1, 2), Qt::LeftButton,
              Qt::NoButton);
    QVERIFY(!w.reorder().dragArmed());
    QCOMPARE(viewport->cursor().shape(), Qt::ArrowCursor);
    // Once released, moving over another entry exchanges nothing.
    sendMouse(viewport, QEvent::MouseMove, test::rowCentre(w.ListView1, 3));
    QCOMPARE(texts(w.fileList()), (QStringList{"b", "a", "c"}));
}

// A press whose release never reaches the list (a context menu takes it) must not leave a drag
// armed: opening or closing a menu, and moving with no button held, never change the order.
void tst_WindowLists::movesWithNoButtonHeldNeverReorder_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("menu");
    QTest::newRow("right-click, menu, Escape") << int(Qt::RightButton) << true;
    QTest::newRow("left press, release lost") << int(Qt::LeftButton) << false;
    QTest::newRow("middle press, release lost") << int(Qt::MiddleButton) << false;
}

// A left click on row 1 first leaves a dragged entry behind; then a second press on row 2 never
// gets its release, which is the case the moves below must survive without reordering or arming.
void tst_WindowLists::movesWithNoButtonHeldNeverReorder()
{
    QFETCH(int, button);
    QFETCH(bool, menu);
    WindowFixture fx;
    Form1 &w = fx.open();
    const QStringList entries{"a", "b", "c", "d", "e"};
    fill(w.fileList(), entries);
    QWidget *viewport = w.ListView1->viewport();
    const auto row = [&w](int n) { return test::rowCentre(w.ListView1, n); };
    sendMouse(viewport, QEvent::MouseButtonPress, row(1), Qt::LeftButton, Qt::LeftButton);
    sendMouse(viewport, QEvent::MouseButtonRelease, row(1), Qt::LeftButton, Qt::NoButton);
    const auto pressed = Qt::MouseButton(button);
    sendMouse(viewport, QEvent::MouseButtonPress, row(2), pressed, pressed);
    if (menu) { // as the window system opens it on the press; the menu takes the release
        QContextMenuEvent context(QContextMenuEvent::Mouse, row(2), viewport->mapToGlobal(row(2)));
        QApplication::sendEvent(viewport, &context);
        QTRY_VERIFY(w.menus().fileMenu()->isVisible());
        QTest::keyClick(w.menus().fileMenu(), Qt::Key_Escape);
        QTRY_VERIFY(!w.menus().fileMenu()->isVisible());
    }
    for (int over : {4, 5, 3})
        sendMouse(viewport, QEvent::MouseMove, row(over));
    QCOMPARE(texts(w.fileList()), entries);
    QVERIFY(!w.reorder().dragArmed());
    QCOMPARE(viewport->cursor().shape(), Qt::ArrowCursor);
}

// A drag carrying a local file URL is accepted on entering the list's viewport and the drop lists
// the full path; a drag with only plain text is refused when it enters.
void tst_WindowLists::dropAddsFiles()
{
    WindowFixture fx;
    fx.writeProgramFile(QStringLiteral("d/one.txt"), "1");
    Form1 &w = fx.open();
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(fx.programDir() + QStringLiteral("/d/one.txt"))});
    QWidget *viewport = w.ListView1->viewport();
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &drop);
    QCOMPARE(texts(w.fileList()), QStringList{fx.programDir() + QStringLiteral("/d/one.txt")});

    QMimeData plain;
    plain.setText(QStringLiteral("just text"));
    QDragEnterEvent refused(QPoint(5, 5), Qt::CopyAction, &plain, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &refused);
    QVERIFY(!refused.isAccepted());
}

// A dropped folder lists names that are not UTF-8 or hold a line feed; the list keeps each path
// exact and shows it on one line, every byte readable.
void tst_WindowLists::anyFileNameIsListedAndShownOneLine()
{
    WindowFixture fx;
    fx.writeProgramFile(QStringLiteral("d/a.txt"), "needle");
    const QString folder = fx.programDir() + QStringLiteral("/d/");
    // pathFromNative turns a byte name that is not valid UTF-8 into a QString, so the file on disk
    // has exactly those bytes.
    const QString latin = folder + pathFromNative("lat\xE9.txt");
    const QString feed = folder + QStringLiteral("b\nc.txt");
    for (const QString &path : {latin, feed})
        ::close(::open(nativePath(path).constData(), O_CREAT | O_WRONLY, 0644));
    const test::RemovedAtEnd removed(latin);
    Form1 &w = fx.open();
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(fx.programDir() + QStringLiteral("/d"))});
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w.ListView1->viewport(), &enter);
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w.ListView1->viewport(), &drop);
    QCOMPARE(texts(w.fileList()), (QStringList{folder + "a.txt", feed, latin}));
    const QAbstractItemModel *shown = w.ListView1->model();
    // Row index 1 is the line-feed name: the list keeps the real line feed in its path but shows
    // it as a backslash and n; row 2 shows the odd byte as a \x escape.
    QCOMPARE(shown->data(shown->index(1, 0)).toString(), folder + QStringLiteral("b\\nc.txt"));
    QCOMPARE(shown->data(shown->index(2, 0)).toString(), folder + QStringLiteral("lat\\xE9.txt"));
}

// Only file URIs naming localhost are taken: a uri-list mixing localhost and another host is
// accepted at enter and drop but lists the local path once; a list naming only the other host is
// refused at both events and adds nothing.
void tst_WindowLists::dropTakesLinksOfThisMachineOnly()
{
    WindowFixture fx;
    fx.writeProgramFile(QStringLiteral("d/one.txt"), "1");
    Form1 &w = fx.open();
    const QString path = fx.programDir() + QStringLiteral("/d/one.txt");
    QWidget *viewport = w.ListView1->viewport();
    const auto drag = [&](const QByteArray &uris, bool accepted) {
        QMimeData data;
        data.setData(QStringLiteral("text/uri-list"), uris);
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &enter);
        QCOMPARE(enter.isAccepted(), accepted);
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &drop);
        QCOMPARE(drop.isAccepted(), accepted);
    };
    // The path is percent-encoded so the hand-built URI lines are valid whatever characters the
    // program folder holds.
    const QByteArray encoded = QUrl::fromLocalFile(path).path(QUrl::FullyEncoded).toUtf8();
    drag("file://localhost" + encoded + "\r\nfile://otherhost" + encoded + "\r\n", true);
    QCOMPARE(texts(w.fileList()), QStringList{path});
    drag("file://otherhost" + encoded + "\r\n", false);
    QCOMPARE(texts(w.fileList()), QStringList{path});
}

// For each list the widget's own tooltip and the text shown after a ToolTip help event over row 1
// must both match; QTRY_COMPARE waits for the tip to appear, and hideText clears it so the second
// list starts from none.
void tst_WindowLists::tooltipsOverRows()
{
    WindowFixture fx;
    Form1 &w = fx.open();
    fill(w.fileList(), {"a"});
    fill(w.results(), {"x"});
    const QString filesTip = QStringLiteral("Drag and drop files here. Double-click item to remove "
                                            "it. Move | line to right and out of window to reveal "
                                            "full names.");
    const QString resultsTip =
        QStringLiteral("Move | line to right and out of window to reveal full names.");
    for (const auto &[list, tip] :
         {std::pair{w.ListView1, filesTip}, std::pair{w.ListView2, resultsTip}}) {
        QCOMPARE(list->toolTip(), tip);
        const QPoint at = test::rowCentre(list, 1);
        QHelpEvent help(QEvent::ToolTip, at, list->viewport()->mapToGlobal(at));
        QApplication::sendEvent(list->viewport(), &help);
        QTRY_COMPARE(QToolTip::text(), tip);
        QToolTip::hideText();
    }
}

QTEST_MAIN(tst_WindowLists)
#include "tst_window_lists.moc"
