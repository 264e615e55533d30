#include "engine/perfileextraction.h"

#include "engine/lineaccess.h"
#include "engine/linefinders.h"
#include "engine/linescanner.h"
#include "engine/linetext.h"
#include "engine/readagain.h"
#include "engine/unitfeeds.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <type_traits>

namespace corvane {

namespace {

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

// One text's finder, which with `lineStart` accepts a line only where the text begins it.
template <class Unit, class Inner> class TextFinder
{
public:
    using View = std::basic_string_view<Unit>;

    TextFinder(Inner &inner, const QString &find, bool lineStart, Encoding encoding)
        : m_inner(&inner), m_find(&find), m_lineStart(lineStart), m_encoding(encoding)
    {
    }
    qsizetype firstLine(const Unit *buf, qsizetype from, qsizetype end)
    {
        if (!m_lineStart)
            return m_inner->firstLine(buf, from, end);
        while (from < end) {
            const qsizetype start = m_inner->firstLine(buf, from, end);
            if (start < 0)
                return -1;
            qsizetype lf = lines::findLF(buf, start, end);
            const bool isBreak = lf >= 0;
            if (!isBreak)
                lf = end;
            const qsizetype stop = lines::contentEnd(buf, start, lf, isBreak);
            if (beginsLine(textOf(View(buf + start, size_t(stop - start)), m_encoding), *m_find))
                return start;
            from = lf + 1;
        }
        return -1;
    }
    bool holds(View line) { return firstLine(line.data(), 0, qsizetype(line.size())) >= 0; }
    qsizetype overlap() const { return m_inner->overlap(); }

private:
    Inner *m_inner;
    const QString *m_find;
    bool m_lineStart;
    Encoding m_encoding;
};

// The first line that holds any text not found yet. Each text after the first is sought only
// up to the best line found so far.
template <class Unit, class Finder> class AnyOpenFinder
{
public:
    AnyOpenFinder(std::vector<Finder> &finders, const std::vector<char> &open)
        : m_finders(finders), m_open(open)
    {
    }
    qsizetype firstLine(const Unit *buf, qsizetype from, qsizetype end)
    {
        qsizetype best = -1;
        for (size_t i = 0; i < m_finders.size(); ++i) {
            if (!m_open[i])
                continue;
            const qsizetype start = m_finders[i].firstLine(buf, from, best < 0 ? end : best);
            if (start >= 0)
                best = start;
        }
        return best;
    }
    qsizetype overlap() const
    {
        qsizetype most = 0;
        for (const Finder &finder : m_finders)
            most = std::max(most, finder.overlap());
        return most;
    }

private:
    std::vector<Finder> &m_finders;
    const std::vector<char> &m_open;
};

// Per text: whether its lines above were let go while it was sought and must be read again.
using Again = std::vector<char>;

// Every text's first hit and the lines around it, in one pass. False when a hit lay in a line
// too long to hold, which was let go in part: then the file is read again holding its lines.
template <class Unit, class Finder>
bool scanTexts(LineScanner<Unit> &scanner, std::vector<Finder> &finders, const FileQuery &q,
               Encoding encoding, std::vector<TextHit> &hits, Again &again)
{
    const size_t n = finders.size();
    hits.assign(n, TextHit());
    again.assign(n, 0);
    std::vector<char> open(n, 1);
    std::vector<qint64> wanted(n, 0); // lines below still to take
    size_t openCount = n;
    size_t collecting = 0;
    const qint64 above = std::max<qint64>(q.above, 0);
    const qint64 below = std::max<qint64>(q.below, 0);
    scanner.setRetain(above);
    scanner.setRetainLimit(q.retainLimit);
    AnyOpenFinder<Unit, Finder> any(finders, open);
    auto takeBelow = [&](const QString &text) {
        for (size_t i = 0; i < n && collecting > 0; ++i) {
            if (wanted[i] > 0) {
                hits[i].below.push_back(text);
                collecting -= --wanted[i] == 0 ? 1 : 0;
            }
        }
    };
    auto found = [&](size_t i, qint64 number, QString text) {
        open[i] = 0;
        --openCount;
        hits[i].hit = number;
        hits[i].line = std::move(text);
        if (below > 0) {
            wanted[i] = below;
            ++collecting;
        }
    };
    typename LineScanner<Unit>::View line;
    while (collecting > 0 || openCount > 0) {
        // Between hits the search runs over whole pieces; lines wanted below are read one by
        // one, and each is also asked whether it holds a text not found yet.
        if (collecting == 0 && !scanner.find(any))
            break;
        if (scanner.lineCut())
            return false;
        const qint64 number = scanner.lineNumber();
        // A line no text needs to be asked about (none is open, or the one open text was just
        // found in it) is made text as it is read: a long one is not held whole as bytes too,
        // unless lines above are kept, which keeps every line's bytes anyway.
        if (openCount == 0 || (openCount == 1 && collecting == 0 && above == 0)) {
            QString text;
            if (!takeLine(scanner, encoding, text))
                break;
            if (openCount == 0)
                takeBelow(text);
            else
                found(size_t(std::find(open.begin(), open.end(), 1) - open.begin()), number,
                      std::move(text));
            continue;
        }
        if (!scanner.next(line))
            break;
        // Made once, and shared by every text that takes the line.
        std::optional<QString> text;
        auto lineText = [&]() -> const QString & {
            if (!text)
                text = textOf(line, encoding);
            return *text;
        };
        if (collecting > 0)
            takeBelow(lineText());
        for (size_t i = 0; i < n; ++i) {
            if (!open[i] || !finders[i].holds(line))
                continue;
            const qint64 a = std::min(above, number - 1);
            if (a > 0 && scanner.retainDropped())
                again[i] = 1;
            else
                for (auto view : scanner.linesAbove(line, a))
                    hits[i].above.push_back(textOf(view, encoding));
            found(i, number, lineText());
        }
    }
    return true;
}

// The line and the lines around it that exist; nothing when the line does not.
template <class Unit>
void scanLine(LineScanner<Unit> &scanner, const FileQuery &q, Encoding encoding, TextHit &hit)
{
    if (q.line <= 0)
        return;
    const qint64 first = std::max<qint64>(1, q.line - std::max<qint64>(q.above, 0));
    scanner.skip(first - 1);
    if (scanner.lineNumber() != first)
        return;
    // Each line is made text as it is read: a long one is never held whole as bytes as well.
    std::vector<QString> above;
    takeLines(scanner, q.line - first, encoding, above);
    QString line;
    if (qint64(above.size()) != q.line - first || !takeLine(scanner, encoding, line))
        return;
    hit.hit = q.line;
    hit.above = std::move(above);
    hit.line = std::move(line);
    takeLines(scanner, q.below, encoding, hit.below);
}

// The raw finders of the texts, made once per set of texts, encoding and thread: making one
// sizes its tables for the text, which costs more than searching a small file.
std::vector<RawFinder> &rawFindersFor(const std::vector<QString> &finds, Encoding encoding)
{
    thread_local std::vector<RawFinder> made[2];
    std::vector<RawFinder> &finders = made[encoding == Encoding::Utf8 ? 0 : 1];
    const bool same =
        finders.size() == finds.size() &&
        std::equal(finds.begin(), finds.end(), finders.begin(),
                   [](const QString &a, const RawFinder &f) { return a == f.needle(); });
    if (!same) {
        finders.clear();
        finders.reserve(finds.size());
        for (const QString &find : finds)
            finders.emplace_back(find, encoding);
    }
    return finders;
}

template <class Unit, class Inner>
bool scanWith(LineScanner<Unit> &scanner, std::vector<Inner> &inner, const FileQuery &q,
              Encoding encoding, std::vector<TextHit> &hits, Again &again)
{
    std::vector<TextFinder<Unit, Inner>> finders;
    finders.reserve(inner.size());
    for (size_t i = 0; i < inner.size(); ++i)
        finders.emplace_back(inner[i], q.finds[i], q.lineStart, encoding);
    return scanTexts(scanner, finders, q, encoding, hits, again);
}

template <class Unit, class Feed>
bool pass(Feed &feed, const FileQuery &q, Encoding encoding, std::vector<TextHit> &hits,
          Again &again)
{
    LineScanner<Unit> scanner(feed, kScanChunk<Unit>);
    if (!q.byText) {
        hits.assign(1, TextHit());
        again.assign(1, 0);
        scanLine(scanner, q, encoding, hits.front());
        return true;
    }
    if constexpr (std::is_same_v<Unit, char>) {
        return scanWith(scanner, rawFindersFor(q.finds, encoding), q, encoding, hits, again);
    } else {
        std::vector<WideFinder> wide;
        wide.reserve(q.finds.size());
        for (const QString &find : q.finds)
            wide.emplace_back(find);
        return scanWith(scanner, wide, q, encoding, hits, again);
    }
}

bool allAscii(const std::vector<TextHit> &hits)
{
    auto ascii = [](const std::vector<QString> &lines) {
        return std::all_of(lines.begin(), lines.end(), isAscii);
    };
    return std::all_of(hits.begin(), hits.end(), [&](const TextHit &h) {
        return isAscii(h.line) && ascii(h.above) && ascii(h.below);
    });
}

// One reading of the file as the encoding says; false as scanTexts says.
bool readOnce(ByteSource &source, const Head &head, const FileQuery &query, bool ansi,
              FileExtraction &x)
{
    ByteFeed bytes(source, head);
    Utf8Watch watch(head.mark.sniff && !ansi);
    const Encoding encoding =
        head.mark.sniff ? (ansi ? Encoding::Windows1252 : Encoding::Utf8) : head.mark.encoding;
    x.encoding = encoding;
    const bool byteWise = encoding == Encoding::Utf8 || encoding == Encoding::Windows1252;
    const bool raw = byteWise && std::all_of(query.finds.begin(), query.finds.end(), isAscii);
    Again again;
    if (raw) {
        // As in the line layout: raw bytes are found and counted alike read as UTF-8 or as
        // ANSI, so only what is taken decides whether the whole file must be checked. Every
        // hit line is taken, so a line found through a letter outside ASCII is seen here.
        Utf8Watch later(false);
        RawFeed feed(bytes, later);
        if (!pass<char>(feed, query, encoding, x.groups, again))
            return false;
        const bool readsAgain = std::any_of(again.begin(), again.end(), [](char c) { return c; });
        if ((readsAgain || !allAscii(x.groups)) && watch.active())
            checkWhole(source, head);
    } else {
        WideFeed feed(bytes, watch, encoding);
        if (!pass<char16_t>(feed, query, encoding, x.groups, again))
            return false;
        watch.checkRest(bytes);
    }
    for (size_t i = 0; i < again.size(); ++i) {
        TextHit &hit = x.groups[i];
        if (again[i])
            readAgain(source, head, raw, encoding, hit.hit - std::min(query.above, hit.hit - 1),
                      std::min(query.above, hit.hit - 1), hit.above);
    }
    return true;
}

} // namespace

FileExtraction extractPerFile(ByteSource &source, const FileQuery &query)
{
    const Head head = readHead(source);
    FileQuery q = query;
    bool ansi = false; // set once a file without a mark proved not to be UTF-8
    for (;;) {
        try {
            FileExtraction x;
            if (!readOnce(source, head, q, ansi, x)) {
                // A hit inside a line too long to hold: read again holding whole lines.
                q.retainLimit = std::numeric_limits<qsizetype>::max();
                restart(source, head);
                continue;
            }
            for (const TextHit &group : x.groups)
                if (x.hit == 0)
                    x.hit = group.hit;
            return x;
        } catch (const NotUtf8 &) {
            ansi = true;
            restart(source, head);
        }
    }
}

FileExtraction extractPerFileFromText(const QString &text, const FileQuery &q)
{
    FileExtraction x;
    const std::vector<LineSpan> spans = text.isEmpty() ? std::vector<LineSpan>() : lineSpans(text);
    const qint64 count = qint64(spans.size());
    auto lineAt = [&](qint64 n) {
        return text.mid(spans[size_t(n - 1)].start, spans[size_t(n - 1)].length);
    };
    auto group = [&](qint64 hit) {
        TextHit g;
        if (hit < 1 || hit > count)
            return g;
        g.hit = hit;
        g.line = lineAt(hit);
        for (qint64 n = std::max<qint64>(1, hit - std::max<qint64>(q.above, 0)); n < hit; ++n)
            g.above.push_back(lineAt(n));
        for (qint64 n = hit + 1; n <= std::min(count, hit + q.below); ++n)
            g.below.push_back(lineAt(n));
        return g;
    };
    if (!q.byText) {
        x.groups.push_back(group(q.line));
    } else {
        for (const QString &find : q.finds) {
            qint64 hit = 0;
            for (qint64 n = 1; n <= count && hit == 0; ++n) {
                const QString line = lineAt(n);
                if (q.lineStart ? beginsLine(line, find) : line.contains(find, Qt::CaseInsensitive))
                    hit = n;
            }
            x.groups.push_back(group(hit));
        }
    }
    for (const TextHit &g : x.groups)
        if (x.hit == 0)
            x.hit = g.hit;
    return x;
}

bool beginsLine(QStringView line, const QString &find)
{
    for (qsizetype at = 0; at <= line.size(); ++at) {
        if (line.mid(at).startsWith(find, Qt::CaseInsensitive))
            return true;
        if (at == line.size() || !isBlank(line.at(at)))
            return false;
    }
    return false;
}

QString valueAfter(const QString &line, const QString &find)
{
    return valueSpan(line, find).toString();
}

QStringView valueSpan(QStringView line, const QString &find)
{
    const qsizetype at = find.isEmpty() ? -1 : line.indexOf(find, 0, Qt::CaseInsensitive);
    if (at < 0)
        return QStringView();
    qsizetype from = at + find.size();
    qsizetype to = line.size();
    while (from < to && isBlank(line.at(from)))
        ++from;
    while (to > from && isBlank(line.at(to - 1)))
        --to;
    return line.sliced(from, to - from);
}

} // namespace corvane
