/*
 * Words each file's outcome and its range warnings, and reports one outcome per file to an
 * optional sink. An OutcomeNote is made when a file begins and tells the sink so at once. found()
 * records the hit and its warnings. The destructor sends the outcome, and turns it into a failure
 * if the step runner counted a failure meanwhile. notSearched() drops the sink, so nothing is sent
 * for that file.
 */
#include "engine/fileoutcome.h"

#include "platform/steps.h"

#include <QStringList>

namespace corvane {

namespace {
QString number(qint64 value)
{
    return QString::number(value);
}
} // namespace

// Each message opens with a space because the run puts the file name in front of it; found() trims
// that space away.
QString startPastEndText(const FileExtraction &x)
{
    return QStringLiteral(" You are starting at line ") + number(x.hit) +
           QStringLiteral(" but the total number of lines is ") + number(x.lineCount) +
           QStringLiteral(". Please correct");
}

QString aboveTooManyText(const FileExtraction &x)
{
    return QStringLiteral(" Number of lines above is ") + number(x.above) +
           QStringLiteral(" which is greater than the starting line of ") + number(x.hit) +
           QStringLiteral(". Please correct.");
}

QString belowPastEndText(const FileExtraction &x)
{
    return QStringLiteral(" You are looking to extract (below) lines ") + number(x.hit) +
           QStringLiteral(" to ") + number(x.hit + x.below) +
           QStringLiteral(" but there are only ") + number(x.lineCount) +
           QStringLiteral(" lines in the file.");
}

QString FileOutcome::text() const
{
    switch (kind) {
    case Kind::Hit:
        return QStringLiteral("hit at line ") + number(line);
    case Kind::NoHit:
        return QStringLiteral("no hit");
    case Kind::Warning:
        return QStringLiteral("warning (") + detail + QLatin1Char(')');
    case Kind::Failed:
        return QStringLiteral("failed (") + detail + QLatin1Char(')');
    default:
        return QString();
    }
}

OutcomeNote::OutcomeNote(OutcomeSink *sink, const StepRunner &steps, int entry, const QString &path)
    : m_sink(sink), m_steps(steps), m_failuresBefore(steps.failureCount())
{
    if (m_sink)
        m_sink->fileStarted(entry, path);
}

void OutcomeNote::found(const FileExtraction &x)
{
    // The same choice of warnings as the run makes when it shows them.
    QStringList warnings;
    // The first two warnings exclude each other: when the hit line lies past the end, the
    // lines-above warning is not added. belowPastEnd can join either one, giving a detail such as
    // "A; B".
    if (x.startPastEnd)
        warnings << startPastEndText(x).trimmed();
    else if (x.aboveTooMany)
        warnings << aboveTooManyText(x).trimmed();
    if (x.belowPastEnd)
        warnings << belowPastEndText(x).trimmed();
    m_outcome.line = x.hit;
    m_outcome.kind = warnings.isEmpty() ? FileOutcome::Kind::Hit : FileOutcome::Kind::Warning;
    m_outcome.detail = warnings.join(QStringLiteral("; "));
}

OutcomeNote::~OutcomeNote()
{
    if (!m_sink)
        return;
    // Any failure counted since construction overrides a hit or no hit, and its description
    // becomes the detail. Without found(), the outcome stays NoHit.
    if (m_steps.failureCount() != m_failuresBefore) {
        m_outcome.kind = FileOutcome::Kind::Failed;
        m_outcome.detail = m_steps.lastFailure();
    }
    m_sink->fileDone(m_outcome);
}

} // namespace corvane
