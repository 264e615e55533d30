#pragma once
// The progress line on standard error while it is a terminal: the files done of all, the
// speed so far and the file being read, redrawn at most ten times a second in place and erased
// at the end. It follows the run through the progress bar seam, as the window's bar does. On a
// terminal that takes no control sequences (TERM=dumb) the line is erased with blanks instead.
// Should a signal end the program, the line is erased too (platform/exitcleanup.h).
#include "platform/progress.h"

#include <QElapsedTimer>
#include <QString>
#include <vector>

namespace corvane {

class ProgressLine : public ProgressBar
{
public:
    // The run's file list, in order: the sizes of the files done give the speed.
    explicit ProgressLine(const std::vector<QString> &paths);

    double value() const override { return m_value; }
    void setValue(double value) override;
    QString text() const override { return m_text; }
    void setText(const QString &text) override;

    ~ProgressLine();
    ProgressLine(const ProgressLine &) = delete;
    ProgressLine &operator=(const ProgressLine &) = delete;

    // Erases the line, if one is shown; the next file draws it again.
    void clear();

private:
    void draw();
    void show(const QByteArray &bytes, qsizetype width);

    const std::vector<QString> &m_paths;
    double m_value = 0;
    QString m_text = kIdleProgressCaption;
    qsizetype m_begun = 0;   // the file being read, counted from 1
    qsizetype m_weighed = 0; // files whose size is in m_bytesDone
    qint64 m_bytesDone = 0;
    QElapsedTimer m_started;
    QElapsedTimer m_lastDraw;
    bool m_shown = false;
    const bool m_escapes;
    qsizetype m_shownWidth = 0; // characters on the line now, for erasing without escapes
    QByteArray m_erase;         // what erases the shown line, for a signal handler
};

} // namespace corvane
