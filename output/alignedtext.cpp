#include "output/alignedtext.h"

#include "output/columns.h"
#include "output/savefile.h"
#include "output/utf8chunks.h"
#include "platform/paths.h"
#include "platform/steps.h"

#include <optional>

namespace corvane {

namespace {

// Lines are gathered and written in chunks of about this many characters.
constexpr qsizetype kChunkChars = 1 << 17;

// Ends the save: the step that failed and why.
struct SaveStop
{
    int step;
    QString description;
};

class AlignedWriter
{
public:
    AlignedWriter(const ListSource &list, const QString &path, ProgressBar *progress,
                  EventPump &pump)
        : m_list(list), m_progress(progress), m_pump(pump), m_file(path),
          m_caption(QStringLiteral("Writing file: ") + FileNameFromPath(path)),
          m_out(kChunkChars, [this](QByteArrayView bytes) { return m_file.write(bytes); })
    {
    }

    void run();

private:
    void showProgress(double position);
    void writeHeader();
    void writeRows();
    void written(bool ok);
    void appendPadded(QStringView cell, qsizetype length, int width);
    void appendCell(int row, int column, int width);

    const ListSource &m_list;
    ProgressBar *m_progress;
    EventPump &m_pump;
    CheckedSaveFile m_file;
    const QString m_caption;
    std::vector<int> m_widths;
    int m_step = 170; // the step a failed write is reported at
    Utf8Chunks m_out;
};

void AlignedWriter::showProgress(double position)
{
    if (!m_progress)
        return;
    m_pump.yield();
    m_progress->setValue(position);
    m_progress->setText(m_caption);
    m_pump.yield();
}

// A write the chunked output could not make ends the save at the step in hand.
void AlignedWriter::written(bool ok)
{
    if (!ok)
        throw SaveStop{m_step, m_file.failure()};
}

// The cell, blanks up to the width (none when the cell is longer), then one TAB; a cell or
// padding longer than a chunk is written as it goes.
void AlignedWriter::appendPadded(QStringView cell, qsizetype length, int width)
{
    written((cell.isNull() || m_out.append(cell)) && m_out.fill(u' ', width - length) &&
            m_out.append(u"\t"));
}

void AlignedWriter::appendCell(int row, int column, int width)
{
    const qsizetype length = m_list.cellLength(row, column);
    if (length < m_out.chunkChars()) {
        m_list.appendCell(m_out.pending(), row, column); // no QString of its own
        appendPadded(QStringView(), length, width);
    } else {
        appendPadded(m_list.cellText(row, column), length, width);
    }
}

void AlignedWriter::writeHeader()
{
    m_step = 170;
    for (int c = 1; c <= int(m_widths.size()); ++c) {
        m_pump.yield();
        const QString header = m_list.headerText(c);
        appendPadded(header, header.size(), m_widths[size_t(c - 1)]);
    }
    m_out.pending() += QStringLiteral("\r\n");
    written(m_out.flush());
}

void AlignedWriter::writeRows()
{
    m_step = 222;
    const int rows = m_list.rowCount();
    const int columns = int(m_widths.size());
    // Rows from 2000 on add this share, so the bar runs a little ahead of the row count.
    const double lead = double(rows / 2000);
    for (int i = 1; i <= rows; ++i) {
        m_pump.yield();
        if (!m_list.isChecked(i))
            continue;
        for (int c = 1; c <= columns; ++c) {
            m_pump.yield();
            appendCell(i, c, m_widths[size_t(c - 1)]);
        }
        m_out.pending() += QStringLiteral("\r\n");
        if (m_progress) {
            m_pump.yield();
            m_progress->setValue((lead + i) / rows * 100.0);
            if (i % 1000 == 0)
                m_progress->setText(m_caption + QStringLiteral(" (") + QString::number(i) +
                                    QLatin1Char(')'));
            m_pump.yield();
        }
        written(m_out.flushWhenFull());
    }
}

void AlignedWriter::run()
{
    int step = 100;
    try {
        showProgress(1);
        step = 124;
        m_widths = measureColumns(m_list, m_pump, HeaderWidths::Count);
        showProgress(10);
        step = 156;
        if (!m_file.open())
            throw SaveStop{156, m_file.failure()};
        step = 164;
        writeHeader();
        showProgress(20);
        step = 194;
        writeRows();
        written(m_out.flush());
        if (!m_file.commit())
            throw SaveStop{232, m_file.failure()};
    } catch (const StepFailure &failure) {
        throw SaveStop{step, failure.description()};
    } catch (const std::bad_alloc &) {
        throw SaveStop{step, QStringLiteral("Out of memory")};
    }
}

} // namespace

bool SaveListviewProperlySpaced(const ListSource &list, const QString &path, ProgressBar *progress,
                                EventPump &pump, Dialogs &dialogs)
{
    std::optional<SaveStop> stop;
    {
        AlignedWriter writer(list, path, progress, pump);
        try {
            writer.run();
        } catch (const SaveStop &s) {
            stop = s;
        }
    } // the writer's file is closed (and an unfinished one removed) before anything is shown
    if (stop)
        showErrorReport(
            dialogs, stop->description,
            location(QStringLiteral("Main"), QStringLiteral("SaveListviewProperlySpaced")),
            stop->step);
    if (progress) {
        if (!stop) {
            progress->setValue(100);
            progress->setText(QStringLiteral("Done."));
        }
        progress->setValue(0);
        progress->setText(kIdleProgressCaption);
    }
    return !stop;
}

} // namespace corvane
