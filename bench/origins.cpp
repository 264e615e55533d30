/*
 * Turns the --columns option into a ResultColumns and makes origins for rows: corpusOrigin gives a
 * row a path and line number, reusing the previous row's path inside each group of four, and
 * corpusOrigins chains it from row 0 onward.
 */
#include "bench/origins.h"

#include <cstdio>

namespace corvane::bench {

std::optional<ResultColumns> takeColumns(QStringList &args)
{
    ResultColumns columns;
    const qsizetype at = args.indexOf(QStringLiteral("--columns"));
    if (at < 0)
        return columns;
    const QStringList names = args.value(at + 1).split(u',', Qt::SkipEmptyParts);
    // Takes out the option and its value, or only the option when it comes last; names is then
    // empty and both columns stay off.
    args.remove(at, std::min<qsizetype>(2, args.size() - at));
    for (const QString &name : names) {
        if (name == QLatin1String("file")) {
            columns.file = true;
        } else if (name == QLatin1String("line")) {
            columns.line = true;
        } else {
            std::fprintf(stderr, "--columns takes file, line or file,line\n");
            return std::nullopt;
        }
    }
    return columns;
}

RowOrigin corpusOrigin(int row, const RowOrigin &previous)
{
    constexpr int kRowsPerFile = 4;
    const int file = row / kRowsPerFile;
    const QString path = row % kRowsPerFile != 0 && !previous.path.isEmpty()
                             ? previous.path
                             : QStringLiteral("/home/user/corpus/d%1/s%2/f%3.txt")
                                   .arg(file % 100, 3, 10, QLatin1Char('0'))
                                   .arg(file % 3)
                                   .arg(file, 6, 10, QLatin1Char('0'));
    // Row 5 is file 1, the second of its four, so its line is 40 + 1 + 1 = 42.
    return RowOrigin{path, 40 + qint64(file % 900) + row % kRowsPerFile};
}

std::vector<RowOrigin> corpusOrigins(int rows)
{
    std::vector<RowOrigin> origins;
    origins.reserve(size_t(rows));
    RowOrigin previous;
    for (int r = 0; r < rows; ++r)
        origins.push_back(previous = corpusOrigin(r, previous));
    return origins;
}

} // namespace corvane::bench
