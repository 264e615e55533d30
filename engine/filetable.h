#pragma once
// One row per file (the table layout, off unless asked for): what a run's options make of the
// columns, and what one file's extraction makes of its cells. Columns are named so a
// spreadsheet can hold them: "File", "Outcome", then per find text "Line", "Above A" ..
// "Above 1" (farthest first, as the lines stand in the file), "Hit" when the hit line is
// included, "Below 1" .. "Below B" and "Value" when asked for; with several find texts each
// name of a group is followed by its text in parentheses: "Line (Total:)".
#include "engine/fileextraction.h"
#include "engine/fileoutcome.h"

#include <QString>
#include <vector>

namespace corvane {

// What a run of the table layout asked for.
struct TableOptions
{
    std::vector<QString> finds; // the find texts, distinct and not empty; none: by line number
    qint64 above = 0;
    qint64 below = 0;
    bool include = false;
    bool value = false; // by text only

    bool operator==(const TableOptions &) const = default;
};

// The find texts of a run: the first, then the more find texts, without empty ones and
// without repeats, in the order given.
std::vector<QString> distinctFinds(const QString &first, const QStringList &more);

struct ColumnKey
{
    enum class Kind { File, Outcome, Line, Above, Hit, Below, Value };
    Kind kind = Kind::File;
    qint64 k = 0;  // Above k, Below k
    QString group; // the find text in the name's parentheses; empty for one find text

    bool operator==(const ColumnKey &) const = default;
};

QString columnName(const ColumnKey &key);
// The fixed order of the union of columns: File, Outcome, then the groups in the order
// `groupRank` gives them, each Line, Above (farthest first), Hit, Below, Value.
bool columnBefore(const ColumnKey &a, int groupRankA, const ColumnKey &b, int groupRankB);

// One file's row as the run hands it over.
struct FileRow
{
    QString path;
    QString outcome;             // "hit", "partial", "no hit" or "failed (DESCRIPTION)"
    std::vector<TextHit> groups; // one per find text (by line number: one); none if failed
};

// Whether anything was found in the file.
bool rowHit(const FileRow &row);

// "hit" when every find text hit, "partial" when some did, "no hit" when none did; a failure
// is worded as the file list words it.
QString tableOutcome(const FileOutcome &outcome, const std::vector<TextHit> &groups);

// The columns of a run, in their order.
std::vector<ColumnKey> tableColumns(const TableOptions &options);
// The cells of a row under those columns, one per column (empty where there is nothing).
std::vector<QString> tableCells(const TableOptions &options, const FileRow &row);

} // namespace corvane
