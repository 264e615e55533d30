#pragma once
// Rows on standard output: UTF-8, the cells of a row separated by TAB, each row followed by LF
// (or CR LF), written in large chunks.
// A reader that goes away (`corvane ... | head`) ends the writing quietly.
#include "engine/resultsmodel.h"

#include <QString>

namespace corvane {

class RowStream
{
public:
    explicit RowStream(bool crlf) : m_lineEnd(crlf ? QStringLiteral("\r\n") : QStringLiteral("\n"))
    {
    }

    // Appends the cells the list shows for the row (counted from 1), each but the last followed
    // by a TAB. False once nothing more can be written (the reader went away, or a write
    // failed).
    bool append(const ResultsModel &results, int row);
    // A row of that many empty cells (the run's closing row).
    bool appendEmptyRow(int columns);
    // Writes what is pending. False when a write failed; failure() then says why.
    bool finish();
    const QString &failure() const { return m_failure; }

private:
    bool flush();

    const QString m_lineEnd;
    QString m_pending;
    bool m_stopped = false;
    QString m_failure;
};

} // namespace corvane
