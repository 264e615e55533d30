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

std::vector<RowOrigin> corpusOrigins(int rows)
{
    constexpr int kRowsPerFile = 4;
    std::vector<RowOrigin> origins;
    origins.reserve(size_t(rows));
    QString path;
    for (int r = 0; r < rows; ++r) {
        const int file = r / kRowsPerFile;
        if (r % kRowsPerFile == 0)
            path = QStringLiteral("/home/user/corpus/d%1/s%2/f%3.txt")
                       .arg(file % 100, 3, 10, QLatin1Char('0'))
                       .arg(file % 3)
                       .arg(file, 6, 10, QLatin1Char('0'));
        origins.push_back(RowOrigin{path, 40 + qint64(file % 900) + r % kRowsPerFile});
    }
    return origins;
}

} // namespace corvane::bench
