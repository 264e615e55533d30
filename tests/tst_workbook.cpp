// "Save Results As Excel File": the sheet's texts, the limits of a sheet, the command's messages
// and files, and the workbook as a real spreadsheet program reads it.
#include "engine/resultsmodel.h"
#include "output/commands.h"
#include "output/spreadsheet.h"
#include "output/workbook.h"
#include "output/workbookcheck.h"
#include "output/zipbuilder.h"
#include "platform/paths.h"
#include "support/columns_fixture.h"
#include "support/fakes.h"
#include "support/office.h"
#include "support/output_csv.h"
#include "support/output_table.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace corvane;
using test::PlainTable;

namespace {

// A list of any length without storing its rows.
class ManyRows : public ListSource
{
public:
    // Any row count is reported with one column, every cell "x" and every row checked, so the
    // worksheet row limit can be probed without building a list of a million rows.
    explicit ManyRows(int rows) : m_rows(rows) {}
    int columnCount() const override { return 1; }
    QString headerText(int) const override { return QStringLiteral("Results"); }
    int rowCount() const override { return m_rows; }
    QString cellText(int, int) const override { return QStringLiteral("x"); }
    bool isChecked(int) const override { return true; }

private:
    int m_rows;
};

// Returns an empty array when the file cannot be opened, so a missing CSV shows up as a failed
// comparison instead of an error.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class tst_Workbook : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void writerText_data();
    void writerText();
    void limits_data();
    void limits();
    void columnWidthsFitTheLongestText();
    void notInstalledShowsBothMessages();
    void emptyListDoesNothing();
    void tooLongCellIsRefusedBeforeWriting();
    void eachClickSavesANewWorkbookAndOpensIt();
    void unwritableTemporaryFolderIsReportedOnce();
    void workbookThatCannotBeOpenedIsReported();
    void spreadsheetProgramReadsTheCells();
    void spreadsheetProgramReadsFileAndLine();
    void fileCellsKeepTheExactPath();
    void lineNumbersAreNumbers();
    void damagedWorkbookIsNoticed_data();
    void damagedWorkbookIsNoticed();
    void sizeNearTheLimitIsDamage();
    void rowsAcrossUnpackedPiecesAreCounted_data();
    void rowsAcrossUnpackedPiecesAreCounted();

private:
    void fill(const QStringList &rows);
    QStringList tempFiles() const;
    // Holds the folder that TMPDIR points to for the current test. The next init replaces it, and
    // replacing a QTemporaryDir removes its folder by default.
    std::unique_ptr<QTemporaryDir> m_tmp;
    // The TMPDIR value from before init, restored by cleanup.
    QByteArray m_oldTmpdir;
    std::unique_ptr<test::FakeServices> m_fake;
    // Shared by all tests and emptied by init, so rows from one test never reach the next.
    ResultsModel m_results;
};

// Each test gets a fresh TMPDIR folder, fresh fakes and an emptied results list. This lets
// tempFiles() count exactly what one click of the command left behind.
void tst_Workbook::init()
{
    // Every workbook of a test lands in a folder of its own.
    m_tmp = std::make_unique<QTemporaryDir>();
    m_oldTmpdir = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(m_tmp->path()));
    m_fake = std::make_unique<test::FakeServices>();
    m_results.clear();
    m_results.setHeaderText(QStringLiteral("Results"));
}

void tst_Workbook::cleanup()
{
    // An empty saved value is taken to mean TMPDIR was unset, so it is removed instead of being
    // set to an empty string.
    if (m_oldTmpdir.isEmpty())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", m_oldTmpdir);
}

void tst_Workbook::fill(const QStringList &rows)
{
    m_results.append(rows);
}

QStringList tst_Workbook::tempFiles() const
{
    // Lists every entry in the test's temporary folder, files and folders alike, except "." and
    // "..".
    return QDir(m_tmp->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
}

void tst_Workbook::writerText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("removeEquals");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain") << "alpha" << false << "alpha";
    // Without removeEquals a leading "=" is kept, so the cell stays text and is not made into a
    // formula.
    QTest::newRow("formula stays text") << "=1+1" << false << "=1+1";
    // removeEquals drops every "=", however many there are: "a=b==c" becomes "abc".
    QTest::newRow("equals removed when asked") << "a=b==c" << true << "abc";
    QTest::newRow("TAB and LF kept") << "a\tb\nc" << false << "a\tb\nc";
    // The sheet's XML writer writes these as _x0001_ and _x000D_ (read back by the LibreOffice
    // test).
    QTest::newRow("control left to the library")
        << QString("a") + QChar(1) + "b" << false << QString("a") + QChar(1) + "b";
    QTest::newRow("CR left to the library") << "a\rb" << false << "a\rb";
    // writerText escapes NUL itself as _x0000_, while other control characters and CR are passed
    // through for the XML library to escape.
    QTest::newRow("NUL escaped") << QString(QChar(0)) << false << "_x0000_";
    // A literal text shaped like an escape gets its leading underscore written as _x005F_, so a
    // reader does not decode it into a character.
    QTest::newRow("literal escape kept literal") << "_x0041_" << false << "_x005F_x0041_";
    // The library's _x0001_ would otherwise close a literal _x0041 into an escape.
    QTest::newRow("literal escape closed by a control character")
        << QString("_x0041") + QChar(1) << false << QString("_x005F_x0041") + QChar(1);
    // Here the literal "_x0041" is closed by writerText's own _x0000_. The underscore is escaped
    // for the same reason as in the control-character row.
    QTest::newRow("literal escape closed by NUL")
        << QString("_x0041") + QChar(0) << false << "_x005F_x0041_x0000_";
    // "_x12_" has only two hex digits, so it is not escape-shaped and is left alone.
    QTest::newRow("underscore alone") << "snake_case_x12_" << false << "snake_case_x12_";
    // The escape check runs after the "=" removal: "_x00=41_" first becomes "_x0041_" and only
    // then has its underscore escaped.
    QTest::newRow("escape formed by removing equals") << "_x00=41_" << true << "_x005F_x0041_";
    // A lone surrogate and the non-character U+FFFF each become U+FFFD, while a valid surrogate
    // pair passes through unchanged.
    QTest::newRow("lone surrogate")
        << QString(QChar(0xD800)) + "x" << false << QString(QChar(0xFFFD)) + "x";
    QTest::newRow("non-character") << QString(QChar(0xFFFF)) << false << QString(QChar(0xFFFD));
    QTest::newRow("surrogate pair kept")
        << QString::fromUtf8("\xF0\x9F\x98\x80") << false << QString::fromUtf8("\xF0\x9F\x98\x80");
}

void tst_Workbook::writerText()
{
    QFETCH(QString, text);
    QFETCH(bool, removeEquals);
    QFETCH(QString, expected);
    QCOMPARE(corvane::writerText(text, removeEquals), expected);
}

void tst_Workbook::limits_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QString>("problem"); // the start of it; empty when the list fits
    // 32767 characters is the longest cell accepted, and 32768 is refused with a message naming
    // the row and the column.
    QTest::newRow("longest cell") << 1 << QString(32767, u'a') << "";
    QTest::newRow("cell too long")
        << 1 << QString(32768, u'a') << "Row 1, column 1 of the results holds 32768 characters";
    // The limit counts what the cell holds, not the escapes the sheet's XML needs for it.
    QTest::newRow("control characters count once")
        << 1 << QString(32767 - 6, u'a') + QString(6, QChar(1)) << "";
    QTest::newRow("a cell of control characters") << 1 << QString(32767, QChar(0x1B)) << "";
    QTest::newRow("too many control characters")
        << 1 << QString(32768, QChar(0x1B))
        << "Row 1, column 1 of the results holds 32768 characters";
    // 32761 letters plus one NUL make 32762 characters. writerText turns the NUL into the
    // seven-character _x0000_, giving 32761 + 7 = 32768 written characters, so the cell is
    // refused.
    QTest::newRow("NUL escapes make it too long")
        << 1 << QString(32767 - 6, u'a') + QChar(0)
        << "Row 1, column 1 of the results holds 32762 characters, but its NUL characters";
    // The accepted and refused row counts differ by one, which pins the row limit exactly.
    QTest::newRow("most rows") << 1048575 << ""
                               << "";
    QTest::newRow("too many rows") << 1048576 << ""
                                   << "The results have 1048576 rows, but a worksheet holds";
}

void tst_Workbook::limits()
{
    QFETCH(int, rows);
    QFETCH(QString, cell);
    QFETCH(QString, problem);
    // An empty cell column selects the ManyRows source for the row-count rows; otherwise a
    // one-cell table carries the cell.
    const WorkbookPlan plan = cell.isEmpty() ? planWorkbook(ManyRows(rows))
                                             : planWorkbook(PlainTable({"Results"}, {{cell}}));
    if (problem.isEmpty())
        QVERIFY2(plan.problem.isEmpty(), qPrintable(plan.problem));
    else
        QVERIFY2(plan.problem.startsWith(problem), qPrintable(plan.problem));
    if (problem.isEmpty())
        QCOMPARE(plan.widths.size(), size_t(1));
    if (problem.isEmpty() && !cell.isEmpty()) { // the library takes what the plan lets through
        CountingEventPump pump;
        const WorkbookBytes built = buildWorkbook(PlainTable({"Results"}, {{cell}}), plan, pump);
        QVERIFY2(built.failure.isEmpty(), qPrintable(built.failure));
    }
}

// Widths take the longest header or written cell plus 2, with "=" removed first. Column 1:
// "Results" is 7, so 9; "hidden longest" is unchecked and ignored. Column 2: "a=b=c" becomes
// "abc", so 3 + 2 = 5. Column 3 is all empty and gets 0, with no padding.
void tst_Workbook::columnWidthsFitTheLongestText()
{
    PlainTable table({"Results", "B", ""},
                     {{"alpha", "a=b=c", ""}, {"hidden longest", "x", ""}, {"x", "", ""}});
    table.checked = {true, false, true};
    // Headers and written rows count (an unchecked row is not on the sheet); "=" is gone.
    const std::vector<double> expected{7 + 2, 3 + 2, 0};
    QCOMPARE(planWorkbook(table).widths, expected);
    // A 32767-character cell is capped at width 255.
    QCOMPARE(planWorkbook(PlainTable({"R"}, {{QString(32767, u'a')}})).widths.front(), 255.0);
}

// With no spreadsheet program, both messages are shown in order and nothing is opened. The pointer
// is left as it was before the click (the hand), not reset.
void tst_Workbook::notInstalledShowsBothMessages()
{
    fill({"alpha"});
    m_fake->desktop.spreadsheet = false;
    m_fake->pointer.set(PointerHand);
    PushButton12_Click(m_fake->services, m_results);
    QCOMPARE(m_fake->dialogs.messages(),
             (QStringList{kNoSpreadsheetForSoftware, kNoSpreadsheetForFeature}));
    QVERIFY(m_fake->desktop.opened.isEmpty());
    QCOMPARE(m_fake->pointer.value(), int(PointerHand));
}

// An empty results list shows no dialog, opens nothing and writes no file.
void tst_Workbook::emptyListDoesNothing()
{
    PushButton12_Click(m_fake->services, m_results);
    QVERIFY(m_fake->dialogs.shown.isEmpty());
    QVERIFY(m_fake->desktop.opened.isEmpty());
    QVERIFY(tempFiles().isEmpty());
}

// Row 2's second cell holds 40000 characters. The plan refuses it before anything is written, so
// the temporary folder stays empty. The one message carries the application title, and the pointer
// returns to the default.
void tst_Workbook::tooLongCellIsRefusedBeforeWriting()
{
    fill({"alpha", QString(40000, u'x')});
    PushButton12_Click(m_fake->services, m_results);
    const QStringList messages = m_fake->dialogs.messages();
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages[0], QStringLiteral("Row 2, column 1 of the results holds 40000 characters, "
                                         "but a worksheet cell holds at most 32,767. Nothing "
                                         "was written."));
    QCOMPARE(m_fake->dialogs.shown[0].title, m_fake->services.appTitle);
    QVERIFY(m_fake->desktop.opened.isEmpty());
    QVERIFY(tempFiles().isEmpty());
    QCOMPARE(m_fake->pointer.value(), int(PointerDefault));
}

void tst_Workbook::eachClickSavesANewWorkbookAndOpensIt()
{
    fill({"alpha"});
    int pointerWhileBuilding = -1;
    // onYield runs each time the build hands control back to the event loop, so it records the
    // pointer while the workbook is being built.
    m_fake->pump.onYield = [&] { pointerWhileBuilding = m_fake->pointer.value(); };
    PushButton12_Click(m_fake->services, m_results);
    // Two clicks on the same list must produce two distinct files.
    PushButton12_Click(m_fake->services, m_results);
    QVERIFY(m_fake->dialogs.shown.isEmpty());
    QCOMPARE(pointerWhileBuilding, int(PointerBusy));
    QCOMPARE(m_fake->pointer.value(), int(PointerDefault));
    const QStringList opened = m_fake->desktop.opened;
    QCOMPARE(opened.size(), 2);
    QVERIFY(opened[0] != opened[1]);
    for (const QString &path : opened) {
        QCOMPARE(QFileInfo(path).absolutePath(), QDir(m_tmp->path()).absolutePath());
        QVERIFY(path.endsWith(".xlsx"));
        // Each workbook must begin with the zip local-header signature.
        QVERIFY(readAll(path).startsWith("PK\x03\x04")); // a zip container
    }
    // Exactly the two workbooks remain, so any temporary pieces made while building were removed.
    QCOMPARE(tempFiles().size(), 2); // no temporary files or folders left behind
}

void tst_Workbook::unwritableTemporaryFolderIsReportedOnce()
{
    fill({"alpha", "beta"});
    const QString missing = m_tmp->filePath("gone");
    // TMPDIR now names a folder that does not exist. The save fails, and a single message quotes
    // the path and names the handler where the failure arose.
    qputenv("TMPDIR", QFile::encodeName(missing));
    PushButton12_Click(m_fake->services, m_results);
    const QStringList messages = m_fake->dialogs.messages();
    QCOMPARE(messages.size(), 1);
    QVERIFY2(messages[0].contains("\"" + missing + "\""), qPrintable(messages[0]));
    QVERIFY2(messages[0].contains("Form1.PushButton12_Click at line 114"), qPrintable(messages[0]));
    QVERIFY(m_fake->desktop.opened.isEmpty());
    QCOMPARE(m_fake->pointer.value(), int(PointerDefault));
}

void tst_Workbook::workbookThatCannotBeOpenedIsReported()
{
    fill({"alpha"});
    // With openResult false the fake desktop refuses to open the file, but it still records the
    // path it was asked to open.
    m_fake->desktop.openResult = false;
    PushButton12_Click(m_fake->services, m_results);
    const QStringList messages = m_fake->dialogs.messages();
    QCOMPARE(messages.size(), 1);
    const QString path = m_fake->desktop.opened.value(0);
    QVERIFY(QFileInfo::exists(path)); // kept, so the user can open it by hand
    QVERIFY(messages[0].startsWith("The workbook was saved as \"" + path +
                                   "\", but no program could open it."));
}

// Builds one workbook through the command and one through planWorkbook and buildWorkbook directly.
// Both are converted to CSV with the office program, and the cells are compared.
void tst_Workbook::spreadsheetProgramReadsTheCells()
{
    if (test::officeProgram().isEmpty())
        QSKIP("LibreOffice (libreoffice-calc-nogui) is not installed");

    // The results list through the command.
    fill({"alpha", "=1+1", QString::fromUtf8("café")});
    PushButton12_Click(m_fake->services, m_results);
    QCOMPARE(m_fake->desktop.opened.size(), 1);

    // A two-column list with an unchecked row, written the same way.
    PlainTable table({"Results", "Second"}, {{"alpha", ""},
                                             {"two", "a=b"},
                                             {"hidden", "x"},
                                             {QString("a") + QChar(1) + "b", "_x0041_"},
                                             {"tab\there", "line\nbreak"},
                                             {"cr\rx", " lead"},
                                             {QString(5000, QChar(1)), "x"}});
    // Row 3 ("hidden") is unchecked.
    table.checked = {true, true, false, true, true, true, true};
    CountingEventPump pump;
    const WorkbookPlan plan = planWorkbook(table);
    QVERIFY(plan.problem.isEmpty());
    const WorkbookBytes built = buildWorkbook(table, plan, pump);
    QVERIFY2(built.failure.isEmpty(), qPrintable(built.failure));
    QTemporaryDir work;
    const QString generic = work.filePath("generic.xlsx");
    {
        QFile file(generic);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(built.bytes), built.bytes.size());
    }
    // The command's workbook is copied next to the directly built one, so a single conversion
    // reads both.
    QFile::copy(m_fake->desktop.opened[0], work.filePath("results.xlsx"));

    const QString failure =
        test::convertToCsv({work.filePath("results.xlsx"), generic}, work.path());
    QVERIFY2(failure.isEmpty(), qPrintable(failure));

    const auto cells = [&](const char *name) {
        return test::parseCsv(QString::fromUtf8(readAll(work.filePath("csv/") + name)));
    };
    QCOMPARE(cells("results.csv"),
             (QList<QStringList>{{"Results"}, {"alpha"}, {"=1+1"}, {QString::fromUtf8("café")}}));
    // The command's list keeps "=1+1" as text, but the directly built table's "a=b" comes back as
    // "ab". The control characters, the literal "_x0041_", the TAB, the LF, the CR and the leading
    // space all survive the round trip.
    QCOMPARE(cells("generic.csv"),
             (QList<QStringList>{{"Results", "Second"},
                                 {"alpha", ""},
                                 {"two", "ab"},
                                 {"", ""}, // the unchecked row keeps its sheet row, empty
                                 {QString("a") + QChar(1) + "b", "_x0041_"},
                                 {"tab\there", "line\nbreak"},
                                 {"cr\rx", " lead"},
                                 {QString(5000, QChar(1)), "x"}}));
}

// The optional columns reach the sheet through the same writer, File first so a spreadsheet
// sorts and joins on it. Every cell of the results list is taken as it is: a result line keeps
// its "=" in whichever column it stands, as it does in the one-column list.
void tst_Workbook::spreadsheetProgramReadsFileAndLine()
{
    // This test finds soffice on the PATH and runs it itself instead of going through
    // convertToCsv.
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty())
        QSKIP("LibreOffice (libreoffice-calc-nogui) is not installed");
    QTemporaryDir work;
    {
        // The two-file run lives in its own scope, so it is gone before the second workbook is
        // written.
        test::TwoFileRun two({true, true});
        PushButton12_Click(m_fake->services, two.f.results);
        QCOMPARE(m_fake->desktop.opened.size(), 1);
        QVERIFY(QFile::copy(m_fake->desktop.opened[0], work.filePath("columns.xlsx")));
    }
    // With both optional columns on, the first row has a file and a line while the second has an
    // empty origin.
    m_results.setColumns({true, true});
    m_results.append({QStringLiteral("=1+1"), QStringLiteral("a=b")},
                     {RowOrigin{QStringLiteral("/data/x=y.txt"), 7}, RowOrigin{}});
    PushButton12_Click(m_fake->services, m_results);
    QCOMPARE(m_fake->desktop.opened.size(), 2);
    QVERIFY(QFile::copy(m_fake->desktop.opened[1], work.filePath("equals.xlsx")));

    QProcess office;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // HOME and the user installation both point into the work folder, so the program starts with a
    // fresh profile and leaves the user's own alone.
    env.insert("HOME", work.filePath("home"));
    office.setProcessEnvironment(env);
    office.start(soffice,
                 {"--headless", "--norestore",
                  "-env:UserInstallation=file://" + work.filePath("profile"), "--convert-to",
                  "csv:Text - txt - csv (StarCalc):44,34,76,1", "--outdir", work.filePath("csv"),
                  work.filePath("columns.xlsx"), work.filePath("equals.xlsx")});
    QVERIFY(office.waitForStarted());
    // The wait is 180000 ms, three minutes. On a timeout the process is killed so it cannot
    // outlive the test.
    if (!office.waitForFinished(180000)) {
        office.kill();
        QFAIL("LibreOffice did not finish within three minutes");
    }
    QCOMPARE(office.exitCode(), 0);
    const auto cells = [&](const char *name) {
        return test::parseCsv(QString::fromUtf8(readAll(work.filePath("csv/") + name)));
    };
    // The closing row has no cells, so the sheet ends with the last result line.
    QCOMPARE(cells("columns.csv"), (QList<QStringList>{{"File", "Line", "Results"},
                                                       {"one.txt", "11", "l11"},
                                                       {"one.txt", "12", "needle here  "},
                                                       {"one.txt", "13", "after"}}));
    // The "=" in the path and in both result texts is kept. The row with an empty origin has empty
    // File and Line cells.
    QCOMPARE(cells("equals.csv"),
             (QList<QStringList>{
                 {"File", "Line", "Results"}, {"/data/x=y.txt", "7", "=1+1"}, {"", "", "a=b"}}));
}

// A cell need not be one line: the File cells keep the exact path, line breaks and TABs
// included, but a byte that is not UTF-8 (which XML cannot carry) is written as the other outputs
// write it.
void tst_Workbook::fileCellsKeepTheExactPath()
{
    // Only the File column is on. For each odd name, the expected sheet cell is the exact path
    // when its bytes survive a UTF-8 round trip, and otherwise "/data/" followed by the name's
    // shown form.
    m_results.setColumns({true, false});
    std::vector<QString> texts;
    std::vector<RowOrigin> origins;
    QList<QStringList> sheet{{"File", "Results"}};
    for (const test::OddName &name : test::oddFileNames()) {
        const QString path = QStringLiteral("/data/") + pathFromNative(name.bytes);
        const bool utf8 = QString::fromUtf8(name.bytes).toUtf8() == name.bytes;
        texts.push_back(QString::fromLatin1(name.tag));
        origins.push_back({path, 1});
        sheet << QStringList{utf8 ? path : QStringLiteral("/data/") + name.shown, texts.back()};
    }
    m_results.append(texts, origins);
    const ResultsListSource source(m_results);
    // For each row, the text the workbook gets is compared with the expected sheet cell. The text
    // the list shows is compared with shownPath of the same path.
    for (int row = 1; row < sheet.size(); ++row) {
        QCOMPARE(source.bookCellText(row, 1), sheet[row][0]);
        QCOMPARE(source.cellText(row, 1), shownPath(origins[size_t(row - 1)].path));
    }
    PushButton12_Click(m_fake->services, m_results);
    QCOMPARE(m_fake->desktop.opened.size(), 1);
    // The skip comes only after the command has run, so the checks above still count when no
    // office program is installed.
    if (test::officeProgram().isEmpty())
        QSKIP("LibreOffice (libreoffice-calc-nogui) is not installed to read the cells back");
    QTemporaryDir work;
    QVERIFY(QFile::copy(m_fake->desktop.opened[0], work.filePath("paths.xlsx")));
    const QString failure = test::convertToCsv({work.filePath("paths.xlsx")}, work.path());
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QCOMPARE(test::parseCsv(QString::fromUtf8(readAll(work.filePath("csv/paths.csv")))), sheet);
}

// A spreadsheet sorts the Line column by value (2 before 10): its cells are numbers. The File and
// Results cells stay text, a text that looks like a number or a formula included.
void tst_Workbook::lineNumbersAreNumbers()
{
    if (test::officeProgram().isEmpty())
        QSKIP("LibreOffice (libreoffice-calc-nogui) is not installed");
    m_results.setColumns({true, true});
    m_results.append(
        {QStringLiteral("10"), QStringLiteral("=1+1"), QStringLiteral("x")},
        {RowOrigin{QStringLiteral("/d/2"), 10}, RowOrigin{QStringLiteral("=A1"), 2}, RowOrigin{}});
    PushButton12_Click(m_fake->services, m_results);
    QCOMPARE(m_fake->desktop.opened.size(), 1);
    QTemporaryDir work;
    QVERIFY(QFile::copy(m_fake->desktop.opened[0], work.filePath("lines.xlsx")));
    // In the expected CSV only the Line cells are unquoted, which shows they are numbers. "/d/2",
    // "=A1", "10" and "=1+1" stay quoted text.
    const QString failure = test::convertToCsv({work.filePath("lines.xlsx")}, work.path(), true);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QCOMPARE(QString::fromUtf8(readAll(work.filePath("csv/lines.csv"))),
             QStringLiteral("\"File\",\"Line\",\"Results\"\n"
                            "\"/d/2\",10,\"10\"\n"
                            "\"=A1\",2,\"=1+1\"\n"
                            ",,\"x\"\n"));
}

void tst_Workbook::damagedWorkbookIsNoticed_data()
{
    QTest::addColumn<int>("flipAt"); // a byte to change, counted from the start; -1 for none
    QTest::addColumn<int>("cutOff"); // bytes taken off the end
    QTest::addColumn<int>("rowsExpected");
    QTest::addColumn<QString>("problem");
    QTest::newRow("whole") << -1 << 0 << 3 << "";
    // The table has three rows, so asking for 4 yields "3 of 4". The empty row is counted even
    // though it has no cells.
    QTest::newRow("rows missing") << -1 << 0 << 4 << "the sheet holds 3 of 4 rows";
    // XOR with 0x55 changes the byte at offset 300 whatever its value.
    QTest::newRow("byte changed") << 300 << 0 << 3 << "is damaged";
    // Cutting the last 10 bytes leaves the end record incomplete, so no zip directory is found.
    QTest::newRow("end cut off") << -1 << 10 << 3 << "no zip directory";
}

void tst_Workbook::damagedWorkbookIsNoticed()
{
    QFETCH(int, flipAt);
    QFETCH(int, cutOff);
    QFETCH(int, rowsExpected);
    QFETCH(QString, problem);
    const PlainTable table({"Results"}, {{"alpha"}, {""}, {"gamma"}}); // the empty row has no cells
    CountingEventPump pump;
    WorkbookBytes built = buildWorkbook(table, planWorkbook(table), pump);
    QVERIFY(built.failure.isEmpty());
    if (flipAt >= 0)
        built.bytes[flipAt] = char(built.bytes[flipAt] ^ 0x55);
    built.bytes.chop(cutOff);
    const QString found = checkWorkbook(built.bytes, rowsExpected);
    if (problem.isEmpty())
        QVERIFY2(found.isEmpty(), qPrintable(found));
    else
        QVERIFY2(found.contains(problem), qPrintable(found));
}

// Hand-builds a minimal zip: a zeroed 30-byte local header, one 46-byte central entry named
// "a.xml" with a 20-byte ZIP64 extra field, and a 22-byte end record.
void tst_Workbook::sizeNearTheLimitIsDamage()
{
    // One stored part whose ZIP64 packed size reaches almost 2^63 bytes: offset plus size
    // overflow, and reading that many bytes would run far past the end.
    QByteArray zip(30, '\0');
    zip.replace(0, 4, "PK\x03\x04");
    const qsizetype central = zip.size();
    QByteArray entry(46, '\0');
    entry.replace(0, 4, "PK\x01\x02");
    qToLittleEndian<quint32>(0xFFFFFFFF, entry.data() + 20); // packed size in ZIP64
    qToLittleEndian<quint32>(0xFFFFFFFF, entry.data() + 24); // size in ZIP64
    qToLittleEndian<quint16>(5, entry.data() + 28);          // name length
    qToLittleEndian<quint16>(20, entry.data() + 30);         // extra length
    QByteArray extra(20, '\0');
    // The extra field has header id 1 (ZIP64) and 16 data bytes: the size 16, then a packed size
    // of 0x7FFFFFFFFFFFFFF0.
    qToLittleEndian<quint16>(1, extra.data());
    qToLittleEndian<quint16>(16, extra.data() + 2);
    qToLittleEndian<quint64>(16, extra.data() + 4);
    qToLittleEndian<quint64>(0x7FFFFFFFFFFFFFF0ull, extra.data() + 12);
    zip += entry + "a.xml" + extra;
    QByteArray end(22, '\0');
    end.replace(0, 4, "PK\x05\x06");
    qToLittleEndian<quint16>(1, end.data() + 8);
    qToLittleEndian<quint16>(1, end.data() + 10);
    // The directory starts at offset 30 and is 46 + 5 + 20 = 71 bytes long.
    qToLittleEndian<quint32>(quint32(zip.size() - central), end.data() + 12);
    qToLittleEndian<quint32>(quint32(central), end.data() + 16);
    zip += end;
    // The check must report the part as damaged instead of adding its offset and size or trying to
    // read that many bytes.
    QCOMPARE(checkWorkbook(zip, 0), QStringLiteral("the part a.xml is damaged"));
}

void tst_Workbook::rowsAcrossUnpackedPiecesAreCounted_data()
{
    // The check unpacks a part in pieces of 256 KiB: a row's start is put at each place around
    // the end of the first piece, and near the end of the part.
    QTest::addColumn<int>("at");
    // One piece is 1 << 18 = 262144 bytes. Shifts -6 to +2 start the first row tag from 262138 to
    // 262146, so the tag straddles the piece end at each split point, or just follows it.
    constexpr int kPiece = 1 << 18;
    for (int shift = -6; shift <= 2; ++shift)
        QTest::addRow("piece end %+d", shift) << kPiece + shift;
    // Puts the first row right after the opening "<x>" and two spaces.
    QTest::newRow("start") << 5;
}

void tst_Workbook::rowsAcrossUnpackedPiecesAreCounted()
{
    QFETCH(int, at);
    QByteArray sheet = "<x>";
    // Pads with spaces from the current end up to the given offset, then appends a 12-byte row
    // tag. Each call here asks for an offset past the current end: at most 262146 + 100012 before
    // the third call's 1048579.
    const auto rowAt = [&sheet](int place) {
        sheet += QByteArray(place - sheet.size(), ' ') + "<row r=\"1\"/>";
    };
    rowAt(at);
    rowAt(at + 100000);
    // The third row sits near the part's end, past the first 1 MiB, well after the other two.
    rowAt((1 << 20) + 3);
    sheet += "</x>";
    ZipBuilder zip(false);
    zip.addPart("xl/worksheets/sheet1.xml", sheet);
    QByteArray bytes;
    QVERIFY(zip.finish(&bytes));
    // All three rows are found wherever they fall, and asking for 4 reports the shortfall.
    QCOMPARE(checkWorkbook(bytes, 3), QString());
    QCOMPARE(checkWorkbook(bytes, 4), QStringLiteral("the sheet holds 3 of 4 rows"));
}

QTEST_GUILESS_MAIN(tst_Workbook)
#include "tst_workbook.moc"
