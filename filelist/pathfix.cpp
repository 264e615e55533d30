#include "filelist/pathfix.h"

#include "platform/paths.h"

namespace corvane {

namespace {
QString collapsePairs(QString text)
{
    // QString::replace scans once, left to right, over non-overlapping matches: "///" -> "//".
    return text.replace(QStringLiteral("//"), QStringLiteral("/"));
}
} // namespace

QString FixDoubleBackslashes(const QString &path)
{
    // Without a doubled separator anywhere both rules give the path back unchanged.
    if (!path.contains(QStringLiteral("//")))
        return path;
    if (!path.startsWith(kSep))
        return collapsePairs(path);
    qsizetype first = 0;
    while (first < path.size() && path[first] == kSep)
        ++first;
    return QString(kSep) + collapsePairs(path.mid(first));
}

} // namespace corvane
