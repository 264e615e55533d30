#include "engine/fileextraction.h"

#include "engine/lineaccess.h"
#include "engine/linescanner.h"

#include <QByteArray>
#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>
#include <type_traits>

namespace corvane {

namespace {

// A file read as UTF-8 for want of a mark turned out not to be UTF-8: read it again as ANSI.
struct NotUtf8
{
};

constexpr qsizetype kReadChunk = qsizetype(1) << 20;

// The first bytes, the mark and how the rest is to be taken.
struct Head
{
    char bytes[4] = {};
    qsizetype size = 0;
    MarkInfo mark;
};

Head readHead(ByteSource &source)
{
    Head head;
    while (head.size < 4) {
        const qsizetype got = source.read(head.bytes + head.size, 4 - head.size);
        if (got == 0)
            break;
        head.size += got;
    }
    head.mark = detectMark(reinterpret_cast<const unsigned char *>(head.bytes), head.size);
    return head;
}

// Feeds the bytes after the mark; the head's leftover bytes come first.
class ByteFeed
{
public:
    ByteFeed(ByteSource &source, const Head &head) : m_source(source), m_head(head)
    {
        m_at = head.mark.length;
    }
    qsizetype read(char *out, qsizetype max)
    {
        if (m_at < m_head.size) {
            const qsizetype n = std::min(max, m_head.size - m_at);
            std::memcpy(out, m_head.bytes + m_at, size_t(n));
            m_at += n;
            return n;
        }
        return m_source.read(out, max);
    }

private:
    ByteSource &m_source;
    const Head &m_head;
    qsizetype m_at = 0;
};

// Watches a file without a mark: is it still UTF-8? Throws NotUtf8 as soon as it is not.
class Utf8Watch
{
public:
    explicit Utf8Watch(bool active) : m_active(active) {}
    void see(const char *p, qsizetype n)
    {
        if (m_active && !m_check.validate(p, n))
            throw NotUtf8();
    }
    void end()
    {
        if (m_active && !m_check.validateEnd())
            throw NotUtf8();
    }
    // Lines read so far decode alike as UTF-8 and as ANSI only while they are all ASCII;
    // otherwise the rest of the file decides, so it must be checked too.
    void checkRest(ByteFeed &feed)
    {
        if (!m_active || !m_check.sawNonAscii())
            return;
        std::unique_ptr<char[]> chunk(new char[size_t(kReadChunk)]);
        while (const qsizetype got = feed.read(chunk.get(), kReadChunk))
            see(chunk.get(), got);
        end();
    }

private:
    bool m_active;
    Decoder m_check{Encoding::Utf8};
};

class RawFeed : public UnitFeed<char>
{
public:
    RawFeed(ByteFeed &bytes, Utf8Watch &watch) : m_bytes(bytes), m_watch(watch) {}
    qsizetype fill(char *out, qsizetype max) override
    {
        const qsizetype got = m_bytes.read(out, max);
        if (got)
            m_watch.see(out, got);
        else
            m_watch.end();
        return got;
    }

private:
    ByteFeed &m_bytes;
    Utf8Watch &m_watch;
};

class WideFeed : public UnitFeed<char16_t>
{
public:
    WideFeed(ByteFeed &bytes, Utf8Watch &watch, Encoding encoding)
        : m_bytes(bytes), m_watch(watch), m_decoder(encoding)
    {
    }
    qsizetype fill(char16_t *out, qsizetype max) override
    {
        const qsizetype room = std::max<qsizetype>(1, max - Decoder::maxOutput(0));
        if (m_raw.size() < room)
            m_raw.resize(room);
        for (;;) {
            if (m_ended)
                return 0;
            const qsizetype got = m_bytes.read(m_raw.data(), room);
            if (got == 0) {
                m_watch.end();
                m_ended = true;
                return m_decoder.finish(out);
            }
            m_watch.see(m_raw.data(), got);
            if (const qsizetype n = m_decoder.feed(m_raw.data(), got, out))
                return n;
        }
    }

private:
    ByteFeed &m_bytes;
    Utf8Watch &m_watch;
    Decoder m_decoder;
    QByteArray m_raw;
    bool m_ended = false;
};

// Turns kept lines into text.
QString textOf(std::string_view raw, Encoding encoding)
{
    return decodeBytes(encoding, QByteArrayView(raw.data(), qsizetype(raw.size())));
}
QString textOf(std::u16string_view wide, Encoding)
{
    return QString(reinterpret_cast<const QChar *>(wide.data()), qsizetype(wide.size()));
}

// Finds the first line holding an ASCII search text in raw UTF-8 or Windows-1252 bytes.
// Only two characters outside ASCII fold to ASCII letters in Qt's case-insensitive
// comparison: U+017F (s) and U+212A (k). In UTF-8 a line holding one of them is decoded and
// judged by Qt itself; in Windows-1252 neither can occur.
class RawFinder
{
public:
    RawFinder(const QString &needle, Encoding encoding)
        : m_needle(needle), m_ascii(needle.toLatin1()), m_encoding(encoding)
    {
        if (encoding == Encoding::Utf8) {
            const QString folded = needle.toLower();
            if (folded.contains(u's'))
                m_special.push_back(QByteArray("\xC5\xBF"));
            if (folded.contains(u'k'))
                m_special.push_back(QByteArray("\xE2\x84\xAA"));
        }
    }

    qsizetype firstLine(const char *buf, qsizetype from, qsizetype end, bool atEof)
    {
        qsizetype at = from;
        while (at < end) {
            const qsizetype ascii = m_ascii.find(buf + at, end - at);
            qsizetype hit = ascii < 0 ? -1 : at + ascii;
            bool special = false;
            for (const QByteArray &seq : m_special) {
                const void *p =
                    memmem(buf + at, size_t(end - at), seq.constData(), size_t(seq.size()));
                const qsizetype pos = p ? static_cast<const char *>(p) - buf : -1;
                if (pos >= 0 && (hit < 0 || pos < hit)) {
                    hit = pos;
                    special = true;
                }
            }
            if (hit < 0)
                return -1;
            const qsizetype prev = lines::findLastLF(buf, from, hit);
            const qsizetype start = prev < 0 ? from : prev + 1;
            qsizetype lf = lines::findLF(buf, hit, end);
            const bool isBreak = lf >= 0;
            if (!isBreak)
                lf = end; // only the last line of the text ends without a break
            Q_UNUSED(atEof);
            const qsizetype stop = lines::contentEnd(buf, start, lf, isBreak);
            if (special) {
                const QString line =
                    textOf(std::string_view(buf + start, size_t(stop - start)), m_encoding);
                if (line.contains(m_needle, Qt::CaseInsensitive))
                    return start;
                at = lf + 1;
            } else {
                if (hit + m_ascii.size() <= stop)
                    return start;
                at = hit + 1;
            }
        }
        return -1;
    }

private:
    QString m_needle;
    AsciiFinder m_ascii;
    Encoding m_encoding;
    std::vector<QByteArray> m_special;
};

// Finds the first line holding any search text in decoded text, line by line, with Qt's
// own case-insensitive comparison.
class WideFinder
{
public:
    explicit WideFinder(const QString &needle) : m_needle(needle) {}
    qsizetype firstLine(const char16_t *buf, qsizetype from, qsizetype end, bool)
    {
        for (qsizetype start = from; start < end;) {
            qsizetype lf = lines::findLF(buf, start, end);
            const bool isBreak = lf >= 0;
            if (!isBreak)
                lf = end;
            const qsizetype stop = lines::contentEnd(buf, start, lf, isBreak);
            if (QStringView(buf + start, stop - start).contains(m_needle, Qt::CaseInsensitive))
                return start;
            start = lf + 1;
        }
        return -1;
    }

private:
    QString m_needle;
};

template <class Unit>
void takeLines(LineScanner<Unit> &scanner, qint64 n, Encoding encoding, std::vector<QString> &out)
{
    typename LineScanner<Unit>::View line;
    for (qint64 i = 0; i < n && scanner.next(line); ++i)
        out.push_back(textOf(line, encoding));
}

template <class Unit, class Finder>
void byText(LineScanner<Unit> &scanner, Finder &finder, const FileQuery &q, Encoding encoding,
            FileExtraction &x)
{
    scanner.setRetain(std::max<qint64>(q.above, 0));
    if (!scanner.find(finder))
        return;
    x.hit = scanner.lineNumber();
    x.above = q.above >= x.hit ? x.hit - 1 : q.above;
    for (auto view : scanner.linesAbove(std::max<qint64>(x.above, 0)))
        x.lines.push_back(textOf(view, encoding));
    scanner.setRetain(0);
    typename LineScanner<Unit>::View line;
    scanner.next(line); // the hit line exists: it was just found
    if (q.include)
        x.lines.push_back(textOf(line, encoding));
    // B is lowered to the lines that exist: take what is there.
    const qsizetype before = qsizetype(x.lines.size());
    takeLines(scanner, q.below, encoding, x.lines);
    x.below = q.below <= 0 ? q.below : qint64(x.lines.size()) - before;
}

template <class Unit>
void byLine(LineScanner<Unit> &scanner, const FileQuery &q, Encoding encoding, FileExtraction &x)
{
    const qint64 hit = q.line;
    x.hit = hit;
    x.above = q.above;
    x.below = q.below;
    std::vector<QString> above;
    if (q.above < hit) {
        const qint64 a = std::max<qint64>(q.above, 0);
        scanner.skip(hit - 1 - a);
        takeLines(scanner, a, encoding, above);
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
    typename LineScanner<Unit>::View line;
    if (hitExists) {
        scanner.next(line);
        if (q.include)
            x.lines.push_back(textOf(line, encoding));
    }
    std::vector<QString> below;
    if (hitExists && q.below > 0)
        takeLines(scanner, q.below, encoding, below);
    const bool complete = hitExists && (q.below <= 0 || qint64(below.size()) == q.below);
    if (!complete) {
        scanner.skip(std::numeric_limits<qint64>::max());
        x.lineCount = scanner.lineCount();
    }
    if (complete || hit + q.below <= x.lineCount)
        x.lines.insert(x.lines.end(), below.begin(), below.end());
    else
        x.belowPastEnd = true;
    if (x.startPastEnd || x.belowPastEnd)
        return;
    x.lineCount = -1;
}

template <class Unit, class Feed>
FileExtraction pass(Feed &feed, const FileQuery &q, Encoding encoding,
                    std::optional<RawFinder> *raw)
{
    FileExtraction x;
    x.encoding = encoding;
    LineScanner<Unit> scanner(feed, kReadChunk);
    if (!q.byText) {
        byLine(scanner, q, encoding, x);
    } else if constexpr (std::is_same_v<Unit, char>) {
        byText(scanner, **raw, q, encoding, x);
    } else {
        WideFinder finder(q.find);
        byText(scanner, finder, q, encoding, x);
    }
    return x;
}

bool isAscii(const QString &text)
{
    for (QChar c : text)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

} // namespace

FileExtraction extractFile(ByteSource &source, const FileQuery &query)
{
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
            FileExtraction x;
            if (byteWise && (!query.byText || isAscii(query.find))) {
                RawFeed feed(bytes, watch);
                std::optional<RawFinder> finder;
                if (query.byText)
                    finder.emplace(query.find, encoding);
                x = pass<char>(feed, query, encoding, &finder);
            } else {
                WideFeed feed(bytes, watch, encoding);
                x = pass<char16_t>(feed, query, encoding, nullptr);
            }
            watch.checkRest(bytes);
            return x;
        } catch (const NotUtf8 &) {
            ansi = true;
            source.rewind();
            char skip[4];
            for (qsizetype left = head.size; left > 0;) {
                const qsizetype got = source.read(skip, left);
                if (got == 0)
                    break;
                left -= got;
            }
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
