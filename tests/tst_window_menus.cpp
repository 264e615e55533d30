// The lists' context menus in the window: the optional "File" and "Line" columns of the
// results and their stored switches, the outcomes of the last run beside the file list's
// entries (tooltip, select, remove, copy), keyboard reach, and what screen readers read.
#include "shell/columnsettings.h"
#include "shell/listmenus.h"
#include "shell/listview.h"
#include "support/window_fixture.h"

#include <QAccessible>
#include <QAccessibleTableInterface>
#include <QAction>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolTip>
#include <QTreeView>
#include <QtTest>

using namespace corvane;
using corvane::test::WindowFixture;

namespace {

// The file list's own hint; when an entry has an outcome from the last run, the tooltip shows this
// text, a newline, then the outcome, so the comparisons below must match it to the character.
const QString kFilesTip = QStringLiteral("Drag and drop files here. Double-click item to remove "
                                         "it. Move | line to right and out of window to reveal "
                                         "full names.");

// Finds an action by its exact caption, '&' accelerator marker included. A caption that no longer
// matches stops the whole test program through qFatal rather than failing a single test.
QAction *item(QMenu *menu, const QString &text)
{
    for (QAction *action : menu->actions())
        if (action->text() == text)
            return action;
    qFatal("no menu item %s", qPrintable(text));
}

// Sends a tooltip help event to the viewport at the row's centre and reads what QToolTip then
// holds. Rows count from 1 here: row 1 is the first "hit" entry. The tip is hidden afterwards so
// the next call cannot read a stale tip.
QString tipOver(QTreeView *list, int row)
{
    const QPoint at = test::rowCentre(list, row);
    QHelpEvent help(QEvent::ToolTip, at, list->viewport()->mapToGlobal(at));
    QApplication::sendEvent(list->viewport(), &help);
    const QString shown = QToolTip::text();
    QToolTip::hideText();
    return shown;
}

// Turns the selected rows into numbers counted from 1 and sorts them, so the result does not
// depend on the order of selection. With the OutcomeWindow files, selecting the entries without a
// hit gives {2, 4}.
std::vector<int> selectedRows(QTreeView *list)
{
    std::vector<int> rows;
    for (const QModelIndex &i : list->selectionModel()->selectedRows())
        rows.push_back(i.row() + 1);
    std::sort(rows.begin(), rows.end());
    return rows;
}

// The window with files: hit, no hit, missing, no hit, hit; find "needle", A = B = 0.
struct OutcomeWindow
{
    // Owns the window and the fakes; w points into it, so w must not outlive this fixture.
    WindowFixture fx;
    Form1 *w = nullptr;
    QString hit, none, missing;
    // The files are written before open(). missing.txt is never written, so its entry's search
    // fails with "File not found". The duplicate entries check that each list entry gets its own
    // outcome.
    OutcomeWindow()
    {
        fx.writeProgramFile(QStringLiteral("hit.txt"), "x\nneedle");
        fx.writeProgramFile(QStringLiteral("none.txt"), "x");
        w = &fx.open();
        hit = fx.programDir() + QStringLiteral("/hit.txt");
        none = fx.programDir() + QStringLiteral("/none.txt");
        missing = fx.programDir() + QStringLiteral("/missing.txt");
        // Order 1..5: hit, none, missing, none, hit. The tests below address entries by these
        // positions.
        w->fileList().append(QStringList{hit, none, missing, none, hit});
        w->Text10->setText(QStringLiteral("needle"));
        w->Text1->setText(QStringLiteral("0"));
        // The run has finished when the click returns, since the tests read outcomes and messages
        // right after constructing this fixture.
        QTest::mouseClick(w->PushButton3, Qt::LeftButton);
    }
};

} // namespace

// QtTest runs each private slot as a test in declaration order and calls cleanup() after each one.
class tst_WindowMenus : public QObject
{
    Q_OBJECT
private slots:
    // Closes every popup a test left open, so a menu still showing cannot take the next test's
    // keys. activePopupWidget() is asked again after each close because closing one popup can
    // reveal another.
    void cleanup();
    void neverOpenedMenuLeavesSettingsAlone();
    void columnsFromTheMenuAreStored();
    void storedColumnsRestore_data();
    void storedColumnsRestore();
    void columnsShowInTheList();
    void selectedRowStaysWholeWhenColumnsCome_data();
    void selectedRowStaysWholeWhenColumnsCome();
    void outcomeTooltips();
    void selectAndRemoveCommands();
    void removeRefusedWhileBusy();
    void copyOutcomes();
    void keyboardOpensTheMenus_data();
    void keyboardOpensTheMenus();
    void acceleratorsTrigger();
    void screenReadersReadRows();
    void screenReadersHearHintsOutcomesAndBoundedRows();
    void findBoxesHaveTheirOptionsNames();
};

void tst_WindowMenus::cleanup()
{
    for (QWidget *popup = QApplication::activePopupWidget(); popup;
         popup = QApplication::activePopupWidget())
        popup->close();
}

// A run that never touches the menu must neither change nor write any setting, and must keep the
// single "Results" column.
void tst_WindowMenus::neverOpenedMenuLeavesSettingsAlone()
{
    WindowFixture fx;
    fx.writeProgramFile(QStringLiteral("a.txt"), "two");
    Form1 &w = fx.open();
    // Snapshots are taken after open(), so writes made while the window loads do not count against
    // the run.
    const QMap<QString, QString> before = fx.fakes.settings.values;
    const QStringList writes = fx.fakes.settings.writes;
    w.fileList().append(fx.programDir() + QStringLiteral("/a.txt"));
    QTest::mouseClick(w.PushButton3, Qt::LeftButton);
    QCOMPARE(fx.messages(), QStringList{"Done."});
    // "two" is the found line; the empty row is the closing row the run appends.
    QCOMPARE(w.results().rows(), (std::vector<QString>{"two", ""}));
    QCOMPARE(fx.fakes.settings.values, before);
    QCOMPARE(fx.fakes.settings.writes, writes);
    QVERIFY(!before.contains(kFileNamesKey));
    QVERIFY(!before.contains(kLineNumbersKey));
    QCOMPARE(w.results().columnCount(), 1);
    QCOMPARE(w.ListView2->header()->count(), 1);
}

// Each trigger toggles the checkable action and stores the new state at once, as "True" or
// "False". The second File trigger turns it off while Line stays on.
void tst_WindowMenus::columnsFromTheMenuAreStored()
{
    WindowFixture fx;
    Form1 &w = fx.open();
    QMenu *menu = w.menus().resultsMenu();
    item(menu, QStringLiteral("Show &File Names"))->trigger();
    QCOMPARE(fx.fakes.settings.values.value(kFileNamesKey), QStringLiteral("True"));
    item(menu, QStringLiteral("Show &Line Numbers"))->trigger();
    QCOMPARE(fx.fakes.settings.values.value(kLineNumbersKey), QStringLiteral("True"));
    QCOMPARE(w.results().columns(), (ResultColumns{true, true}));
    item(menu, QStringLiteral("Show &File Names"))->trigger();
    QCOMPARE(fx.fakes.settings.values.value(kFileNamesKey), QStringLiteral("False"));
    QCOMPARE(w.results().columns(), (ResultColumns{false, true}));
}

void tst_WindowMenus::storedColumnsRestore_data()
{
    // Each row gives the stored text for each key and the column states expected after loading.
    QTest::addColumn<QString>("file"); // "<none>" for a missing key
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("fileOn");
    QTest::addColumn<bool>("lineOn");
    QTest::newRow("missing") << "<none>"
                             << "<none>" << false << false;
    QTest::newRow("on") << "True"
                        << "True" << true << true;
    QTest::newRow("off") << "False"
                         << "False" << false << false;
    // "yes" and the empty text both load as off. Only "True" and "true" turn a column on in these
    // rows.
    QTest::newRow("odd texts are off") << "yes"
                                       << "" << false << false;
    QTest::newRow("file only") << "true"
                               << "<none>" << true << false;
}

void tst_WindowMenus::storedColumnsRestore()
{
    QFETCH(QString, file);
    QFETCH(QString, line);
    QFETCH(bool, fileOn);
    QFETCH(bool, lineOn);
    WindowFixture fx;
    // Keys are inserted before open() so the window reads them while loading.
    if (file != QLatin1String("<none>"))
        fx.fakes.settings.values.insert(kFileNamesKey, file);
    if (line != QLatin1String("<none>"))
        fx.fakes.settings.values.insert(kLineNumbersKey, line);
    const QMap<QString, QString> stored = fx.fakes.settings.values;
    Form1 &w = fx.open();
    // Odd stored texts are not reported to the user.
    QCOMPARE(fx.messages(), QStringList{});
    QCOMPARE(w.results().columns(), (ResultColumns{fileOn, lineOn}));
    QMenu *menu = w.menus().resultsMenu();
    QCOMPARE(item(menu, QStringLiteral("Show &File Names"))->isChecked(), fileOn);
    QCOMPARE(item(menu, QStringLiteral("Show &Line Numbers"))->isChecked(), lineOn);
    // Restoring writes nothing back, odd texts included.
    QCOMPARE(fx.fakes.settings.values.value(kFileNamesKey), stored.value(kFileNamesKey));
    QCOMPARE(fx.fakes.settings.values.value(kLineNumbersKey), stored.value(kLineNumbersKey));
    QCOMPARE(fx.fakes.settings.values.contains(kFileNamesKey), stored.contains(kFileNamesKey));
}

// With both columns stored as on, the header reads File, Line, Results in that order.
void tst_WindowMenus::columnsShowInTheList()
{
    WindowFixture fx;
    fx.fakes.settings.values.insert(kFileNamesKey, QStringLiteral("True"));
    fx.fakes.settings.values.insert(kLineNumbersKey, QStringLiteral("True"));
    fx.writeProgramFile(QStringLiteral("a.txt"), "one\ntwo");
    Form1 &w = fx.open();
    const QString path = fx.programDir() + QStringLiteral("/a.txt");
    w.fileList().append(path);
    QTest::mouseClick(w.PushButton3, Qt::LeftButton);
    QHeaderView *header = w.ListView2->header();
    QCOMPARE(header->count(), 3);
    QCOMPARE(w.results().headerData(0, Qt::Horizontal).toString(), QStringLiteral("File"));
    QCOMPARE(w.results().headerData(1, Qt::Horizontal).toString(), QStringLiteral("Line"));
    QCOMPARE(w.results().headerData(2, Qt::Horizontal).toString(), QStringLiteral("Results"));
    QCOMPARE(header->sectionSize(2), 467); // "Results" keeps its width
    // The first found line "one" carries the full path and its line number 1.
    QCOMPARE(w.results().index(0, 0).data().toString(), path);
    QCOMPARE(w.results().index(0, 1).data().toString(), QStringLiteral("1"));
    QCOMPARE(w.results().index(0, 2).data().toString(), QStringLiteral("one"));
    // The closing row after "one" and "two" has no file name.
    QCOMPARE(w.results().index(2, 0).data().toString(), QString()); // the closing row
}

void tst_WindowMenus::selectedRowStaysWholeWhenColumnsCome_data()
{
    QTest::addColumn<bool>("file");
    QTest::addColumn<bool>("line");
    QTest::newRow("Line") << false << true;
    QTest::newRow("File") << true << false;
    QTest::newRow("both") << true << true;
}

// A row selected while only "Results" showed is highlighted in every cell once columns come.
void tst_WindowMenus::selectedRowStaysWholeWhenColumnsCome()
{
    QFETCH(bool, file);
    QFETCH(bool, line);
    WindowFixture fx;
    Form1 &w = fx.open();
    w.results().append(std::vector<QString>{QStringLiteral("x"), QStringLiteral("y"), QString()});
    w.ListView2->setCurrentIndex(w.results().index(1, 0));
    // The columns are switched on directly, without opening the menu.
    if (file)
        w.menus().showFileNames(true);
    if (line)
        w.menus().showLineNumbers(true);
    QItemSelectionModel *selection = w.ListView2->selectionModel();
    // E.g. "both" gives 1 + 1 + 1 = 3 columns, and every one of them must show row 1 selected and
    // row 0 unselected.
    QCOMPARE(w.results().columnCount(), 1 + int(file) + int(line));
    for (int column = 0; column < w.results().columnCount(); ++column) {
        QVERIFY2(selection->isSelected(w.results().index(1, column)),
                 qPrintable(QString::number(column)));
        QVERIFY(!selection->isSelected(w.results().index(0, column)));
    }
}

void tst_WindowMenus::outcomeTooltips()
{
    OutcomeWindow o;
    Form1 &w = *o.w;
    QCOMPARE(tipOver(w.ListView1, 1), kFilesTip + QStringLiteral("\nhit at line 2"));
    QCOMPARE(tipOver(w.ListView1, 2), kFilesTip + QStringLiteral("\nno hit"));
    QCOMPARE(tipOver(w.ListView1, 3), kFilesTip + QStringLiteral("\nfailed (File not found)"));
    // A sixth entry added after the run has no outcome, so its tip is the hint alone, even though
    // the same file has outcomes in rows 1 and 5.
    w.fileList().append(o.hit);
    QCOMPARE(tipOver(w.ListView1, 6), kFilesTip); // not searched: the list's own hint alone
    // Clearing the list drops the outcomes too, so the re-added hit file again shows only the
    // hint.
    w.PushButton7->click();                       // Clear List
    w.fileList().append(o.hit);
    QCOMPARE(tipOver(w.ListView1, 1), kFilesTip);
}

void tst_WindowMenus::selectAndRemoveCommands()
{
    OutcomeWindow o;
    Form1 &w = *o.w;
    QMenu *menu = w.menus().fileMenu();
    // aboutToShow is emitted by hand so the menu updates which items are enabled without showing a
    // popup.
    emit menu->aboutToShow();
    QVERIFY(item(menu, QStringLiteral("Select Files &Without A Hit"))->isEnabled());
    // Remove is disabled while nothing is selected.
    QVERIFY(!item(menu, QStringLiteral("&Remove Selected Files"))->isEnabled());
    item(menu, QStringLiteral("Select Files &Without A Hit"))->trigger();
    QCOMPARE(selectedRows(w.ListView1), (std::vector<int>{2, 4}));
    // The first selected entry (row 2, index 1) becomes current.
    QCOMPARE(w.ListView1->currentIndex().row(), 1);
    // A new selection command replaces the previous one; only the missing file, row 3, is left
    // selected.
    item(menu, QStringLiteral("Select Files That &Failed"))->trigger();
    QCOMPARE(selectedRows(w.ListView1), (std::vector<int>{3}));
    item(menu, QStringLiteral("Select Files &Without A Hit"))->trigger();
    emit menu->aboutToShow();
    QVERIFY(item(menu, QStringLiteral("&Remove Selected Files"))->isEnabled());
    item(menu, QStringLiteral("&Remove Selected Files"))->trigger();
    // Rows 2 and 4 are removed. The outcomes move with their entries: the missing file, now
    // second, keeps its failure.
    QCOMPARE(w.fileList().rows(), (std::vector<QString>{o.hit, o.missing, o.hit}));
    QCOMPARE(w.outcomes().outcome(2).text(), QStringLiteral("failed (File not found)"));
    emit menu->aboutToShow();
    // With no entry left that lacks a hit, the select command is disabled.
    QVERIFY(!item(menu, QStringLiteral("Select Files &Without A Hit"))->isEnabled());
}

void tst_WindowMenus::removeRefusedWhileBusy()
{
    OutcomeWindow o;
    Form1 &w = *o.w;
    w.menus().selectFiles(FileOutcome::Kind::NoHit);
    // While the pointer shows busy, removing does nothing: all 5 entries stay. Once the pointer is
    // back to default, the two selected entries go, leaving 3.
    o.fx.fakes.pointer.set(PointerBusy);
    w.menus().removeSelectedFiles();
    QCOMPARE(w.fileList().count(), 5);
    o.fx.fakes.pointer.set(PointerDefault);
    w.menus().removeSelectedFiles();
    QCOMPARE(w.fileList().count(), 3);
}

void tst_WindowMenus::copyOutcomes()
{
    OutcomeWindow o;
    Form1 &w = *o.w;
    item(w.menus().fileMenu(), QStringLiteral("&Copy Outcomes To Clipboard"))->trigger();
    // One line per entry in list order, duplicates included: the path, a tab, the outcome, then CR
    // LF.
    QCOMPARE(o.fx.fakes.clipboard.text, o.hit + "\thit at line 2\r\n" + o.none + "\tno hit\r\n" +
                                            o.missing + "\tfailed (File not found)\r\n" + o.none +
                                            "\tno hit\r\n" + o.hit + "\thit at line 2\r\n");
    QCOMPARE(o.fx.messages().size(), 2); // the missing file's report, then "Done."
    // A clipboard locked through every attempt is said, not passed over.
    o.fx.fakes.clipboard.failuresLeft = 1 << 30;
    w.menus().copyOutcomes();
    QCOMPARE(o.fx.messages().last(),
             QStringLiteral("The outcomes were not copied: another program kept the clipboard "
                            "locked. Please try again in a moment."));
}

void tst_WindowMenus::keyboardOpensTheMenus_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("context-menu key") << int(Qt::Key_Menu) << int(Qt::NoModifier);
    QTest::newRow("Shift+F10") << int(Qt::Key_F10) << int(Qt::ShiftModifier);
}

void tst_WindowMenus::keyboardOpensTheMenus()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    OutcomeWindow o;
    Form1 &w = *o.w;
    // Each list opens its own menu; row 1 is made current first so the menu has an entry to act
    // on.
    for (const auto &[view, menu] : {std::pair{w.ListView1, w.menus().fileMenu()},
                                     std::pair{w.ListView2, w.menus().resultsMenu()}}) {
        view->setFocus();
        view->setCurrentIndex(view->model()->index(1, 0));
        QTest::keyClick(view, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        // QTRY_VERIFY polls, since the menu may appear only after the event loop runs.
        QTRY_VERIFY(menu->isVisible());
        QVERIFY(menu->activeAction()); // the keyboard starts on an item
        menu->close();
    }
    // Plain F10 opens nothing.
    QTest::keyClick(w.ListView1, Qt::Key_F10);
    QVERIFY(!w.menus().fileMenu()->isVisible());
}

void tst_WindowMenus::acceleratorsTrigger()
{
    OutcomeWindow o;
    Form1 &w = *o.w;
    w.ListView2->setFocus();
    QTest::keyClick(w.ListView2, Qt::Key_Menu);
    QTRY_VERIFY(w.menus().resultsMenu()->isVisible());
    // F is the accelerator of "Show &File Names", so the menu closes and only the File column
    // turns on.
    QTest::keyClick(w.menus().resultsMenu(), Qt::Key_F);
    QTRY_VERIFY(!w.menus().resultsMenu()->isVisible());
    QCOMPARE(w.results().columns(), (ResultColumns{true, false}));
    QTest::keyClick(w.ListView1, Qt::Key_Menu);
    QTRY_VERIFY(w.menus().fileMenu()->isVisible());
    // In the file menu F belongs to "Select Files That &Failed", so only the missing file's row 3
    // ends up selected.
    QTest::keyClick(w.menus().fileMenu(), Qt::Key_F);
    QTRY_COMPARE(selectedRows(w.ListView1), (std::vector<int>{3}));
}

// Screen readers get every cell's text through the accessibility interface of each list, and
// each list's name from its header.
void tst_WindowMenus::screenReadersReadRows()
{
    OutcomeWindow o;
    Form1 &w = *o.w;
    // Turning file names on before a second run means only rows from the second run carry a path.
    w.menus().showFileNames(true);
    QTest::mouseClick(w.PushButton3, Qt::LeftButton);
    QApplication::processEvents(); // the views lay their rows out
    QAccessibleInterface *files = QAccessible::queryAccessibleInterface(w.ListView1);
    QVERIFY(files && files->tableInterface());
    // Each list's accessible name comes from its header caption.
    QCOMPARE(files->text(QAccessible::Name), QStringLiteral("Text File(s)"));
    QAccessibleInterface *cell = files->tableInterface()->cellAt(1, 0);
    QVERIFY(cell);
    QCOMPARE(cell->text(QAccessible::Name), o.none);
    QAccessibleInterface *results = QAccessible::queryAccessibleInterface(w.ListView2);
    QVERIFY(results && results->tableInterface());
    QCOMPARE(results->text(QAccessible::Name), QStringLiteral("Results"));
    // Two columns: File and Results.
    QCOMPARE(results->tableInterface()->columnCount(), 2);
    // Rows 1 and 2 came from the first run, while the column was off; row 4 from the second.
    QCOMPARE(results->tableInterface()->cellAt(0, 1)->text(QAccessible::Name),
             QStringLiteral("needle"));
    QCOMPARE(results->tableInterface()->cellAt(3, 0)->text(QAccessible::Name), o.hit);
    QCOMPARE(results->tableInterface()->cellAt(3, 1)->text(QAccessible::Name),
             QStringLiteral("needle"));
    // The model's AccessibleTextRole data matches what the accessibility interface reads.
    QCOMPARE(w.results().index(3, 1).data(Qt::AccessibleTextRole).toString(),
             QStringLiteral("needle"));
    QCOMPARE(w.fileList().index(0).data(Qt::AccessibleTextRole).toString(), o.hit);
}

// The lists' hints and each entry's outcome reach a screen reader as descriptions; a long row is
// read as it is drawn, by its first characters, never its megabytes.
void tst_WindowMenus::screenReadersHearHintsOutcomesAndBoundedRows()
{
    OutcomeWindow o;
    Form1 &w = *o.w;
    // A row of over 4 M characters checks that only the shown prefix is read.
    const QString longRow = QStringLiteral("a long row ") + QString(4 * 1024 * 1024, u'q');
    w.results().append(std::vector<QString>{longRow});
    // A text added after the run has no outcome, so its description is empty.
    w.fileList().append(QStringLiteral("added since")); // not searched: nothing to hear
    QApplication::processEvents();
    QAccessibleInterface *files = QAccessible::queryAccessibleInterface(w.ListView1);
    QCOMPARE(files->text(QAccessible::Description), kFilesTip);
    // Only the start of the failure is compared, because the reason follows "failed (".
    const QStringList outcomes{"hit at line 2", "no hit", "failed (", "no hit", "hit at line 2"};
    for (int row = 0; row < 5; ++row) {
        const QString heard =
            files->tableInterface()->cellAt(row, 0)->text(QAccessible::Description);
        QVERIFY2(heard.startsWith(outcomes[row]), qPrintable(heard));
    }
    QAccessibleInterface *added = files->tableInterface()->cellAt(5, 0);
    QVERIFY(added);
    QCOMPARE(added->text(QAccessible::Description), QString());
    QAccessibleInterface *results = QAccessible::queryAccessibleInterface(w.ListView2);
    // The results list's description is the hint's last sentence alone.
    QCOMPARE(results->text(QAccessible::Description),
             QStringLiteral("Move | line to right and out of window to reveal full names."));
    const int last = w.results().count() - 1;
    const QString heard = results->tableInterface()->cellAt(last, 0)->text(QAccessible::Name);
    // The reader gets shownText() of the row, kShownCharacters + 1 characters long, while the
    // model still holds the whole row.
    QCOMPARE(heard, shownText(longRow));
    QCOMPARE(heard.size(), kShownCharacters + 1);
    // text() takes a row counted from 1, hence last + 1.
    QCOMPARE(w.results().text(last + 1).size(), longRow.size()); // the list keeps it whole
}

// Both boxes sit in the "Find What Option" frame; each is read by its own option's caption.
void tst_WindowMenus::findBoxesHaveTheirOptionsNames()
{
    WindowFixture fx;
    Form1 &w = fx.open();
    // Each box's accessible name is its own option's caption, not the frame's title.
    QCOMPARE(QAccessible::queryAccessibleInterface(w.Text10)->text(QAccessible::Name),
             QStringLiteral("Find by text:"));
    QCOMPARE(QAccessible::queryAccessibleInterface(w.Text3)->text(QAccessible::Name),
             QStringLiteral("Find by line number:"));
}

// QTEST_MAIN creates the application and runs the slots. The moc include is needed because this
// Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(tst_WindowMenus)
#include "tst_window_menus.moc"
