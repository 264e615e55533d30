#include "engine/fileextraction.h"

#include "engine/lineaccess.h"
#include "engine/linefinders.h"
#include "engine/linescanner.h"
#include "engine/linetext.h"
#include "engine/perfileextraction.h"
#include "engine/readagain.h"
#include "engine/unitfeeds.h"

#include <QByteArray>
#include <algorithm>
#include <limits>
#include <optional>
#include <type_traits>

namespace corvane {

namespace {

// What was let go while the hit was sought and must be read again.
struct Pending
{
    bool above = false;  // the lines above the hit
    bool hit = false;    // the hit line itself, which is wanted
    bool window = false; // by line number: all of x.lines, held only in part
    bool below = false;  // by text: the lines below, counted only
    bool any() const { return above || hit || window || below; }
};

// What a held row costs: its text and its string, counted twice for the room a growing
// vector keeps.
qint64 rowCost(const QString &row)
{
    return 2 * qint64(sizeof(QString)) + (row.isEmpty() ? 0 : 32 + 2 * qint64(row.size()));
}

// Passes up to n lines without keeping them; returns how many there were.
template <class Unit> qint64 passLines(LineScanner<Unit> &scanner, qint64 n)
{
    if (n <= 0 || !scanner.atLine())
        return 0;
    const qint64 breaks = scanner.skip(n);
    return breaks == n ? n : breaks + 1;
}

// Takes up to n lines while what they cost fits `budget`; once it does not, lets go of what
// this call took (the window is read again if it is wanted) and passes the rest. Returns how
// many of the n lines there were; `cut` tells whether they were let go.
template <class Unit>
qint64 takeHeld(LineScanner<Unit> &scanner, qint64 n, Encoding encoding, std::vector<QString> &out,
                qint64 &budget, bool &cut)
{
    typename LineScanner<Unit>::View line;
    qint64 taken = 0;
    while (taken < n && budget >= 0 && scanner.next(line)) {
        out.push_back(textOf(line, encoding));
        budget -= rowCost(out.back());
        ++taken;
    }
    cut = taken < n && budget < 0;
    if (!cut)
        return taken;
    std::vector<QString>().swap(out);
    return taken + passLines(scanner, n - taken);
}

template <class Unit, class Finder>
void byText(LineScanner<Unit> &scanner, Finder &finder, const FileQuery &q, Encoding encoding,
            FileExtraction &x, Pending &pending)
{
    scanner.setRetain(std::max<qint64>(q.above, 0));
    scanner.setRetainLimit(q.retainLimit);
    if (!scanner.find(finder))
        return;
    x.hit = scanner.lineNumber();
    x.above = q.above >= x.hit ? x.hit - 1 : q.above;
    if (scanner.retainDropped() && x.above > 0)
        pending.above = true;
    else
        for (auto view : scanner.linesAbove(std::max<qint64>(x.above, 0)))
            x.lines.push_back(textOf(view, encoding));
    scanner.setRetain(0);
    if (q.include && !scanner.lineCut()) {
        QString line;
        takeLine(scanner, encoding, line); // the hit line exists: it was just found
        x.lines.push_back(std::move(line));
    } else {
        pending.hit = q.include;
        scanner.skip(1);
    }
    // B is lowered to the lines that exist: take what is there. Past the budget they are only
    // counted, and read again into rows of the exact number.
    qint64 budget = q.holdLimit;
    std::vector<QString> below;
    bool cut = false;
    const qint64 there = takeHeld(scanner, q.below, encoding, below, budget, cut);
    x.below = q.below <= 0 ? q.below : there;
    pending.below = cut;
    x.lines.insert(x.lines.end(), std::make_move_iterator(below.begin()),
                   std::make_move_iterator(below.end()));
}

template <class Unit>
void byLine(LineScanner<Unit> &scanner, const FileQuery &q, Encoding encoding, FileExtraction &x,
            Pending &pending)
{
    const qint64 hit = q.line;
    x.hit = hit;
    x.above = q.above;
    x.below = q.below;
    qint64 budget = q.holdLimit;
    bool aboveCut = false;
    std::vector<QString> above;
    if (q.above < hit) {
        const qint64 a = std::max<qint64>(q.above, 0);
        scanner.skip(hit - 1 - a);
        takeHeld(scanner, a, encoding, above, budget, aboveCut);
    } else {
        x.aboveTooMany = true;
        scanner.skip(hit - 1);
    }
    const bool hitExists = scanner.lineNumber() == hit && scanner.atLine();
    if (q.above < hit) {
        if (hitExists)
            x.lines = std::move(above);
        else
            x.startPastEnd = true;
    }
    if (hitExists) {
        QString line;
        if (q.include && takeLine(scanner, encoding, line)) {
            x.lines.push_back(std::move(line));
            budget -= rowCost(x.lines.back());
        } else if (!q.include) {
            scanner.skip(1); // not wanted: passed without being held
        }
    }
    std::vector<QString> below;
    bool belowCut = false;
    qint64 belowThere = 0;
    if (hitExists && q.below > 0)
        belowThere = takeHeld(scanner, q.below, encoding, below, budget, belowCut);
    const bool complete = hitExists && (q.below <= 0 || belowThere == q.below);
    if (!complete) {
        scanner.skip(std::numeric_limits<qint64>::max());
        x.lineCount = scanner.lineCount();
    }
    const bool belowKept = complete || hit + q.below <= x.lineCount;
    if (belowKept)
        x.lines.insert(x.lines.end(), std::make_move_iterator(below.begin()),
                       std::make_move_iterator(below.end()));
    else
        x.belowPastEnd = true;
    pending.window = (aboveCut && hitExists && !x.aboveTooMany) || (belowCut && belowKept);
    if (x.startPastEnd || x.belowPastEnd)
        return;
    x.lineCount = -1;
}

// The finder for a search text in raw bytes, made once per text, encoding and thread: making
// one sizes its tables for the text, which costs more than searching a small file.
RawFinder &rawFinderFor(const QString &needle, Encoding encoding)
{
    thread_local std::optional<RawFinder> made[2];
    std::optional<RawFinder> &finder = made[encoding == Encoding::Utf8 ? 0 : 1];
    if (!finder || finder->needle() != needle)
        finder.emplace(needle, encoding);
    return *finder;
}

template <class Unit, class Feed>
FileExtraction pass(Feed &feed, const FileQuery &q, Encoding encoding, RawFinder *raw,
                    Pending &pending)
{
    FileExtraction x;
    x.encoding = encoding;
    LineScanner<Unit> scanner(feed, kScanChunk<Unit>);
    if (!q.byText) {
        byLine(scanner, q, encoding, x, pending);
    } else if constexpr (std::is_same_v<Unit, char>) {
        byText(scanner, *raw, q, encoding, x, pending);
    } else {
        WideFinder finder(q.find);
        byText(scanner, finder, q, encoding, x, pending);
    }
    return x;
}

// The window of a line-number extraction, read again once it is known which of its lines
// are wanted: the lines above unless too many were asked for, the hit line when included, the
// lines below unless they reach past the end.
std::vector<QString> readWindow(ByteSource &source, const Head &head, bool raw,
                                const FileExtraction &x, bool include)
{
    const qint64 above = x.aboveTooMany ? 0 : std::max<qint64>(x.above, 0);
    const qint64 below = x.belowPastEnd ? 0 : std::max<qint64>(x.below, 0);
    std::vector<QString> lines;
    readAgain(source, head, raw, x.encoding, x.hit - above, above + 1 + below, lines);
    if (!include && qint64(lines.size()) > above)
        lines.erase(lines.begin() + above);
    return lines;
}

} // namespace

FileExtraction extractFile(ByteSource &source, const FileQuery &query)
{
    if (query.perFile)
        return extractPerFile(source, query);
    const Head head = readHead(source);
    bool ansi = false; // set once a file without a mark proved not to be UTF-8
    for (;;) {
        try {
            ByteFeed bytes(source, head);
            Utf8Watch watch(head.mark.sniff && !ansi);
            const Encoding encoding = head.mark.sniff
                                          ? (ansi ? Encoding::Windows1252 : Encoding::Utf8)
                                          : head.mark.encoding;
            const bool byteWise = encoding == Encoding::Utf8 || encoding == Encoding::Windows1252;
            const bool raw = byteWise && (!query.byText || isAscii(query.find));
            FileExtraction x;
            Pending pending;
            if (raw) {
                // Raw bytes are found and counted alike read as UTF-8 or as ANSI, so whether
                // a file without a mark is UTF-8 can change the result only when something
                // taken is not plain ASCII: only then is the whole file checked.
                Utf8Watch later(false);
                RawFeed feed(bytes, later);
                RawFinder *finder = query.byText ? &rawFinderFor(query.find, encoding) : nullptr;
                x = pass<char>(feed, query, encoding, finder, pending);
                const bool asciiAlike = (!finder || finder->foundInAscii()) && !pending.any() &&
                                        std::all_of(x.lines.begin(), x.lines.end(), isAscii);
                if (!asciiAlike && watch.active())
                    checkWhole(source, head);
            } else {
                WideFeed feed(bytes, watch, encoding);
                x = pass<char16_t>(feed, query, encoding, nullptr, pending);
                watch.checkRest(bytes);
            }
            if (pending.window) {
                x.lines = readWindow(source, head, raw, x, query.include);
            } else if (pending.above || pending.hit) {
                const qint64 above = pending.above ? x.above : 0;
                std::vector<QString> first;
                readAgain(source, head, raw, encoding, x.hit - above, above + (pending.hit ? 1 : 0),
                          first);
                x.lines.insert(x.lines.begin(), std::make_move_iterator(first.begin()),
                               std::make_move_iterator(first.end()));
            }
            if (pending.below)
                readAgain(source, head, raw, encoding, x.hit + 1, x.below, x.lines);
            return x;
        } catch (const NotUtf8 &) {
            ansi = true;
            restart(source, head);
        }
    }
}

FileExtraction extractFromText(const QString &text, const FileQuery &q)
{
    FileExtraction x;
    const qint64 count = LineCount(text);
    auto add = [&x](const QString &run) {
        for (const LineSpan &s : lineSpans(run))
            if (s.start < run.size())
                x.lines.push_back(run.mid(s.start, s.length));
    };
    if (q.byText) {
        const std::vector<LineSpan> spans = lineSpans(text);
        for (size_t i = 0; i < spans.size() && x.hit == 0; ++i)
            if (QStringView(text)
                    .mid(spans[i].start, spans[i].length)
                    .contains(q.find, Qt::CaseInsensitive))
                x.hit = qint64(i) + 1;
        if (x.hit == 0)
            return x;
        x.above = q.above >= x.hit ? x.hit - 1 : q.above;
        x.below = x.hit + q.below > count ? count - x.hit : q.below;
    } else {
        x.hit = q.line;
        x.above = q.above;
        x.below = q.below;
    }
    if (x.above < x.hit) {
        if (count < x.hit)
            x.startPastEnd = true;
        else
            add(LinesAbove(text, x.hit, x.above));
    } else {
        x.aboveTooMany = true;
    }
    if (q.include && x.hit <= count)
        x.lines.push_back(LineAt(text, x.hit));
    if (x.hit + x.below <= count)
        add(LinesBelow(text, x.hit, x.below));
    else
        x.belowPastEnd = true;
    if (x.startPastEnd || x.belowPastEnd)
        x.lineCount = count;
    return x;
}

} // namespace corvane
