// The compact store of rows of cells: every cell reads back as it was appended, however it is
// held (Latin-1, UTF-16, a repeat of the cell above, a long text kept as it came), across blocks,
// after rows of another store were appended, and after clearing.
#include "engine/cellstore.h"

#include <QtTest>

using namespace corvane;

namespace {

using Rows = std::vector<QStringList>;

// Appends copies of the rows (the store may move long cells out of what it is given).
void fill(CellStore &store, const Rows &rows)
{
    for (const QStringList &row : rows) {
        std::vector<QString> cells(row.begin(), row.end());
        store.appendRow(cells);
    }
}

Rows readBack(const CellStore &store)
{
    Rows rows;
    for (qsizetype r = 0; r < store.rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < store.columnCount(); ++c) {
            row << store.text(r, c);
            if (store.length(r, c) != row.last().size())
                row.last() += QStringLiteral("<wrong length>");
        }
        rows.push_back(row);
    }
    return rows;
}

} // namespace

class tst_CellStore : public QObject
{
    Q_OBJECT
private slots:
    void cellsReadBackAsAppended_data();
    void cellsReadBackAsAppended();
    void repeatsCostNoText();
    void longCellIsKeptNotCopied();
    void rowsOfAnotherStoreFollow();
    void clearLetsEverythingGo();
    void reservingBeforeEachBatchKeepsRows();
    void appendTextTakesAnyView();
};

void tst_CellStore::cellsReadBackAsAppended_data()
{
    QTest::addColumn<Rows>("rows");
    const QString wide = QString::fromUtf8("grüße \xE2\x82\xAC \xF0\x9F\x98\x80"); // not Latin-1
    const QString latin = QString::fromUtf8("café ÿ");
    QTest::newRow("empty cells") << Rows{{"", "", ""}, {"", "", ""}};
    QTest::newRow("plain") << Rows{{"/a", "1", "alpha"}, {"/a", "2", "beta"}, {"", "", ""}};
    QTest::newRow("Latin-1 and wider")
        << Rows{{latin, "7", wide}, {wide, "8", latin}, {wide, "", wide}};
    QTest::newRow("controls, NUL and lone surrogates") << Rows{
        {QString(QChar(0)) + "x", QString(QChar(0xD800)), QString("\t\r\n") + QChar(0xFFFF)}};
    QTest::newRow("equal texts in turn")
        << Rows{{"p", "same", "x"}, {"p", "same", "x"}, {"q", "", "x"}, {"p", "same", "x"}};
    // Latin-1 texts are narrowed 16 units at a time: lengths around those steps, every Latin-1
    // character among them.
    Rows steps;
    for (const int n : {1, 15, 16, 17, 31, 32, 33, 255, 256, 257}) {
        QString text;
        for (int i = 0; i < n; ++i)
            text += QChar(char16_t((i * 37 + n) % 256));
        steps.push_back({text, QString::number(n), text.mid(1) + QChar(0x2028)});
    }
    QTest::newRow("Latin-1 of every length") << steps;
    Rows many; // spans several blocks
    for (int i = 0; i < 40000; ++i)
        many.push_back({QStringLiteral("/dir/file%1").arg(i / 100), QString::number(i),
                        (i % 7 ? QString(i % 61, QChar(char16_t(u'a' + i % 26))) : wide)});
    QTest::newRow("several blocks") << many;
    QTest::newRow("a cell near a block") << Rows{{"x", "", QString(300000, u'b')},
                                                 {"y", "", QString(200000, QChar(0x20AC))},
                                                 {"z", "", "after"}};
}

void tst_CellStore::cellsReadBackAsAppended()
{
    QFETCH(Rows, rows);
    CellStore store(3);
    fill(store, rows);
    QCOMPARE(store.rowCount(), qsizetype(rows.size()));
    QCOMPARE(readBack(store), rows);
    for (int c = 0; c < store.columnCount(); ++c)
        QCOMPARE(store.columnHasText(c),
                 std::any_of(rows.begin(), rows.end(),
                             [c](const QStringList &row) { return !row[c].isEmpty(); }));
}

void tst_CellStore::repeatsCostNoText()
{
    const QString path = QStringLiteral("/a/rather/long/folder/name/and/the/file.txt");
    CellStore once(2);
    CellStore repeated(2);
    Rows rows;
    for (int i = 0; i < 10000; ++i)
        rows.push_back({path, QString()});
    fill(repeated, rows);
    fill(once, {{path, QString()}});
    // Each repeat costs a header and an index entry, not the path again.
    QVERIFY2(repeated.heldBytes() - once.heldBytes() < 10000 * 16,
             qPrintable(QString::number(repeated.heldBytes())));
    QCOMPARE(repeated.text(9999, 0), path);
}

void tst_CellStore::longCellIsKeptNotCopied()
{
    QString longLine(CellStore::kAdoptChars, u'y');
    const QChar *held = longLine.constData();
    CellStore store(1);
    std::vector<QString> cells{longLine};
    longLine = QString(); // the store's copy is then the only one
    store.appendRow(cells);
    QVERIFY(cells[0].isNull());
    const QAnyStringView cell = store.cell(0, 0);
    QCOMPARE(cell.size(), CellStore::kAdoptChars);
    QCOMPARE(cell.data(), static_cast<const void *>(held));
}

void tst_CellStore::rowsOfAnotherStoreFollow()
{
    const Rows first{{"/a", "1", "one"}, {"/a", "2", QString(CellStore::kAdoptChars, u'L')}};
    const Rows second{{"/a", "1", "two"},
                      {"/a", "5", "three"},
                      {"", "", QString(CellStore::kAdoptChars + 1, u'M')},
                      {"/b", "", ""}};
    CellStore store(3);
    fill(store, first);
    CellStore more(3);
    fill(more, second);
    store.appendRows(std::move(more));
    QVERIFY(more.isEmpty());
    fill(more, {{"/c", "1", "again"}}); // a store whose rows went on takes rows again
    QCOMPARE(readBack(more), (Rows{{"/c", "1", "again"}}));
    Rows all = first;
    all.insert(all.end(), second.begin(), second.end());
    QCOMPARE(readBack(store), all);
    fill(store, {{"/b", "9", "last"}}); // repeats what the appended rows held last
    all.push_back({"/b", "9", "last"});
    QCOMPARE(readBack(store), all);
}

void tst_CellStore::reservingBeforeEachBatchKeepsRows()
{
    CellStore store(1);
    Rows rows;
    for (int batch = 0; batch < 50; ++batch) {
        store.reserveRows(store.rowCount() + batch + 1);
        Rows more;
        for (int i = 0; i <= batch; ++i)
            more.push_back({QStringLiteral("row %1 of batch %2").arg(i).arg(batch)});
        fill(store, more);
        rows.insert(rows.end(), more.begin(), more.end());
    }
    store.reserveRows(1); // less than it holds: nothing changes
    QCOMPARE(readBack(store), rows);
}

void tst_CellStore::clearLetsEverythingGo()
{
    CellStore store(1);
    fill(store, {{"a"}, {QString(CellStore::kAdoptChars, u'x')}});
    store.clear();
    QCOMPARE(store.rowCount(), 0);
    QCOMPARE(store.heldBytes(), 0);
    fill(store, {{"a"}});
    QCOMPARE(store.text(0, 0), QStringLiteral("a"));
}

void tst_CellStore::appendTextTakesAnyView()
{
    QString out = QStringLiteral(">");
    appendText(out, QLatin1StringView("caf\xE9"));
    appendText(out, QStringView(u"\u20AC"));
    appendText(out, QUtf8StringView("\xC3\xBC"));
    QCOMPARE(out, QString::fromUtf8(">café€ü"));
}

QTEST_APPLESS_MAIN(tst_CellStore)
#include "tst_cellstore.moc"
