#pragma once
// The line layout's rows in a machine form (--format tsv, csv or jsonl) on standard output as
// the run hands them on, finding by text: the header row first (where the form has one and it
// is wanted), then each file's rows, in list order, as soon as the file is done, so memory does
// not grow with the number of rows. Byte for byte what gathering the rows in the results list
// and writing them at the end gives. Finding by line number a later range warning voids every
// row, so those rows are still gathered (writeLineRows).
#include "batch/rowstream.h"
#include "engine/resultcolumns.h"
#include "engine/runreceiver.h"
#include "output/tablewriters.h"

#include <QElapsedTimer>
#include <functional>
#include <vector>

namespace corvane {

class FormRowsReceiver : public RunReceiver
{
public:
    // header: the names of the columns, written first unless empty (or the form is jsonl).
    FormRowsReceiver(TableFormat format, bool crlf, ResultColumns columns,
                     std::vector<QString> header);

    // Called once when the reader of standard output goes away (`| head`).
    std::function<void()> readerGone;
    RowStream &stream() { return m_out; }

    void fileExtracted(const QString &path, const FileQuery &query, FileExtraction &x) override;
    void runEnded(bool keep) override;
    // The header, if no file came to write it; call once the run is over.
    void finishHeader() { writeHeader(); }

    qint64 rows() const { return m_rows; } // rows handed on by the run

private:
    bool writeHeader();
    void noteReaderGone();

    const TableFormat m_format;
    const bool m_crlf;
    const ResultColumns m_columns;
    std::vector<QString> m_header; // emptied once written
    RowStream m_out;
    QElapsedTimer m_sinceFlush;
    qint64 m_rows = 0;
    bool m_toldGone = false;
};

} // namespace corvane
