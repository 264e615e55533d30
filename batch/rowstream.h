#pragma once
// Rows as UTF-8 lines: the cells of a row separated by TAB, each row followed by LF (or CR LF),
// written in large chunks to standard output or to a file that holds them for later.
// A reader that goes away (`corvane ... | head`) ends the writing quietly.
#include "output/utf8chunks.h"
#include "platform/terminal.h"

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <functional>
#include <initializer_list>

namespace corvane {

class RowStream
{
public:
    // fd: where the rows go; name: how a failure names it.
    explicit RowStream(bool crlf, int fd = kStdOut,
                       const QString &name = QStringLiteral("standard output"));

    // Runs before each write (the progress line erases itself there when both share a terminal).
    std::function<void()> beforeWrite;

    // Appends one row: the cells, each but the last followed by a TAB, then the line end. False
    // once nothing more can be written (the reader went away, or a write failed).
    bool appendRow(std::initializer_list<QStringView> cells);
    // A row of that many empty cells (the run's closing row).
    bool appendEmptyRow(int columns);
    // Writes what is pending, then the bytes as they are. False as appendRow.
    bool writeBytes(QByteArrayView bytes);
    // Writes what is pending now. False as appendRow.
    bool flush();
    // Appends text made elsewhere (a line of a table form, its line end included).
    bool appendText(const QString &text);
    // Hands the chunked output to a writer of a form, which returns false once it failed.
    // False as appendRow.
    template <class Write> bool appendWith(Write write)
    {
        return !m_stopped && write(m_out) && m_out.flushWhenFull();
    }
    // Writes what is pending. False when a write failed; failure() then says why.
    bool finish();
    // The reader went away: nothing more is written, and that is no failure.
    bool readerGone() const { return m_stopped && m_failure.isEmpty(); }
    const QString &failure() const { return m_failure; }

private:
    bool put(QByteArrayView bytes);

    const QString m_lineEnd;
    const int m_fd;
    const QString m_name;
    bool m_stopped = false;
    QString m_failure;
    Utf8Chunks m_out; // last: its sink writes through the members above
};

} // namespace corvane
