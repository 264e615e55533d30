#include "batch/progressline.h"

#include "batch/messagelines.h"
#include "platform/exitcleanup.h"
#include "platform/terminal.h"

#include "platform/paths.h"

#include <QtMath>
#include <sys/stat.h>

namespace corvane {

namespace {

const QString kProcessing = QStringLiteral("Processing: ");
constexpr qint64 kRedrawMs = 100;

qint64 fileSize(const QString &path)
{
    QByteArray raw;
    struct stat info
    {
    };
    return nativePath(path, raw) && ::stat(raw.constData(), &info) == 0 ? info.st_size : 0;
}

} // namespace

ProgressLine::ProgressLine(const std::vector<QString> &paths)
    : m_paths(paths), m_escapes(terminalTakesEscapes())
{
}

ProgressLine::~ProgressLine()
{
    setTerminationErase(nullptr, 0);
}

void ProgressLine::setValue(double value)
{
    m_value = value;
    if (!m_started.isValid())
        m_started.start(); // the speed counts from the first file on
    // The run sets the share of files begun, counting the current one.
    m_begun = qRound64(value * double(m_paths.size()) / 100.0);
}

void ProgressLine::setText(const QString &text)
{
    m_text = text;
    if (!text.startsWith(kProcessing))
        return;
    if (m_lastDraw.isValid() && m_lastDraw.elapsed() < kRedrawMs)
        return;
    m_lastDraw.start();
    draw();
}

void ProgressLine::draw()
{
    const qsizetype done = std::clamp<qsizetype>(m_begun - 1, 0, qsizetype(m_paths.size()));
    for (; m_weighed < done; ++m_weighed)
        m_bytesDone += fileSize(m_paths[size_t(m_weighed)]);
    const double seconds = std::max(double(m_started.nsecsElapsed()) / 1e9, 1e-3);
    QString line = QStringLiteral("%1/%2 files, %3 MB/s, %4")
                       .arg(done)
                       .arg(m_paths.size())
                       .arg(double(m_bytesDone) / 1e6 / seconds, 0, 'f', 1)
                       .arg(printableText(m_text.mid(kProcessing.size())));
    // A line wider than the terminal would wrap, and the carriage return could not erase it.
    const int columns = terminalColumns(kStdErr);
    if (columns > 1 && line.size() >= columns)
        line.truncate(columns - 1);
    show(line.toUtf8(), line.size());
}

// Puts the line (empty: none) where the shown one was. How to erase it is handed to the signal
// handler before the line goes out, so that a Ctrl-C right after it still finds it.
void ProgressLine::show(const QByteArray &line, qsizetype width)
{
    QByteArray out;
    setTerminationErase(nullptr, 0);
    if (m_escapes) {
        out = "\r\x1b[K" + line;
        m_erase = "\r\x1b[K";
    } else {
        // Blanks over what the shorter new line leaves of the old one.
        out = '\r' + line + QByteArray(std::max<qsizetype>(m_shownWidth - width, 0), ' ');
        if (width == 0)
            out += '\r';
        m_erase = '\r' + QByteArray(std::max(m_shownWidth, width), ' ') + '\r';
    }
    if (width > 0)
        setTerminationErase(m_erase.constData(), int(m_erase.size()));
    QString failure;
    writeAll(kStdErr, out, &failure);
    m_shown = width > 0;
    m_shownWidth = width;
}

void ProgressLine::clear()
{
    if (m_shown)
        show(QByteArray(), 0);
}

} // namespace corvane
