/*
 * Turns finished rows into TSV, CSV or JSON-lines text on a RowStream. TableStream::fileRow writes
 * one table-layout row per file as the engine reports it, with the header before the first row.
 * writeLineRows writes a whole finished line-layout result in one pass.
 */
#include "batch/tablestream.h"

namespace corvane {

TableFormat tableFormat(const QString &name)
{
    // Any name other than "csv" or "jsonl", the empty one too, gives TSV.
    if (name == QLatin1String("csv"))
        return TableFormat::Csv;
    return name == QLatin1String("jsonl") ? TableFormat::Jsonl : TableFormat::Tsv;
}

void TableStream::fileRow(const TableOptions &options, FileRow row)
{
    m_hits += rowHit(row) ? 1 : 0;
    // The command line reads its options once, so every row stands under the first header.
    const bool header = m_format != TableFormat::Jsonl && !m_headerWritten;
    // This is set before the write is tried, so a failed first row never leads to a second header
    // attempt.
    m_headerWritten = true;
    const bool written = m_stream.appendWith([&](Utf8Chunks &out) {
        if (header && !writeCellsLine(out, m_format, headerCells(options), m_crlf))
            return false;
        return m_format == TableFormat::Jsonl
                   ? writeJsonFileRow(out, options, row)
                   : writeCellsLine(out, m_format, tableCells(options, row), m_crlf);
    });
    // A failed append is reported only once, and only when the stream says its reader left and a
    // callback has been set.
    if (!written && m_stream.readerGone() && !m_toldGone && readerGone) {
        m_toldGone = true;
        readerGone();
    }
}

bool writeLineRows(const ResultsModel &results, TableFormat format, RowStream &stream, bool crlf,
                   bool header)
{
    const int columns = results.shownColumnCount();
    auto cells = [&](int row) {
        std::vector<QString> out;
        for (int c = 1; c <= columns; ++c)
            out.push_back(row == 0 ? results.shownHeader(c) : results.cellText(row, c));
        return out;
    };
    // The model's last row is the run's closing row and is left out: with 5 rows in the model,
    // rows 1 to 4 are written.
    const int rows = results.count() - (results.count() > 0 ? 1 : 0);
    if (format == TableFormat::Jsonl) {
        // File, Line, Results: the columns the command turns on for this form.
        for (int row = 1; row <= rows; ++row)
            if (!stream.appendWith([&](Utf8Chunks &out) {
                    return writeJsonLineRow(out, results.cellText(row, 1),
                                            results.cellText(row, 2).toLongLong(),
                                            results.cellText(row, 3));
                }))
                return false;
        return true;
    }
    // Row 0 makes the cells lambda take the shown headers instead of cell texts.
    for (int row = header ? 0 : 1; row <= rows; ++row)
        if (!stream.appendWith(
                [&](Utf8Chunks &out) { return writeCellsLine(out, format, cells(row), crlf); }))
            return false;
    return true;
}

} // namespace corvane
