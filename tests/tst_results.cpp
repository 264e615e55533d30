// The results list's model: the optional "File" and "Line" columns, their cells and headers,
// rows appended while a column was off, and the texts given to screen readers.
#include "engine/resultsmodel.h"
#include "engine/roworigins.h"
#include "engine/shownrow.h"
#include "output/listsource.h"
#include "platform/paths.h"

#include <QAbstractItemModelTester>
#include <QtTest>

using namespace corvane;

namespace {

// Builds the expected view as a flat list: first the header of each shown column, then one entry
// per row with its cells joined by '|'. Rows and columns are 1-based, as `cellText` and
// `shownHeader` take them. With File and Line on, a row shows as "/b|3|both".
QStringList shown(const ResultsModel &m)
{
    QStringList all;
    for (int c = 1; c <= m.shownColumnCount(); ++c)
        all << m.shownHeader(c);
    for (int r = 1; r <= m.count(); ++r) {
        QStringList row;
        for (int c = 1; c <= m.shownColumnCount(); ++c)
            row << m.cellText(r, c);
        all << row.join(u'|');
    }
    return all;
}

} // namespace

class tst_Results : public QObject
{
    Q_OBJECT
private slots:
    void columnsComeAndGo();
    void viewSeesWhatOutputsWrite();
    void clearForgetsOrigins();
    void accessibleText();
    void runRowsNumberEveryLine();
    void outputsReadEachRowsOwnPath();
};

// A row keeps only the origin parts whose column was on when it was appended. "off" came in with
// no column on, so its File and Line cells stay empty later ("||off"). "file" came in with only
// File on, so it shows "/a||file".
void tst_Results::columnsComeAndGo()
{
    ResultsModel m;
    QAbstractItemModelTester tester(&m);
    m.setHeaderText(QStringLiteral("Results"));
    m.append({QStringLiteral("off")}, {RowOrigin{QStringLiteral("/a"), 1}}); // kept by no column
    QCOMPARE(shown(m), (QStringList{"Results", "off"}));
    m.setColumns({true, false});
    // Texts and origins are parallel lists. The second text is empty and its origin is default,
    // which makes the all-empty row "||".
    m.append({QStringLiteral("file"), QString()}, {RowOrigin{QStringLiteral("/a"), 2}, {}});
    m.setColumns({true, true});
    m.append({QStringLiteral("both")}, {RowOrigin{QStringLiteral("/b"), 3}});
    // An append without origins gives empty File and Line cells even when both columns are on.
    m.append(QStringList{QStringLiteral("plain append")});
    QCOMPARE(shown(m), (QStringList{"File", "Line", "Results", "||off", "/a||file", "||",
                                    "/b|3|both", "||plain append"}));
    // Turning File off moves Line to column 1. The text column is always the last one.
    m.setColumns({false, true});
    QCOMPARE(shown(m),
             (QStringList{"Line", "Results", "|off", "|file", "|", "3|both", "|plain append"}));
    m.setColumns({});
    QCOMPARE(shown(m), (QStringList{"Results", "off", "file", "", "both", "plain append"}));
    QCOMPARE(m.columnCount(), 1);
    // With one column shown, asking for column 2 or for row 9 of 5 rows throws rather than
    // returning an empty string.
    QVERIFY_THROWS_EXCEPTION(std::exception, m.cellText(1, 2));
    QVERIFY_THROWS_EXCEPTION(std::exception, m.cellText(9, 1));
    // Turned on again: what was kept while it was on shows again.
    m.setColumns({true, true});
    // Row 4 is "both", appended while both columns were on, so its path comes back once the
    // columns return.
    QCOMPARE(m.cellText(4, 1), QStringLiteral("/b"));
}

void tst_Results::viewSeesWhatOutputsWrite()
{
    ResultsModel m;
    m.setHeaderText(QStringLiteral("Results"));
    m.setColumns({true, true});
    m.append({QStringLiteral("x")}, {RowOrigin{QStringLiteral("/f"), 12}});
    const ResultsListSource list(m);
    QCOMPARE(list.columnCount(), m.columnCount());
    for (int c = 1; c <= list.columnCount(); ++c) {
        // The list source counts columns from 1 and the model's indexes count from 0, which is why
        // every model lookup uses c - 1.
        QCOMPARE(list.headerText(c), m.headerData(c - 1, Qt::Horizontal).toString());
        QCOMPARE(list.cellText(1, c), m.index(0, c - 1).data().toString());
        QVERIFY(list.takenAsIs(c));
    }
    // The Line cell carries the origin's number as text.
    QCOMPARE(list.cellText(1, 2), QStringLiteral("12"));
}

void tst_Results::clearForgetsOrigins()
{
    ResultsModel m;
    m.setColumns({true, true});
    m.append({QStringLiteral("x")}, {RowOrigin{QStringLiteral("/f"), 1}});
    // `clear` also drops the kept origins: the row appended next, with no origin, does not show
    // row 1's "/f" and 1.
    m.clear();
    m.append(QStringList{QStringLiteral("y")});
    QCOMPARE(m.cellText(1, 1), QString());
    QCOMPARE(m.cellText(1, 2), QString());
}

void tst_Results::accessibleText()
{
    ResultsModel m;
    m.setColumns({true, true});
    m.append({QStringLiteral("row text")}, {RowOrigin{QStringLiteral("/f"), 4}});
    // For short cells the accessible text is exactly the displayed text, in all three columns.
    for (int c = 0; c < 3; ++c)
        QCOMPARE(m.index(0, c).data(Qt::AccessibleTextRole), m.index(0, c).data());
    QCOMPARE(m.index(0, 2).data(Qt::AccessibleTextRole).toString(), QStringLiteral("row text"));
    // A long cell is read as it is drawn: its start and an ellipsis.
    const QString longText(kShownCharacters * 3, u'z');
    m.append({longText}, {RowOrigin{longText, 5}});
    // Columns 0 and 2 hold the long path and the long text. The line column holds "5", which is
    // short, so it is skipped.
    for (int c = 0; c < 3; c += 2)
        QCOMPARE(m.index(1, c).data(Qt::AccessibleTextRole).toString(), shownText(longText));
    // Only the accessible text is shortened; the display role still gives the whole text.
    QCOMPARE(m.index(1, 2).data().toString(), longText);
}

// A row's line number is the hit minus A plus the row's place in the file. The first file gives
// 1234567890123 - 1 = 1234567890122, and the numbers run on to ...124, past 32 bits. The next
// file's hit 9 with A 1 gives 8, 9, 10.
void tst_Results::runRowsNumberEveryLine()
{
    // Files of long and short line numbers in turn: each row's number is its own.
    ResultsModel m;
    m.setHeaderText(QStringLiteral("Results"));
    m.setColumns({true, true});
    RunRows run;
    run.setWanted(m.columns());
    const auto file = [&run](const QString &path, qint64 hit, qint64 above, QStringList lines) {
        FileExtraction x;
        x.hit = hit;
        x.above = above;
        x.lines.assign(lines.begin(), lines.end());
        run.addFile(path, true, x);
        // `addFile` takes the lines out of the extraction it is given, leaving `x.lines` empty.
        QVERIFY(x.lines.empty());
    };
    file(QStringLiteral("/a"), 1234567890123, 1, {"p", "q", "r"});
    file(QStringLiteral("/b"), 9, 1, {"s", "t", "u"});
    file(QStringLiteral("/b"), 100, 0, {"v"});
    // The run's closing row carries no origin, so it shows as "||".
    run.addRunEnd();
    m.append(run.take());
    QCOMPARE(shown(m),
             (QStringList{"File", "Line", "Results", "/a|1234567890122|p", "/a|1234567890123|q",
                          "/a|1234567890124|r", "/b|8|s", "/b|9|t", "/b|10|u", "/b|100|v", "||"}));
}

void tst_Results::outputsReadEachRowsOwnPath()
{
    // Paths repeated, changed, absent, one that shows otherwise than it is kept (a line break,
    // a byte that is not UTF-8), and the list refilled under the same reader.
    const QString broken = QStringLiteral("/b\nc");
    // A lone low surrogate, which the comment above counts as a byte that is not UTF-8.
    const QString notUtf8 = QStringLiteral("/d") + QChar(0xDC80);
    const QStringList first{"/a", "/a", broken, broken, "", "/a", notUtf8, notUtf8, broken};
    const QStringList second{broken, "/a", "/c"};
    ResultsModel m;
    m.setColumns({true, false});
    const ResultsListSource list(m);
    // Both passes use the same reader, and the second list puts different paths at rows that the
    // first pass filled. The reader is checked to give each row's current path, not one it saw
    // before.
    for (const QStringList &paths : {first, second}) {
        m.clear();
        std::vector<RowOrigin> origins;
        for (const QString &path : paths)
            origins.push_back(RowOrigin{path, 1});
        m.append(std::vector<QString>(paths.size(), QStringLiteral("x")), origins);
        for (int r = 1; r <= m.count(); ++r) {
            // `cellText` is the path as drawn; `bookCellText` must equal the exact form from
            // `cellPath(rowPath(r))`.
            const QString shown = m.cellText(r, 1);
            const QString exact = cellPath(m.rowPath(r));
            QCOMPARE(list.bookCellText(r, 1), exact);
            QCOMPARE(list.cellText(r, 1), shown);
            QCOMPARE(list.cellLength(r, 1), shown.size());
            QString out = QStringLiteral(">");
            // Both append calls add to the existing string without clearing ">", the exact form
            // first and then the shown one.
            list.appendBookCell(out, r, 1);
            list.appendCell(out, r, 1);
            QCOMPARE(out, QStringLiteral(">") + exact + shown);
        }
    }
    // Row 1 of the last pass is the path with the line break, so its drawn and exact forms must
    // differ.
    QVERIFY(list.cellText(1, 1) != list.bookCellText(1, 1)); // the line break did show otherwise
}

QTEST_GUILESS_MAIN(tst_Results)
#include "tst_results.moc"
