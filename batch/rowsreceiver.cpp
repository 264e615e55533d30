/*
 * Writes each extracted file's rows as TAB-separated lines, either straight to standard output or
 * into an unnamed temporary file. runEnded copies the held file to standard output only if the run
 * keeps its rows. runStarted must come first, since it opens that file. failure() gives the first
 * problem from holding, from the held stream or from standard output.
 */
#include "batch/rowsreceiver.h"

#include "batch/unnamedfile.h"
#include "engine/roworigins.h"
#include "platform/paths.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace corvane {

namespace {

constexpr qint64 kFlushEveryMs = 100;

} // namespace

RowsReceiver::RowsReceiver(bool holdUntilEnd, bool crlf, ResultColumns columns, bool runEnd)
    : m_holdUntilEnd(holdUntilEnd), m_crlf(crlf), m_columns(columns), m_runEnd(runEnd), m_out(crlf)
{
}

RowsReceiver::~RowsReceiver()
{
    // The held stream writes through m_heldFd, so it is destroyed before the descriptor is closed.
    m_held.reset();
    if (m_heldFd >= 0)
        ::close(m_heldFd);
}

void RowsReceiver::runStarted()
{
    if (!m_holdUntilEnd)
        return;
    QString why;
    m_heldFd = unnamedFile(&why);
    // Without a temporary file m_held stays null: rows are counted but written nowhere, and
    // runEnded then lets none stand.
    if (m_heldFd < 0)
        m_holdFailure = QStringLiteral("Cannot hold the rows in a temporary file: ") + why;
    else
        m_held = std::make_unique<RowStream>(m_crlf, m_heldFd,
                                             QStringLiteral("the temporary file of the rows"));
}

void RowsReceiver::fileExtracted(const QString &path, const FileQuery &query, FileExtraction &x)
{
    m_rows += qint64(x.lines.size());
    if (m_held) {
        writeFile(*m_held, path, query, x);
        return;
    }
    if (m_holdUntilEnd || m_out.readerGone())
        return; // nowhere to hold them, or nobody to read them
    writeFile(m_out, path, query, x);
    // The first file flushes at once; later ones flush once 100 ms have passed, and in between the
    // chunk buffer writes only when full.
    if (!m_sinceFlush.isValid() || m_sinceFlush.elapsed() >= kFlushEveryMs) {
        m_out.flush();
        m_sinceFlush.start();
    }
    noteReaderGone();
}

void RowsReceiver::writeFile(RowStream &rows, const QString &path, const FileQuery &query,
                             const FileExtraction &x)
{
    const std::vector<qint64> numbers =
        m_columns.line ? lineNumbers(query.include, x) : std::vector<qint64>();
    const QString shown = m_columns.file ? shownPath(path) : QString(); // as the File column has it
    for (size_t i = 0; i < x.lines.size(); ++i) {
        // A line number of 0 or less becomes an empty cell, keeping the column.
        const QString line =
            m_columns.line && numbers[i] > 0 ? QString::number(numbers[i]) : QString();
        const QString &text = x.lines[i];
        // The cells follow the chosen columns: with both, path, number and text; with neither, the
        // text alone.
        const bool more = m_columns.file && m_columns.line ? rows.appendRow({shown, line, text})
                          : m_columns.file                 ? rows.appendRow({shown, text})
                          : m_columns.line                 ? rows.appendRow({line, text})
                                                           : rows.appendRow({text});
        // Stops this file at the first write that fails or finds the reader gone; later files are
        // refused by the stream itself.
        if (!more)
            return;
    }
}

void RowsReceiver::runEnded(bool keep)
{
    // Rows that could not all be held do not go out in part.
    const bool stand = keep && (!m_holdUntilEnd || copyHeldRows());
    // One empty cell per column, so with file and line columns the closing row is two TABs and the
    // line end.
    if (stand && m_runEnd)
        m_out.appendEmptyRow(1 + int(m_columns.file) + int(m_columns.line));
    // Runs even when nothing stood, so rows already pending from the direct path are flushed.
    m_out.finish();
    noteReaderGone();
}

bool RowsReceiver::copyHeldRows()
{
    // The held stream must flush without failure and its descriptor rewind to the start; if either
    // fails, all held rows are dropped.
    if (!m_held || !m_held->finish() || ::lseek(m_heldFd, 0, SEEK_SET) != 0)
        return false;
    char chunk[1 << 16];
    for (;;) {
        const ssize_t got = ::read(m_heldFd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            m_holdFailure = QStringLiteral("Cannot read the temporary file of the rows: ") +
                            QString::fromLocal8Bit(std::strerror(errno));
        // End of file means every held byte went out. A read error returns false with
        // m_holdFailure set.
        if (got <= 0)
            return got == 0;
        // writeBytes first flushes what is pending on standard output, so the copied bytes keep
        // their order after it.
        if (!m_out.writeBytes(QByteArrayView(chunk, got)))
            return false;
    }
}

void RowsReceiver::noteReaderGone()
{
    if (m_out.readerGone() && !std::exchange(m_toldGone, true) && readerGone)
        readerGone();
}

QString RowsReceiver::failure() const
{
    // The hold's own failure comes first, then the held stream's, then standard output's.
    if (!m_holdFailure.isEmpty())
        return m_holdFailure;
    if (m_held && !m_held->failure().isEmpty())
        return m_held->failure();
    return m_out.failure();
}

} // namespace corvane
