// The table layout: column names and cells of a run's rows, the union of columns in a fixed
// order in the results model, and the writers over the same cells (TSV, CSV, JSON lines, the
// aligned text file, the clipboard text), byte for byte.
#include "engine/filetablemodel.h"
#include "engine/shownrow.h"
#include "output/alignedtext.h"
#include "output/tablesource.h"
#include "output/tablewriters.h"
#include "platform/steps.h"
#include "support/engine_fixtures.h"
#include "support/fakes.h"

#include <QAbstractItemModelTester>
#include <QtTest>

using namespace corvane;
using namespace corvane::test;

namespace {

// Builds TableOptions from a QStringList of find texts, then the lines above, the lines below,
// whether the hit line is shown and whether the value is shown.
TableOptions options(QStringList finds, qint64 above, qint64 below, bool include, bool value)
{
    return TableOptions{std::vector<QString>(finds.begin(), finds.end()), above, below, include,
                        value};
}

TextHit hit(qint64 line, QStringList above, QString text, QStringList below)
{
    return TextHit{line, std::vector<QString>(above.begin(), above.end()), text,
                   std::vector<QString>(below.begin(), below.end())};
}

// Names of the columns that tableColumns gives for these options, in their order.
QStringList names(const TableOptions &o)
{
    QStringList out;
    for (const ColumnKey &key : tableColumns(o))
        out << columnName(key);
    return out;
}

// Shown columns are numbered from 1, so the loop runs from 1 to shownColumnCount inclusive.
QStringList header(const FileTableModel &model)
{
    QStringList out;
    for (int c = 1; c <= model.shownColumnCount(); ++c)
        out << model.shownHeader(c);
    return out;
}

// The small fixture of the table tests: two find texts, 1 above, 1 below, hit and value.
const TableOptions kTwo = options({"Total:", "Date:"}, 1, 1, true, true);
// The four files cover every outcome. a.txt hits both texts, and its Date: hit has no line above.
// b.txt hits only Total:, with a tab, quotes and a CR in the hit to exercise escaping, and its
// second group is empty. c.txt has two empty groups, and d.txt failed and has no groups at all.
const std::vector<FileRow> kRows{
    {"/r/a.txt",
     "hit",
     {hit(5, {"VAT: 2"}, "Total: 12.50 EUR", {"end"}), hit(1, {}, "Date: 1 May", {"x"})}},
    {"/r/b.txt", "partial", {hit(3, {"a"}, "Total:\t\"q\"\rz", {}), hit(0, {}, {}, {})}},
    {"/r/c.txt", "no hit", {hit(0, {}, {}, {}), hit(0, {}, {}, {})}},
    {"/r/d.txt", "failed (Permission denied)", {}},
};

} // namespace

// Tests of the table layout and its writers, from column names through the model to the written
// files and clipboard text.
class tst_FileTable : public QObject
{
    Q_OBJECT
private slots:
    void columnNames_data();
    void columnNames();
    void cellsOfARow();
    void outcomes_data();
    void outcomes();
    void distinctFinds();
    void unionOfColumnsInAFixedOrder();
    void modelIsSound();
    void tsvCsvJsonl_data();
    void tsvCsvJsonl();
    void jsonKeepsAPathRecoverable();
    void longCellIsEscapedWhole_data();
    void longCellIsEscapedWhole();
    void alignedTextFile();
    void clipboardText();
    void runGivesOneRowPerFile_data();
    void runGivesOneRowPerFile();
    void receiverFillsTheListOncePerRun();
    void longCellSharedAndReadByItsStart();
};

// The order is File, Outcome, then for each find text: Line, Above from farthest to nearest, Hit
// if shown, Below from nearest to farthest, and Value if shown. With two or more texts, each name
// gets its text in brackets. With no text (by line number) there is no Value column, even when one
// is asked for.
void tst_FileTable::columnNames_data()
{
    QTest::addColumn<QStringList>("finds");
    QTest::addColumn<int>("above");
    QTest::addColumn<int>("below");
    QTest::addColumn<bool>("include");
    QTest::addColumn<bool>("value");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("one text, 2 above, 1 below, hit")
        << QStringList{"x"} << 2 << 1 << true << false
        << QStringList{"File", "Outcome", "Line", "Above 2", "Above 1", "Hit", "Below 1"};
    QTest::newRow("without the hit, with the value")
        << QStringList{"x"} << 0 << 2 << false << true
        << QStringList{"File", "Outcome", "Line", "Below 1", "Below 2", "Value"};
    QTest::newRow("two texts: the text follows each name")
        << QStringList{"Total:", "Date:"} << 1 << 0 << true << true
        << QStringList{"File",         "Outcome",        "Line (Total:)", "Above 1 (Total:)",
                       "Hit (Total:)", "Value (Total:)", "Line (Date:)",  "Above 1 (Date:)",
                       "Hit (Date:)",  "Value (Date:)"};
    QTest::newRow("by line number: no value column")
        << QStringList{} << 1 << 1 << true << true
        << QStringList{"File", "Outcome", "Line", "Above 1", "Hit", "Below 1"};
}

void tst_FileTable::columnNames()
{
    QFETCH(QStringList, finds);
    QFETCH(int, above);
    QFETCH(int, below);
    QFETCH(bool, include);
    QFETCH(bool, value);
    QFETCH(QStringList, expected);
    QCOMPARE(names(options(finds, above, below, include, value)), expected);
}

void tst_FileTable::cellsOfARow()
{
    // Lines that are not there (above the first line, below the last) are empty cells.
    const TableOptions o = options({"k:"}, 3, 2, true, true);
    const FileRow row{"/p", "hit", {hit(2, {"one"}, "k:  v ", {"three"})}};
    const std::vector<QString> expected{"/p",  "hit",    "2",     "", "",
                                        "one", "k:  v ", "three", "", "v"};
    QCOMPARE(tableCells(o, row), expected);
    const FileRow failed{"/q", "failed (No such file or directory)", {}};
    QCOMPARE(tableCells(o, failed),
             (std::vector<QString>{"/q", "failed (No such file or directory)", "", "", "", "", "",
                                   "", "", ""}));
}

// Outcome words: "hit" when every group has a nonzero line, "partial" when a zero is among them,
// "no hit" for kind NoHit, and for Failed the word "failed" with the description in brackets.
void tst_FileTable::outcomes_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QList<int>>("hits");
    QTest::addColumn<QString>("expected");
    QTest::newRow("every text hit") << int(FileOutcome::Kind::Hit) << QList<int>{3, 1} << "hit";
    QTest::newRow("some") << int(FileOutcome::Kind::Hit) << QList<int>{0, 4} << "partial";
    QTest::newRow("none") << int(FileOutcome::Kind::NoHit) << QList<int>{0, 0} << "no hit";
    QTest::newRow("failed") << int(FileOutcome::Kind::Failed) << QList<int>{}
                            << "failed (Permission denied)";
}

void tst_FileTable::outcomes()
{
    QFETCH(int, kind);
    QFETCH(QList<int>, hits);
    QFETCH(QString, expected);
    std::vector<TextHit> groups;
    for (int line : hits)
        groups.push_back(hit(line, {}, {}, {}));
    const FileOutcome outcome{FileOutcome::Kind(kind), 0, QStringLiteral("Permission denied")};
    QCOMPARE(tableOutcome(outcome, groups), expected);
}

// The first argument comes first, and the rest follow in first-seen order with duplicates and
// empty texts dropped. When every text is empty the result is empty.
void tst_FileTable::distinctFinds()
{
    // Empty texts are ignored, the same text given twice is one group.
    QCOMPARE(corvane::distinctFinds("Total:", {"", "Date:", "Total:", "Date:", "VAT:"}),
             (std::vector<QString>{"Total:", "Date:", "VAT:"}));
    QVERIFY(corvane::distinctFinds("", {"", ""}).empty());
}

// The second run needs Above 2, Below 1 and Value, which the first run lacked. Above 2 goes before
// Above 1 and the others into their fixed places, and each row gets empty cells for the columns
// its own options did not have. The second row's Hit is empty because its options leave the hit
// out, even though its value "bv" is still taken from the hit text.
void tst_FileTable::unionOfColumnsInAFixedOrder()
{
    FileTableModel model;
    model.append(options({"x:"}, 1, 0, true, false), {{"/a", "hit", {hit(2, {"a1"}, "ax", {})}}});
    model.append(options({"x:"}, 2, 1, false, true),
                 {{"/b", "hit", {hit(3, {"b1", "b2"}, "x: bv", {"b4"})}}});
    QCOMPARE(header(model), (QStringList{"File", "Outcome", "Line", "Above 2", "Above 1", "Hit",
                                         "Below 1", "Value"}));
    QCOMPARE(model.count(), 2);
    QStringList first, second;
    for (int c = 1; c <= model.shownColumnCount(); ++c) {
        first << model.cellText(1, c);
        second << model.cellText(2, c);
    }
    QCOMPARE(first, (QStringList{"/a", "hit", "2", "", "a1", "ax", "", ""}));
    QCOMPARE(second, (QStringList{"/b", "hit", "3", "b1", "b2", "", "b4", "bv"}));
    // Groups of a run with several texts follow the groups that came before.
    model.append(kTwo, {kRows[0]});
    QCOMPARE(header(model).mid(8, 3),
             (QStringList{"Line (Total:)", "Above 1 (Total:)", "Hit (Total:)"}));
    QCOMPARE(header(model).last(), QStringLiteral("Value (Date:)"));
    // Only rows 1 to 3 exist, and a row outside them throws StepFailure rather than returning
    // empty text.
    QVERIFY_THROWS_EXCEPTION(StepFailure, model.cellText(4, 1));
    // Clearing drops the columns along with the rows.
    model.clear();
    QCOMPARE(model.count(), 0);
    QCOMPARE(model.shownColumnCount(), 0);
}

// The tester checks the model's signals and indexes on every change; after 4 + 4 + 1 appended rows
// there are 9. index() and headerData() count from 0, so column 4 is the fifth, Hit (Total:). The
// plain "Total:" columns added later go after these and do not shift them.
void tst_FileTable::modelIsSound()
{
    FileTableModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.append(kTwo, kRows);
    model.append(kTwo, kRows);
    model.append(options({"Total:"}, 0, 0, true, false), {kRows[0]});
    QCOMPARE(model.rowCount(), 9);
    QCOMPARE(model.data(model.index(0, 4)).toString(), QStringLiteral("Total: 12.50 EUR"));
    QCOMPARE(model.headerData(4, Qt::Horizontal).toString(), QStringLiteral("Hit (Total:)"));
    model.clear();
}

// TSV writes a tab or CR inside a cell as a backslash escape and leaves quotes alone. CSV quotes
// any cell holding a tab, quote or CR and doubles its quotes, and the crlf flag switches line ends
// to CR LF. JSON lines writes one object per file, with a group per find text even for the failed
// file. A missing line, hit or value is null, as is each missing line above or below. The value of
// b.txt drops the tab after "Total:".
void tst_FileTable::tsvCsvJsonl_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<bool>("crlf");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("tsv")
        << int(TableFormat::Tsv) << false
        << QByteArray("File\tOutcome\tLine (Total:)\tAbove 1 (Total:)\tHit (Total:)\tBelow 1 "
                      "(Total:)\tValue (Total:)\tLine (Date:)\tAbove 1 (Date:)\tHit "
                      "(Date:)\tBelow 1 (Date:)\tValue (Date:)\n"
                      "/r/a.txt\thit\t5\tVAT: 2\tTotal: 12.50 EUR\tend\t12.50 "
                      "EUR\t1\t\tDate: 1 May\tx\t1 May\n"
                      "/r/b.txt\tpartial\t3\ta\tTotal:\\t\"q\"\\rz\t\t\"q\"\\rz\t\t\t\t\t\n"
                      "/r/c.txt\tno hit\t\t\t\t\t\t\t\t\t\t\n"
                      "/r/d.txt\tfailed (Permission denied)\t\t\t\t\t\t\t\t\t\t\n");
    QTest::newRow("csv, CR LF")
        << int(TableFormat::Csv) << true
        << QByteArray("File,Outcome,Line (Total:),Above 1 (Total:),Hit "
                      "(Total:),Below 1 (Total:),Value (Total:),Line "
                      "(Date:),Above 1 (Date:),Hit (Date:),Below 1 "
                      "(Date:),Value (Date:)\r\n"
                      "/r/a.txt,hit,5,VAT: 2,Total: 12.50 EUR,end,12.50 "
                      "EUR,1,,Date: 1 May,x,1 May\r\n"
                      "/r/b.txt,partial,3,a,\"Total:\t\"\"q\"\"\rz\",,\"\"\"q\"\"\rz\",,,,,\r\n"
                      "/r/c.txt,no hit,,,,,,,,,,\r\n"
                      "/r/d.txt,failed (Permission denied),,,,,,,,,,\r\n");
    QTest::newRow("jsonl")
        << int(TableFormat::Jsonl) << false
        << QByteArray(
               "{\"file\":\"/r/a.txt\",\"outcome\":\"hit\",\"groups\":["
               "{\"find\":\"Total:\",\"line\":5,\"above\":[\"VAT: 2\"],\"hit\":\"Total: 12.50 "
               "EUR\",\"below\":[\"end\"],\"value\":\"12.50 EUR\"},"
               "{\"find\":\"Date:\",\"line\":1,\"above\":[null],\"hit\":\"Date: 1 "
               "May\",\"below\":[\"x\"],\"value\":\"1 May\"}]}\n"
               "{\"file\":\"/r/b.txt\",\"outcome\":\"partial\",\"groups\":["
               "{\"find\":\"Total:\",\"line\":3,\"above\":[\"a\"],\"hit\":\"Total:"
               "\\t\\\"q\\\"\\rz\","
               "\"below\":[null],\"value\":\"\\\"q\\\"\\rz\"},"
               "{\"find\":\"Date:\",\"line\":null,\"above\":[null],\"hit\":null,\"below\":[null],"
               "\"value\":null}]}\n"
               "{\"file\":\"/r/c.txt\",\"outcome\":\"no hit\",\"groups\":["
               "{\"find\":\"Total:\",\"line\":null,\"above\":[null],\"hit\":null,\"below\":[null],"
               "\"value\":null},"
               "{\"find\":\"Date:\",\"line\":null,\"above\":[null],\"hit\":null,\"below\":[null],"
               "\"value\":null}]}\n"
               "{\"file\":\"/r/d.txt\",\"outcome\":\"failed (Permission denied)\",\"groups\":["
               "{\"find\":\"Total:\",\"line\":null,\"above\":[null],\"hit\":null,\"below\":[null],"
               "\"value\":null},"
               "{\"find\":\"Date:\",\"line\":null,\"above\":[null],\"hit\":null,\"below\":[null],"
               "\"value\":null}]}\n");
}

// JSON lines has no header line, and each file is written by jsonFileRow instead of by joining
// table cells.
void tst_FileTable::tsvCsvJsonl()
{
    QFETCH(int, format);
    QFETCH(bool, crlf);
    QFETCH(QByteArray, expected);
    const TableFormat f = TableFormat(format);
    QString out = f == TableFormat::Jsonl ? QString() : headerLine(f, kTwo, crlf);
    for (const FileRow &row : kRows)
        out += f == TableFormat::Jsonl ? jsonFileRow(kTwo, row)
                                       : cellsLine(f, tableCells(kTwo, row), crlf);
    QCOMPARE(out.toUtf8(), expected);
}

void tst_FileTable::jsonKeepsAPathRecoverable()
{
    // A name byte that is not UTF-8 is held as a lone surrogate; JSON keeps it as its escape.
    const QString path = QStringLiteral("/r/caf") + QChar(0xDCE9) + QStringLiteral(".txt");
    QCOMPARE(jsonString(path).toUtf8(), QByteArray("\"/r/caf\\udce9.txt\""));
    QCOMPARE(jsonString(QStringLiteral("\u00E9\U0001F600\x01\\")).toUtf8(),
             QByteArray("\"\xC3\xA9\xF0\x9F\x98\x80\\u0001\\\\\""));
    QCOMPARE(jsonLineRow({}, 0, "x").toUtf8(),
             QByteArray("{\"file\":null,\"line\":null,\"text\":\"x\"}\n"));
    QCOMPARE(jsonLineRow("/a", 7, "").toUtf8(),
             QByteArray("{\"file\":\"/a\",\"line\":7,\"text\":\"\"}\n"));
}

// The first piece is 5 + 65530 = 65535 units long, so its surrogate pair straddles the 65536 mark.
// Each later block of 5 + 2 + 997 = 1004 units adds a tab, a quote and another pair at a shifting
// offset, until the cell passes 300000 units. replace() changes its string in place, which is why
// the expected texts are built on separate copies.
void tst_FileTable::longCellIsEscapedWhole_data()
{
    // A cell far longer than the piece a writer escapes at once, with an escaped character and
    // a pair of surrogates wherever a piece may end.
    const QString face = QString::fromUtf8("\xf0\x9f\x98\x80");
    QString cell = QStringLiteral("ab\t\"c") + QString(65530, u'x') + face; // a pair at 65535
    while (cell.size() < 300000)
        cell += QStringLiteral("ab\t\"c") + face + QString(997, u'x');
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QString>("written");
    QString tsv = cell;
    QString csv = cell;
    QTest::newRow("tsv") << int(TableFormat::Tsv) << cell
                         << tsv.replace(u'\t', QStringLiteral("\\t"));
    QTest::newRow("csv") << int(TableFormat::Csv) << cell
                         << u'"' + csv.replace(u'"', QStringLiteral("\"\"")) + u'"';
}

// Utf8Chunks gathers UTF-8 in a buffer of 131072 bytes and hands each full chunk to the lambda,
// which returns true to go on; flush() passes on the rest. The bytes must equal one conversion of
// the whole line, so no chunk boundary may split an escape or a surrogate pair. The same sink is
// reused after clear() for the JSON writer.
void tst_FileTable::longCellIsEscapedWhole()
{
    QFETCH(int, format);
    QFETCH(QString, cell);
    QFETCH(QString, written);
    QByteArray bytes;
    Utf8Chunks out(1 << 17, [&bytes](QByteArrayView chunk) {
        bytes += chunk;
        return true;
    });
    QVERIFY(writeCellsLine(out, TableFormat(format), {QStringLiteral("a"), cell}, false));
    QVERIFY(out.flush());
    const QChar separator = TableFormat(format) == TableFormat::Csv ? u',' : u'\t';
    QCOMPARE(bytes, (QStringLiteral("a") + separator + written + u'\n').toUtf8());

    bytes.clear();
    QVERIFY(writeJsonLineRow(out, QString(), 0, cell));
    QVERIFY(out.flush());
    QString json = cell;
    json.replace(u'"', QStringLiteral("\\\"")).replace(u'\t', QStringLiteral("\\t"));
    QCOMPARE(bytes, ("{\"file\":null,\"line\":null,\"text\":\"" + json + "\"}\n").toUtf8());
}

void tst_FileTable::alignedTextFile()
{
    // The window's aligned file over the table: the header line, a line per file, no closing
    // empty line; the column widths as for any list.
    FileTableModel model;
    model.append(options({"k:"}, 0, 0, true, true),
                 {{"/a", "hit", {hit(1, {}, "k: 1", {})}}, {"/bb", "no hit", {TextHit()}}});
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.txt"));
    FakeServices fake;
    QVERIFY(
        SaveListviewProperlySpaced(FileTableSource(model), path, nullptr, fake.pump, fake.dialogs));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("File\tOutcome\tLine\tHit \tValue\t\r\n"
                                        "/a  \thit    \t1   \tk: 1\t1    \t\r\n"
                                        "/bb \tno hit \t    \t    \t     \t\r\n"));
}

// Clipboard text is tab-separated with CR LF line ends. A cell holding a tab, quote or CR is
// quoted with its quotes doubled, as in CSV, where TSV would escape it instead.
void tst_FileTable::clipboardText()
{
    FileTableModel model;
    model.append(kTwo, {kRows[1]});
    const QString text = tableClipboardText(FileTableSource(model));
    QCOMPARE(
        text,
        QStringLiteral(
            "File\tOutcome\tLine (Total:)\tAbove 1 (Total:)\tHit "
            "(Total:)\tBelow 1 (Total:)\tValue (Total:)\tLine (Date:)\tAbove 1 "
            "(Date:)\tHit (Date:)\tBelow 1 (Date:)\tValue (Date:)\r\n"
            "/r/"
            "b.txt\tpartial\t3\ta\t\"Total:\t\"\"q\"\"\rz\"\t\t\"\"\"q\"\"\rz\"\t\t\t\t\t\r\n"));
}

void tst_FileTable::runGivesOneRowPerFile_data()
{
    QTest::addColumn<bool>("byText");
    QTest::addColumn<QStringList>("rows"); // the cells of each row, TAB-separated
    QTest::addColumn<QStringList>("messages");
    const QString failed = QStringLiteral("failed (File not found)");
    QTest::newRow("by text, two texts")
        << true
        << QStringList{"@/a.txt\thit\t2\tTotal: 5\t5\t1\tDate: x\tx",
                       "@/b.txt\tpartial\t\t\t\t1\tdate: y\ty",
                       "@/gone.txt\t" + failed + "\t\t\t\t\t\t", "@/c.txt\tno hit\t\t\t\t\t\t"}
        << QStringList{"Done."};
    // Line 3 of files of two lines: no hit, and no range warning in this layout.
    QTest::newRow("by line number")
        << false
        << QStringList{"@/a.txt\tno hit\t\t", "@/b.txt\tno hit\t\t",
                       "@/gone.txt\t" + failed + "\t\t", "@/c.txt\tno hit\t\t"}
        << QStringList{"Nothing was extracted.", "Done."};
}

// gone.txt is never written, so its row is a failure. The folder path is replaced by "@" so the
// rows compare the same in any temporary folder. The first message is the step's report, checked
// by its start, and the rest must match the row's messages. The line results list stays empty
// because the rows go to the table receiver.
void tst_FileTable::runGivesOneRowPerFile()
{
    QFETCH(bool, byText);
    QFETCH(QStringList, rows);
    QFETCH(QStringList, messages);
    QTemporaryDir dir;
    RunFixture f;
    f.files.paths << writeFile(dir, "a.txt", "Date: x\nTotal: 5")
                  << writeFile(dir, "b.txt", "date: y\n") << dir.filePath("gone.txt")
                  << writeFile(dir, "c.txt", "nothing");
    f.options.findByText = byText;
    f.options.find = QStringLiteral("Total:");
    f.options.line = QStringLiteral("3");
    f.options.above = QStringLiteral("0");
    TableLayout layout{true, {"", "Date:", "Total:"}, true, true};
    FileTableModel table;
    TableListRows receiver(table);
    f.run.setTableLayout(&layout, &receiver);
    f.run.PushButton3_Click();
    QStringList got;
    for (int r = 1; r <= table.count(); ++r) {
        QStringList cells;
        for (int c = 1; c <= table.shownColumnCount(); ++c)
            cells << table.cellText(r, c);
        got << cells.join(u'\t').replace(dir.path(), QStringLiteral("@"));
    }
    QCOMPARE(got, rows);
    // The failure is reported once, in its step, as in the line layout; no row in that list.
    QCOMPARE(f.messages().mid(1), messages);
    QVERIFY2(f.messages().first().startsWith(QLatin1String("File not found")),
             qPrintable(f.messages().first()));
    QCOMPARE(f.results.count(), 0);
}

// The first runEnded adds kTwo's columns to an empty table, which arrives as one reset with no
// rowsInserted. The second adds 8 rows under the same columns in one insertion, for 12 rows in
// all. hits() is 6 here: a.txt and b.txt in each of three rounds. Column 5 is Hit (Total:), and
// rows 1, 5 and 9 are a.txt. The last run has a single text, so its columns have plain names: row
// 13 holds its hit under "Hit", row 12 is empty there, and row 13 is empty under "Hit (Total:)".
void tst_FileTable::receiverFillsTheListOncePerRun()
{
    // The rows wait as cells until the run ends, then come in one insertion (one reset when the
    // table gains columns); rows of other options keep their cells under the same names.
    FileTableModel table;
    QAbstractItemModelTester tester(&table, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy inserted(&table, &QAbstractItemModel::rowsInserted);
    QSignalSpy reset(&table, &QAbstractItemModel::modelReset);
    TableListRows receiver(table);
    for (const FileRow &row : kRows)
        receiver.fileRow(kTwo, row);
    QCOMPARE(table.count(), 0);
    receiver.runEnded();
    QCOMPARE(reset.count(), 1);
    QCOMPARE(inserted.count(), 0);
    for (int round = 0; round < 2; ++round)
        for (const FileRow &row : kRows)
            receiver.fileRow(kTwo, row);
    receiver.runEnded();
    QCOMPARE(reset.count(), 1);
    QCOMPARE(inserted.count(), 1);
    QCOMPARE(table.count(), 12);
    QCOMPARE(receiver.hits(), 6);
    for (int r : {1, 5, 9})
        QCOMPARE(table.cellText(r, 5), QStringLiteral("Total: 12.50 EUR"));
    QCOMPARE(table.cellText(6, 5), QStringLiteral("Total:\t\"q\"\rz"));
    QCOMPARE(table.cellView(6, 1).toString(), QStringLiteral("/r/b.txt"));
    receiver.fileRow(options({"Date:"}, 0, 0, true, false), kRows[0]);
    receiver.runEnded();
    QCOMPARE(table.count(), 13);
    QCOMPARE(table.cellText(13, 1), QStringLiteral("/r/a.txt"));
    const int hitColumn = int(header(table).indexOf(QStringLiteral("Hit"))) + 1;
    QVERIFY(hitColumn > 0);
    QCOMPARE(table.cellText(13, hitColumn), QStringLiteral("Total: 12.50 EUR"));
    QCOMPARE(table.cellText(12, hitColumn), QString());
    QCOMPARE(table.cellText(13, 5), QString());
}

// The line is seven characters longer than CellStore::kAdoptChars. The same constData() coming
// from data() and from cellText() shows that one buffer is handed out rather than a copy. The
// accessible text is shownText() of the line, at most kShownCharacters plus one characters long,
// while a short cell such as the outcome is read in full.
void tst_FileTable::longCellSharedAndReadByItsStart()
{
    // A hit line of a million characters: the list draws and copies no second one of it, and a
    // screen reader gets its start, as in the line layout.
    const QString line = QStringLiteral("Total: ") + QString(CellStore::kAdoptChars, u'9');
    FileTableModel model;
    model.append(options({"Total:"}, 0, 0, true, false), {{"/a", "hit", {hit(1, {}, line, {})}}});
    const QModelIndex cell = model.index(0, 3);
    QCOMPARE(model.headerData(3, Qt::Horizontal).toString(), QStringLiteral("Hit"));
    const QString shown = model.data(cell).toString();
    QCOMPARE(shown, line);
    QCOMPARE(model.data(cell).toString().constData(), shown.constData());
    // cellText counts rows and columns from 1, so (1, 4) is the same cell as index(0, 3).
    QCOMPARE(model.cellText(1, 4).constData(), shown.constData());
    const QString read = model.data(cell, Qt::AccessibleTextRole).toString();
    QCOMPARE(read, shownText(line));
    QVERIFY(read.size() <= kShownCharacters + 1);
    QCOMPARE(model.data(model.index(0, 1), Qt::AccessibleTextRole).toString(),
             QStringLiteral("hit"));
}

QTEST_MAIN(tst_FileTable)
#include "tst_filetable.moc"
