#pragma once
// Line questions on a text. One rule everywhere: a line ends at LF, a CR just before the LF
// belongs to the break, and a lone CR stays inside its line. k breaks give k + 1 lines
// (a text ending in a break has an empty last line); the empty text has none.
// The runs of LinesAbove and LinesBelow end every line in CR LF.
#include <QString>
#include <QStringView>
#include <vector>

namespace corvane {

struct LineSpan
{
    qsizetype start = 0;
    qsizetype length = 0; // without the line break
};

std::vector<LineSpan> lineSpans(QStringView text);

qint64 LineCount(const QString &text);
// Line n (1-based) without its break; the empty text outside 1..LineCount.
QString LineAt(const QString &text, qint64 n);
// Lines n - a .. n - 1, each followed by CR LF; lines that do not exist are left out.
QString LinesAbove(const QString &text, qint64 n, qint64 a);
// Lines n + 1 .. n + b, each followed by CR LF; lines that do not exist are left out.
QString LinesBelow(const QString &text, qint64 n, qint64 b);

} // namespace corvane
