#pragma once
// The optional "File" and "Line" columns in the benchmark: `--columns file,line` (or either)
// turns them on, and rows get the origins a run over a corpus gives them: four rows to a
// file (two above, the hit, one below), paths shaped like those of make_corpus.py.
#include "engine/resultcolumns.h"

#include <QStringList>
#include <optional>
#include <vector>

namespace corvane::bench {

// Takes "--columns LIST" out of args; nullopt (with a message) for an unknown column.
std::optional<ResultColumns> takeColumns(QStringList &args);

std::vector<RowOrigin> corpusOrigins(int rows);
// The origin of one row; `previous` is the origin of the row before it (its path is reused).
RowOrigin corpusOrigin(int row, const RowOrigin &previous);

} // namespace corvane::bench
