// The table layout in the window: the "Table Layout..." item of the results list's menu and
// its dialog (scripted), the settings keys it writes (none for a user who never opens it),
// the list showing the table's columns, the Find box's hint, the refusal to mix the two kinds
// of rows, and the clipboard text of the table read back cell by cell.
#include "engine/filetablemodel.h"
#include "shell/listmenus.h"
#include "shell/tablelayout.h"
#include "support/engine_fixtures.h"
#include "support/output_csv.h"
#include "support/window_fixture.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeView>
#include <QtTest>

using namespace corvane;
using namespace corvane::test;

namespace {

QAction *tableItem(Form1 &form)
{
    return form.menus().resultsMenu()->findChild<QAction *>(QStringLiteral("TableLayoutAction"));
}

QStringList layoutWrites(const QStringList &writes)
{
    QStringList out;
    for (const QString &write : writes)
        for (const QString &key :
             {kTableLayoutKey, kMoreFindsKey, kTableValueKey, kTableLineStartKey})
            if (write.startsWith(key + QLatin1Char('=')))
                out << write;
    return out;
}

} // namespace

class tst_WindowTable : public QObject
{
    Q_OBJECT
private slots:
    void menuItemWithAccelerator();
    void aRunWithoutTheDialogWritesNoLayoutKey();
    void dialogStoresAndShowsTheTable();
    void oddStoredValuesMeanOff();
    void refusesToMixTheKindsOfRows();
    void clipboardPastesOneRowPerFile();
};

void tst_WindowTable::menuItemWithAccelerator()
{
    WindowFixture w;
    Form1 &form = w.open();
    QAction *item = tableItem(form);
    QVERIFY(item);
    QCOMPARE(item->text(), QStringLiteral("&Table Layout..."));
    // By line number the value box is greyed out.
    form.Option2->setChecked(true);
    item->trigger();
    QCOMPARE(w.fakes.dialogs.shown.last().kind, QStringLiteral("layout"));
    QCOMPARE(w.fakes.dialogs.shown.last().extra, QStringLiteral("greyed"));
}

// A search with the default layout must write none of the four layout keys, and the list must keep
// showing the ordinary results model.
void tst_WindowTable::aRunWithoutTheDialogWritesNoLayoutKey()
{
    WindowFixture w;
    QTemporaryDir dir;
    Form1 &form = w.open();
    form.fileList().append(writeFile(dir, "a.txt", "two\n"));
    // Clicking PushButton3 runs the search over the listed files, as in the other tests here.
    form.PushButton3->click();
    QCOMPARE(layoutWrites(w.fakes.settings.writes), QStringList());
    QCOMPARE(form.ListView2->model(), &form.results());
}

void tst_WindowTable::dialogStoresAndShowsTheTable()
{
    WindowFixture w;
    QTemporaryDir dir;
    Form1 &form = w.open();
    // The queued choice is what the scripted dialog returns when triggered. Its fields map in
    // order to the stored keys checked below: per-file table, extra find texts, value column and
    // line start.
    w.fakes.dialogs.layouts.enqueue(TableLayoutChoice{true, "Date:\n\nTotal:\r\n", true, true});
    tableItem(form)->trigger();
    // The extra find texts are stored exactly as given, with the empty line and the CRLF included.
    // Only the Find box's hint below splits them into "Date:" and "Total:".
    QCOMPARE(layoutWrites(w.fakes.settings.writes),
             (QStringList{"TableLayout=True", "MoreFindTexts=Date:\n\nTotal:\r\n",
                          "TableValue=True", "TableLineStart=True"}));
    QVERIFY(form.Text10->toolTip().contains(QLatin1String("also sought: Date:, Total:")));
    form.Text10->setText(QStringLiteral("Total:"));
    form.Text1->setText(QStringLiteral("0"));
    form.fileList().append(writeFile(dir, "a.txt", "Date: 1 May\nSubtotal: 9\n Total: 10 EUR\n"));
    form.fileList().append(writeFile(dir, "b.txt", "nothing\n"));
    form.PushButton3->click();
    QAbstractItemModel *shown = form.ListView2->model();
    // With the table layout on, the view shows the per-file table model instead of the results
    // list, which stays empty (checked below).
    QCOMPARE(shown, &form.layout().table());
    QStringList header;
    for (int c = 0; c < shown->columnCount(); ++c)
        header << shown->headerData(c, Qt::Horizontal).toString();
    // Each sought text gets three columns, Line, Hit and Value. The Find box's own text "Total:"
    // comes first, then the extra texts in their stored order, with the blank line dropped.
    QCOMPARE(header,
             (QStringList{"File", "Outcome", "Line (Total:)", "Hit (Total:)", "Value (Total:)",
                          "Line (Date:)", "Hit (Date:)", "Value (Date:)"}));
    QCOMPARE(shown->rowCount(), 2);
    // Column 4 is "Value (Total:)". For a.txt it holds what follows "Total:" on its hit line, "10
    // EUR".
    QCOMPARE(shown->index(0, 4).data().toString(), QStringLiteral("10 EUR"));
    // b.txt contains none of the sought texts, so its Outcome cell reads "no hit".
    QCOMPARE(shown->index(1, 1).data().toString(), QStringLiteral("no hit"));
    QCOMPARE(form.results().count(), 0);
    // A new window shows the stored layout, and writes nothing while it starts.
    WindowFixture again;
    again.fakes.settings.values = w.fakes.settings.values;
    Form1 &second = again.open();
    QCOMPARE(second.ListView2->model(), &second.layout().table());
    QCOMPARE(layoutWrites(again.fakes.settings.writes), QStringList());
}

// readTableLayout reads "maybe" and "" as off and "1" as on, and reading writes nothing back.
void tst_WindowTable::oddStoredValuesMeanOff()
{
    MemorySettings settings;
    settings.values = {{kTableLayoutKey, "maybe"}, {kTableValueKey, ""}, {kTableLineStartKey, "1"}};
    const TableLayoutChoice choice = readTableLayout(settings);
    QVERIFY(!choice.perFile);
    QVERIFY(!choice.value);
    QVERIFY(choice.lineStart);
    QVERIFY(settings.writes.isEmpty());
}

// A list that already holds ordinary result rows blocks the switch to the table layout. Exactly
// one message asks to clear the list first, no key is stored, and the view keeps the results
// model.
void tst_WindowTable::refusesToMixTheKindsOfRows()
{
    WindowFixture w;
    QTemporaryDir dir;
    Form1 &form = w.open();
    form.fileList().append(writeFile(dir, "a.txt", "two\n"));
    form.PushButton3->click();
    QVERIFY(form.results().count() > 0);
    const qsizetype shownBefore = w.messages().size();
    w.fakes.dialogs.layouts.enqueue(TableLayoutChoice{true, QString(), false, false});
    tableItem(form)->trigger();
    QCOMPARE(w.messages().size(), shownBefore + 1);
    QVERIFY(w.messages().last().contains(QLatin1String("clear the list first")));
    QCOMPARE(layoutWrites(w.fakes.settings.writes), QStringList());
    QCOMPARE(form.ListView2->model(), &form.results());
    // Once cleared, the layout changes.
    form.PushButton9->click();
    w.fakes.dialogs.layouts.enqueue(TableLayoutChoice{true, QString(), false, false});
    tableItem(form)->trigger();
    QCOMPARE(form.ListView2->model(), &form.layout().table());
}

// The clipboard text is TAB-separated with CRLF row ends. A cell holding a quote, a TAB or a CR is
// wrapped in quotes with its inner quotes doubled, as the expected a.txt row shows.
void tst_WindowTable::clipboardPastesOneRowPerFile()
{
    WindowFixture w;
    QTemporaryDir dir;
    Form1 &form = w.open();
    w.fakes.dialogs.layouts.enqueue(TableLayoutChoice{true, "Date:", true, false});
    tableItem(form)->trigger();
    form.Text10->setText(QStringLiteral("Total:"));
    form.Text1->setText(QStringLiteral("0"));
    const QString a = writeFile(dir, "a.txt", "Total: \"5\"\tEUR\rx\nDate: 1 May\n");
    // b.txt holds only the Date text, so its outcome is "partial" and its three Total cells are
    // empty.
    const QString b = writeFile(dir, "b.txt", "Date: 2 May\n");
    form.fileList().append(a);
    form.fileList().append(b);
    form.PushButton3->click();
    // PushButton18 copies the table, and the fake clipboard keeps the text for inspection.
    form.PushButton18->click();
    const QString text = w.fakes.clipboard.text;
    QCOMPARE(text, "File\tOutcome\tLine (Total:)\tHit (Total:)\tValue (Total:)\tLine (Date:)\tHit "
                   "(Date:)\tValue (Date:)\r\n" +
                       a +
                       "\thit\t1\t\"Total: \"\"5\"\"\tEUR\rx\"\t\"\"\"5\"\"\tEUR\rx\"\t2\tDate: 1 "
                       "May\t1 May\r\n" +
                       b + "\tpartial\t\t\t\t1\tDate: 2 May\t2 May\r\n");
    // Read back as a spreadsheet reads pasted text (cells in quotes where they hold a TAB, a
    // quote or a line break; a TAB between cells): one row per file, every cell whole.
    const QList<QStringList> rows =
        parseCsv(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")), u'\t');
    // One header row plus one row per file; the CR and TAB inside a's quoted cells did not split
    // the row.
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows[1], (QStringList{a, "hit", "1", "Total: \"5\"\tEUR\rx", "\"5\"\tEUR\rx", "2",
                                   "Date: 1 May", "1 May"}));
    QCOMPARE(rows[2], (QStringList{b, "partial", "", "", "", "1", "Date: 2 May", "2 May"}));
}

QTEST_MAIN(tst_WindowTable)
#include "tst_window_table.moc"
