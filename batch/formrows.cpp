/*
 * Streams the line layout's rows in tsv, csv or jsonl form as each file is extracted. The header
 * goes out once, before the first file's rows or at the run's end. Each row is built from the
 * optional path and line-number cells and the line text, and handed to the RowStream.
 */
#include "batch/formrows.h"

#include "engine/roworigins.h"
#include "platform/paths.h"

namespace corvane {

namespace {

constexpr qint64 kFlushEveryMs = 100;

} // namespace

FormRowsReceiver::FormRowsReceiver(TableFormat format, bool crlf, ResultColumns columns,
                                   std::vector<QString> header)
    : m_format(format), m_crlf(crlf), m_columns(columns),
      m_header(format == TableFormat::Jsonl ? std::vector<QString>() : std::move(header)),
      m_out(crlf)
{
}

bool FormRowsReceiver::writeHeader()
{
    if (m_header.empty())
        return true;
    // Emptying the header before writing it means a second call writes nothing, even if this write
    // failed, whether it comes from a later file, runEnded or finishHeader.
    const std::vector<QString> names = std::exchange(m_header, {});
    return m_out.appendWith(
        [&](Utf8Chunks &out) { return writeCellsLine(out, m_format, names, m_crlf); });
}

void FormRowsReceiver::fileExtracted(const QString &path, const FileQuery &query, FileExtraction &x)
{
    m_rows += qint64(x.lines.size());
    if (!writeHeader()) {
        noteReaderGone();
        return;
    }
    // The cells as the results list gives them: the path as every list shows it, the number.
    const bool json = m_format == TableFormat::Jsonl;
    const std::vector<qint64> numbers =
        m_columns.line ? lineNumbers(query.include, x) : std::vector<qint64>();
    const QString shown = m_columns.file ? shownPath(path) : QString();
    for (size_t k = 0; k < x.lines.size(); ++k) {
        const bool more = m_out.appendWith([&](Utf8Chunks &out) {
            if (json)
                return writeJsonLineRow(out, shown, numbers[k], x.lines[k]);
            std::vector<QString> cells;
            if (m_columns.file)
                cells.push_back(shown);
            if (m_columns.line)
                cells.push_back(QString::number(numbers[k]));
            cells.push_back(x.lines[k]);
            return writeCellsLine(out, m_format, cells, m_crlf);
        });
        if (!more)
            break;
    }
    // The first file flushes at once, since the timer is not yet valid. Later files flush only
    // when 100 ms have passed since the last flush, so a quick run of small files shares chunks.
    if (!m_sinceFlush.isValid() || m_sinceFlush.elapsed() >= kFlushEveryMs) {
        m_out.flush();
        m_sinceFlush.start();
    }
    // Checked once after each file, also after a failed header, so the reader's going is reported
    // at the file in which a write found it.
    noteReaderGone();
}

void FormRowsReceiver::runEnded(bool)
{
    // Finding by text no warning voids the rows: what was written stands.
    writeHeader();
    noteReaderGone();
}

void FormRowsReceiver::noteReaderGone()
{
    // std::exchange sets m_toldGone on the first report, so the callback runs at most once even
    // while the stream stays stopped over many files.
    if (m_out.readerGone() && !std::exchange(m_toldGone, true) && readerGone)
        readerGone();
}

} // namespace corvane
