/*
 * Builds the table layout's columns and cells from a run's options and each file's per-text hits.
 * tableColumns and tableCells walk the same groups in the same order, so the n-th cell always
 * belongs to the n-th column. columnBefore, through fileColumnRank and placeInGroup, gives the
 * fixed order used when columns of differing runs are merged. distinctFinds prepares the find
 * texts, and tableOutcome gives a row its outcome word.
 */
#include "engine/filetable.h"

#include "engine/perfileextraction.h"
#include "platform/paths.h"

#include <QStringList>
#include <algorithm>
#include <tuple>

namespace corvane {

namespace {

using Kind = ColumnKey::Kind;

// Where a column stands within its group; the lines above count down to the hit.
std::tuple<int, qint64> placeInGroup(const ColumnKey &key)
{
    // Tuples compare element by element. Above sorts by -k, so Above 3 (-3) comes before Above 1
    // (-1); then come Hit, Below 1, Below 2 and Value. Line falls to the default {0, 0} and so
    // leads its group.
    switch (key.kind) {
    case Kind::Above:
        return {1, -key.k};
    case Kind::Hit:
        return {2, 0};
    case Kind::Below:
        return {3, key.k};
    case Kind::Value:
        return {4, 0};
    default:
        return {0, 0};
    }
}

int fileColumnRank(const ColumnKey &key, int groupRank)
{
    // File and Outcome get -2 and -1, below any group rank the model gives (those count from 0).
    // They therefore lead the table whatever their group.
    return key.kind == Kind::File ? -2 : key.kind == Kind::Outcome ? -1 : groupRank;
}

ColumnKey key(Kind kind, const QString &group, qint64 k = 0)
{
    return ColumnKey{kind, k, group};
}

} // namespace

std::vector<QString> distinctFinds(const QString &first, const QStringList &more)
{
    std::vector<QString> finds;
    auto add = [&finds](const QString &find) {
        // The first occurrence is kept and empty texts are dropped: "a", "", "b", "a" gives "a",
        // "b".
        if (!find.isEmpty() && std::find(finds.begin(), finds.end(), find) == finds.end())
            finds.push_back(find);
    };
    add(first);
    for (const QString &find : more)
        add(find);
    return finds;
}

QString columnName(const ColumnKey &key)
{
    QString name;
    switch (key.kind) {
    case Kind::File:
        return QStringLiteral("File");
    case Kind::Outcome:
        return QStringLiteral("Outcome");
    case Kind::Line:
        name = QStringLiteral("Line");
        break;
    case Kind::Above:
        name = QStringLiteral("Above ") + QString::number(key.k);
        break;
    case Kind::Hit:
        name = QStringLiteral("Hit");
        break;
    case Kind::Below:
        name = QStringLiteral("Below ") + QString::number(key.k);
        break;
    case Kind::Value:
        name = QStringLiteral("Value");
        break;
    }
    // Kind Above with k = 2 and group "Total:" is named "Above 2 (Total:)". File and Outcome
    // return earlier and never take a suffix.
    if (!key.group.isEmpty())
        name += QStringLiteral(" (") + key.group + QLatin1Char(')');
    return name;
}

bool columnBefore(const ColumnKey &a, int groupRankA, const ColumnKey &b, int groupRankB)
{
    const int ra = fileColumnRank(a, groupRankA);
    const int rb = fileColumnRank(b, groupRankB);
    if (ra != rb)
        return ra < rb;
    return placeInGroup(a) < placeInGroup(b);
}

bool rowHit(const FileRow &row)
{
    return std::any_of(row.groups.begin(), row.groups.end(),
                       [](const TextHit &g) { return g.hit > 0; });
}

QString tableOutcome(const FileOutcome &outcome, const std::vector<TextHit> &groups)
{
    if (outcome.kind == FileOutcome::Kind::Failed)
        return outcome.text();
    const auto hits =
        std::count_if(groups.begin(), groups.end(), [](const TextHit &g) { return g.hit > 0; });
    // A failure wins whatever the groups hold. Otherwise, with 3 groups: 0 hits gives "no hit", 3
    // gives "hit", and 1 or 2 give "partial".
    if (hits == 0)
        return QStringLiteral("no hit");
    return size_t(hits) == groups.size() ? QStringLiteral("hit") : QStringLiteral("partial");
}

std::vector<ColumnKey> tableColumns(const TableOptions &options)
{
    std::vector<ColumnKey> columns{key(Kind::File, {}), key(Kind::Outcome, {})};
    // By line number finds is empty, but there is still one group. Names carry a group only when
    // there are two or more find texts.
    const size_t groups = std::max<size_t>(options.finds.size(), 1);
    for (size_t g = 0; g < groups; ++g) {
        const QString group = options.finds.size() > 1 ? options.finds[g] : QString();
        columns.push_back(key(Kind::Line, group));
        for (qint64 k = options.above; k >= 1; --k)
            columns.push_back(key(Kind::Above, group, k));
        if (options.include)
            columns.push_back(key(Kind::Hit, group));
        for (qint64 k = 1; k <= options.below; ++k)
            columns.push_back(key(Kind::Below, group, k));
        if (options.value && !options.finds.empty())
            columns.push_back(key(Kind::Value, group));
    }
    return columns;
}

std::vector<QString> tableCells(const TableOptions &options, const FileRow &row)
{
    // The path as every list and output shows it: one line, a byte that is not UTF-8 readable.
    std::vector<QString> cells{shownPath(row.path), row.outcome};
    const size_t groups = std::max<size_t>(options.finds.size(), 1);
    for (size_t g = 0; g < groups; ++g) {
        const TextHit none;
        // A row with fewer groups than the options (a failed file has none) reads an empty TextHit
        // instead. Its hit of 0 leaves every cell of the group empty.
        const TextHit &hit = g < row.groups.size() ? row.groups[g] : none;
        const bool found = hit.hit > 0;
        cells.push_back(found ? QString::number(hit.hit) : QString());
        const qint64 held = qint64(hit.above.size());
        for (qint64 k = options.above; k >= 1; --k)
            cells.push_back(found && k <= held ? hit.above[size_t(held - k)] : QString());
        if (options.include)
            cells.push_back(found ? hit.line : QString());
        for (qint64 k = 1; k <= options.below; ++k)
            cells.push_back(found && k <= qint64(hit.below.size()) ? hit.below[size_t(k - 1)]
                                                                   : QString());
        if (options.value && !options.finds.empty())
            cells.push_back(found ? valueAfter(hit.line, options.finds[g]) : QString());
    }
    return cells;
}

} // namespace corvane
