#pragma once
// The machine forms on standard output: the table layout's rows as each file is done (TSV,
// CSV or JSON lines, a header row first where the form has one), and the line layout's rows
// in the same forms. Neither writes the run's closing empty row: a table is not a run of lines.
#include "batch/rowstream.h"
#include "engine/resultsmodel.h"
#include "engine/tablerun.h"
#include "output/tablewriters.h"

#include <functional>

namespace corvane {

TableFormat tableFormat(const QString &name); // "tsv", "csv" or "jsonl"

class TableStream : public FileRowSink
{
public:
    // header: the header row goes before the first row (where the form has one).
    TableStream(TableFormat format, bool crlf, bool header)
        : m_format(format), m_crlf(crlf), m_stream(crlf), m_headerWritten(!header)
    {
    }
    // Called once when the reader of standard output goes away (`| head`).
    std::function<void()> readerGone;

    void fileRow(const TableOptions &options, FileRow row) override;
    RowStream &stream() { return m_stream; }
    // Rows of files in which something was found.
    int hits() const { return m_hits; }

private:
    TableFormat m_format;
    bool m_crlf;
    RowStream m_stream;
    bool m_headerWritten = false;
    bool m_toldGone = false;
    int m_hits = 0;
};

// The line layout's rows, but the run's closing one, in a machine form, after the header row
// when `header` (where the form has one). JSON lines want the results' "File" and "Line"
// columns on. False once nothing more can be written.
bool writeLineRows(const ResultsModel &results, TableFormat format, RowStream &stream, bool crlf,
                   bool header);

} // namespace corvane
