/*
 * Splits a text into line spans by the header's rule and answers the line questions from those
 * spans. Every call splits the whole text again, so each question costs one pass over it.
 */
#include "engine/lineaccess.h"

#include <algorithm>

namespace corvane {

std::vector<LineSpan> lineSpans(QStringView text)
{
    std::vector<LineSpan> spans;
    if (text.isEmpty())
        return spans;
    qsizetype start = 0;
    for (;;) {
        const qsizetype lf = text.indexOf(u'\n', start);
        if (lf < 0) {
            spans.push_back({start, text.size() - start});
            return spans;
        }
        // "a\r\nb" gives the lines "a" and "b". "\r\n" alone gives an empty line (the CR at 0
        // belongs to the break), then the empty last line after the break.
        const qsizetype end = lf > start && text[lf - 1] == u'\r' ? lf - 1 : lf;
        spans.push_back({start, end - start});
        start = lf + 1;
    }
}

qint64 LineCount(const QString &text)
{
    return qint64(lineSpans(text).size());
}

QString LineAt(const QString &text, qint64 n)
{
    const std::vector<LineSpan> spans = lineSpans(text);
    if (n < 1 || n > qint64(spans.size()))
        return QString();
    const LineSpan &s = spans[size_t(n - 1)];
    return text.mid(s.start, s.length);
}

namespace {

// Lines first..last (1-based, clipped to the text), each followed by CR LF.
QString run(const QString &text, qint64 first, qint64 last)
{
    const std::vector<LineSpan> spans = lineSpans(text);
    first = std::max<qint64>(first, 1);
    last = std::min<qint64>(last, qint64(spans.size()));
    QString out;
    for (qint64 i = first; i <= last; ++i) {
        const LineSpan &s = spans[size_t(i - 1)];
        out += QStringView(text).mid(s.start, s.length);
        out += QLatin1String("\r\n");
    }
    return out;
}

} // namespace

QString LinesAbove(const QString &text, qint64 n, qint64 a)
{
    return a <= 0 ? QString() : run(text, n - a, n - 1);
}

QString LinesBelow(const QString &text, qint64 n, qint64 b)
{
    return b <= 0 ? QString() : run(text, n + 1, n + b);
}

} // namespace corvane
