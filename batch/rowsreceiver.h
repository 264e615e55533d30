#pragma once
// The command line's rows on standard output as the run hands them on, in list order, with
// memory that does not grow with the number of rows.
// - Find by text: no range warning can void the rows (the lines above and below are clamped to
//   the file), so each file's rows go out as soon as the file is done: the first at once, later
//   ones in large chunks or at least every tenth of a second.
// - Find by line number: a later file's warning voids every row of the run, so the rows wait in
//   an unnamed temporary file (batch/unnamedfile.h) and are copied out only when they stand.
#include "batch/rowstream.h"
#include "engine/resultcolumns.h"
#include "engine/runreceiver.h"

#include <QElapsedTimer>
#include <functional>
#include <memory>

namespace corvane {

class RowsReceiver : public RunReceiver
{
public:
    // runEnd: the run's closing row follows the rows that stand.
    RowsReceiver(bool holdUntilEnd, bool crlf, ResultColumns columns, bool runEnd);
    ~RowsReceiver() override;
    RowsReceiver(const RowsReceiver &) = delete;
    RowsReceiver &operator=(const RowsReceiver &) = delete;

    // Called once when the reader of standard output goes away (`| head`).
    std::function<void()> readerGone;
    // Runs before rows are written to standard output.
    void setBeforeWrite(std::function<void()> before) { m_out.beforeWrite = std::move(before); }

    void runStarted() override;
    void fileExtracted(const QString &path, const FileQuery &query, FileExtraction &x) override;
    void runEnded(bool keep) override;

    // Rows handed on by the run (standing or not).
    qint64 rows() const { return m_rows; }
    // Why rows could not be written or held, or the empty text.
    QString failure() const;

private:
    void writeFile(RowStream &rows, const QString &path, const FileQuery &query,
                   const FileExtraction &x);
    bool copyHeldRows();
    void noteReaderGone();

    const bool m_holdUntilEnd;
    const bool m_crlf;
    const ResultColumns m_columns;
    const bool m_runEnd;
    RowStream m_out;
    int m_heldFd = -1;
    std::unique_ptr<RowStream> m_held; // the rows waiting for the end of the run
    QString m_holdFailure;
    QElapsedTimer m_sinceFlush;
    qint64 m_rows = 0;
    bool m_toldGone = false;
};

} // namespace corvane
