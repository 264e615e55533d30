/*
 * Builds the fixture tables that the run, reading and command-line tests iterate over.
 * extractionCases starts from tableOptions and changes one or two fields between rows, so each row
 * inherits whatever earlier rows set until `o` is reset to tableOptions(). utf16 and utf32 turn
 * text or code points into raw bytes for the decoding and reading fixtures, which prepend their
 * own byte-order marks. Every table is built afresh on each call and returned by value.
 */
#include "support/run_tables.h"

namespace corvane::test {

namespace {

const QString kFourLines = QStringLiteral("alpha\r\nBeta\r\ngamma\r\nbeta\r\n");

// Turns a UTF-16 literal into a QString, so expected texts with non-ASCII characters and surrogate
// pairs can be written as they read.
QString u(const char16_t *text)
{
    return QString::fromUtf16(text);
}

} // namespace

PlainOptions tableOptions()
{
    PlainOptions o;
    o.find = QStringLiteral("beta");
    o.line = QStringLiteral("1");
    o.above = QStringLiteral("1");
    o.below = QStringLiteral("1");
    o.include = 1;
    return o;
}

std::vector<RunCase> extractionCases()
{
    std::vector<RunCase> cases;
    // Appends one case, keeping the order in which the table is written.
    const auto add = [&cases](const QByteArray &name, const QStringList &contents,
                              const PlainOptions &options, const QStringList &rows,
                              const QStringList &messages) {
        cases.push_back({name, contents, options, rows, messages});
    };
    // A run that yields no rows says "Nothing was extracted." before "Done.", though line-number
    // warnings alone do not add it, as the "below past the end" row shows.
    const QStringList done{"Done."};
    const QStringList nothing{"Nothing was extracted.", "Done."};
    PlainOptions o = tableOptions();
    add("first hit, case ignored", QStringList{kFourLines}, o,
        QStringList{"alpha", "Beta", "gamma", ""}, done);
    // Switching include off drops the hit line itself but keeps its neighbours.
    o.include = 0;
    add("include off", QStringList{kFourLines}, o, QStringList{"alpha", "gamma", ""}, done);
    o = tableOptions();
    o.find = QStringLiteral("needle");
    o.above = QStringLiteral("5");
    o.below = QStringLiteral("10");
    add("A and B lowered by text", QStringList{"x1\r\nNEEDLE\r\nx3\r\nx4"}, o,
        QStringList{"x1", "NEEDLE", "x3", "x4", ""}, done);
    // The trailing LF gives the file an empty fourth line, which falls inside B and becomes the
    // first of the two empty rows.
    add("LF-only file like CR LF", QStringList{"x1\nneedle\nx3\n"}, o,
        QStringList{"x1", "needle", "x3", "", ""}, done);
    // With A = B = 0 only the hit line is extracted.
    o.above = QStringLiteral("0");
    o.below = QStringLiteral("0");
    add("UTF-8 mark: decoded, mark dropped",
        QStringList{QString::fromUtf8("\xEF\xBB\xBFgrüß needle")}, o,
        QStringList{QString::fromUtf8("grüß needle"), ""}, done);
    // Each file gives its first hit in list order, and the one closing empty row follows only the
    // last file.
    add("files in list order, nothing between", QStringList{"needle a", "b\nneedle b"}, o,
        QStringList{"needle a", "needle b", ""}, done);
    o.include = 0;
    // With no window and the hit left out, there is nothing to extract.
    add("A = B = 0, include off", QStringList{"needle"}, o, QStringList{}, nothing);
    o = tableOptions();
    o.find.clear();
    // An empty search text extracts nothing rather than matching every line.
    add("empty search text", QStringList{kFourLines}, o, QStringList{}, nothing);
    o = tableOptions();
    // From here on the rows use a line number instead of a search text.
    o.findByText = false;
    o.line = QStringLiteral("3");
    o.above = QStringLiteral("3");
    add("line: A reaches above line 1", QStringList{kFourLines}, o, QStringList{},
        QStringList{"f1.txt Number of lines above is 3 which is greater than the starting line "
                    "of 3. Please correct.",
                    "Done."});
    o.line = QStringLiteral("5");
    o.above = QStringLiteral("1");
    o.below = QStringLiteral("0");
    add("line: past the end, two warnings", QStringList{"a\r\nb\r\nc"}, o, QStringList{},
        QStringList{"f1.txt You are starting at line 5 but the total number of lines is 3. "
                    "Please correct",
                    "f1.txt You are looking to extract (below) lines 5 to 5 but there are only "
                    "3 lines in the file.",
                    "Nothing was extracted.", "Done."});
    o.line = QStringLiteral("2");
    o.below = QStringLiteral("5");
    add("line: below past the end", QStringList{"a\nb\nc"}, o, QStringList{},
        QStringList{"f1.txt You are looking to extract (below) lines 2 to 7 but there are only "
                    "3 lines in the file.",
                    "Done."});
    o.below = QStringLiteral("1");
    add("line: a warning for the second file keeps the first out", QStringList{"a\nb\nc", "a"}, o,
        QStringList{},
        QStringList{"f2.txt You are starting at line 2 but the total number of lines is 1. "
                    "Please correct",
                    "f2.txt You are looking to extract (below) lines 2 to 3 but there are only "
                    "1 lines in the file.",
                    "Done."});
    add("line: window inside", QStringList{"a\nb\nc"}, o, QStringList{"a", "b", "c", ""}, done);
    add("line: B reaches the empty last line", QStringList{"a\r\nb\r\n"}, o,
        QStringList{"a", "b", "", ""}, done);
    o.line = QStringLiteral("2.5");
    add("line: 2.5 is 2", QStringList{"a\nb\nc"}, o, QStringList{"a", "b", "c", ""}, done);
    // Line numbers below 1 skip each file without a warning, so only the no-rows messages remain.
    for (const char *line : {"0", "-1"}) {
        o.line = QString::fromLatin1(line);
        add(QStringLiteral("line %1 skips every file").arg(o.line).toUtf8(), QStringList{"a\nb"}, o,
            QStringList{}, nothing);
    }
    return cases;
}

// Writes each UTF-16 unit as two bytes, high byte first for big-endian. A surrogate pair becomes
// four bytes in unit order, and no byte-order mark is added. For 'a' (0x0061): LE 61 00, BE 00 61.
QByteArray utf16(const QString &text, bool bigEndian)
{
    QByteArray out;
    for (QChar c : text) {
        const char hi = char(c.unicode() >> 8), lo = char(c.unicode() & 0xFF);
        out += bigEndian ? QByteArray{&hi, 1} + QByteArray{&lo, 1}
                         : QByteArray{&lo, 1} + QByteArray{&hi, 1};
    }
    return out;
}

// Writes each value as four bytes, shifting by 0, 8, 16, 24 for little-endian or 24 down to 0 for
// big-endian. Values are not checked, so the out-of-range case can store 0x110000 and 0xD800.
// Example: 0x1F600 in LE gives 00 F6 01 00.
QByteArray utf32(const QList<uint> &codes, bool bigEndian)
{
    QByteArray out;
    for (uint c : codes)
        for (int i = 0; i < 4; ++i)
            out += char(c >> (bigEndian ? 24 - 8 * i : 8 * i));
    return out;
}

// Without a mark, the bytes are read as UTF-8 only when the whole file is valid UTF-8; otherwise
// every byte is read as Windows-1252, and its unassigned bytes become the C1 controls of the same
// number. With a mark, invalid, truncated or surrogate-encoding sequences become U+FFFD instead.
std::vector<DecodingCase> decodingCases()
{
    std::vector<DecodingCase> cases;

    cases.push_back({"ASCII", QByteArray("abc"), "abc"});
    cases.push_back({"UTF-8 without mark", QByteArray("gr\xC3\xBC\xC3\x9F"), u(u"grüß")});
    cases.push_back({"Windows-1252 when not UTF-8", QByteArray("\x80\x81\x8D\x8F\x90\x9D\x9F\xE4"),
                     u(u"€\u0081\u008D\u008F\u0090\u009DŸä")});
    // Read alone, the valid pair would decode to ü; the bad byte later in the file makes it two
    // Windows-1252 characters.
    cases.push_back({"one bad byte makes all ANSI", QByteArray("\xC3\xBC \xFF"), u(u"Ã¼ ÿ")});
    cases.push_back({"UTF-8 mark dropped", QByteArray("\xEF\xBB\xBFgr\xC3\xBC"), u(u"grü")});
    cases.push_back({"UTF-8 mark, invalid byte",
                     QByteArray("\xEF\xBB\xBF"
                                "a\xFFz"),
                     u(u"a\uFFFDz")});
    cases.push_back({"UTF-8 mark, cut at end",
                     QByteArray("\xEF\xBB\xBF"
                                "a\xE2\x82"),
                     u(u"a\uFFFD")});
    cases.push_back({"UTF-8 mark, encoded surrogate", QByteArray("\xEF\xBB\xBF\xED\xA0\x80"),
                     u(u"\uFFFD\uFFFD\uFFFD")});
    cases.push_back(
        {"UTF-8 mark, four bytes", QByteArray("\xEF\xBB\xBF\xF0\x9F\x98\x80"), u(u"😀")});
    // A file holding only the mark decodes to empty text.
    cases.push_back({"mark only", QByteArray("\xEF\xBB\xBF"), ""});
    cases.push_back(
        {"UTF-16 LE", QByteArray("\xFF\xFE") + utf16(u(u"a€\r\nb"), false), u(u"a€\r\nb")});
    cases.push_back({"UTF-16 BE", QByteArray("\xFE\xFF") + utf16(u(u"a€b"), true), u(u"a€b")});
    // A trailing odd byte becomes one U+FFFD after the last full unit.
    cases.push_back({"UTF-16 odd byte",
                     QByteArray("\xFF\xFE"
                                "a\x00z",
                                5),
                     u(u"a\uFFFD")});
    // A lone surrogate is replaced, but the units after it are still decoded.
    cases.push_back({"UTF-16 lone high surrogate",
                     QByteArray("\xFF\xFE\x00\xD8"
                                "a\x00",
                                6),
                     u(u"\uFFFDa")});
    cases.push_back({"UTF-16 lone low surrogate", QByteArray("\xFF\xFE\x00\xDC", 4), u(u"\uFFFD")});
    cases.push_back({"UTF-16 pair", QByteArray("\xFF\xFE=\xD8\x00\xDE", 6), u(u"😀")});
    cases.push_back(
        {"UTF-32 LE", QByteArray("\xFF\xFE\x00\x00", 4) + utf32({'a', 0x1F600}, false), u(u"a😀")});
    cases.push_back(
        {"UTF-32 BE", QByteArray("\x00\x00\xFE\xFF", 4) + utf32({'a', 0xE4}, true), u(u"aä")});
    cases.push_back({"UTF-32 out of range",
                     QByteArray("\xFF\xFE\x00\x00", 4) + utf32({0x110000, 0xD800}, false),
                     u(u"\uFFFD\uFFFD")});
    // Two bytes after the mark are less than one unit and give a single U+FFFD.
    cases.push_back({"UTF-32 cut unit",
                     QByteArray("\xFF\xFE\x00\x00"
                                "a\x00",
                                6),
                     u(u"\uFFFD")});
    // NUL bytes stay in the text as characters.
    cases.push_back({"NUL bytes", QByteArray(3, '\0'), QString(3, QChar(0))});
    return cases;
}

// The rows record where the two readings differ: an empty file gives one empty search line but no
// split lines, and in the "CR LF" row only the split keeps the empty line after the final break. A
// lone CR is not a line break in either reading.
std::vector<ReadingCase> readingCases()
{
    std::vector<ReadingCase> cases;

    cases.push_back({"empty file", QByteArray(), QStringList{""}, QStringList{}});
    cases.push_back({"mark only", QByteArray("\xEF\xBB\xBF"), QStringList{}, QStringList{}});
    cases.push_back(
        {"CR LF", QByteArray("a\r\nb\r\n"), QStringList{"a", "b"}, QStringList{"a", "b", ""}});
    cases.push_back({"LF only", QByteArray("a\nb"), QStringList{"a", "b"}, QStringList{"a", "b"}});
    cases.push_back(
        {"lone CR stays", QByteArray("a\rb\n"), QStringList{"a\rb"}, QStringList{"a\rb", ""}});
    cases.push_back({"UTF-8 mark, LF", QByteArray("\xEF\xBB\xBFx\ny\r\n"),
                     QStringList{"x", "y", ""}, QStringList{"x", "y", ""}});
    cases.push_back({"UTF-16 LE lines",
                     QByteArray("\xFF\xFE") + utf16(QStringLiteral("p\r\nq"), false),
                     QStringList{"p", "q"}, QStringList{"p", "q"}});
    return cases;
}

} // namespace corvane::test
