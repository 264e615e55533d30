#pragma once
// Numbered steps and the error report: a failure inside a step is shown in one
// "Application Error" box naming the location and the step, then the next step runs.
#include "platform/dialogs.h"

#include <QString>
#include <stdexcept>
#include <utility>

namespace corvane {

// A failure inside a step. The description is what the error report shows first.
class StepFailure : public std::runtime_error
{
public:
    explicit StepFailure(const QString &description)
        : std::runtime_error(description.toStdString()), m_description(description)
    {
    }
    QString description() const { return m_description; }

private:
    QString m_description;
};

inline const QString kProjectTag = QStringLiteral("Corvane2021/08/31");
inline const QString kWalkTag = QStringLiteral("VemmickTitle2021/08/31");
inline const QString kErrorReportTitle = QStringLiteral("Application Error");

QString supportAddress();
QString contactPage();

// "Corvane2021/08/31.Form1.PushButton3_Click" from ("Form1", "PushButton3_Click").
QString location(const QString &module, const QString &procedure, const QString &tag = kProjectTag);

// The location of a handler of the main window: "Corvane2021/08/31.Form1.<procedure>".
inline QString formLocation(const QString &procedure)
{
    return location(QStringLiteral("Form1"), procedure);
}

// The whole text of the error report.
QString errorReportText(const QString &description, const QString &location, int step);

void showErrorReport(Dialogs &dialogs, const QString &description, const QString &location,
                     int step);

// Runs the steps of one handler. step() returns true when the step finished, false when it
// failed and its report was shown.
class StepRunner
{
public:
    StepRunner(Dialogs &dialogs, QString location)
        : m_dialogs(dialogs), m_location(std::move(location))
    {
    }

    template <class F> bool step(int number, F &&body)
    {
        try {
            std::forward<F>(body)();
            return true;
        } catch (const StepFailure &failure) {
            showErrorReport(m_dialogs, failure.description(), m_location, number);
        } catch (const std::bad_alloc &) {
            showErrorReport(m_dialogs, QStringLiteral("Out of memory"), m_location, number);
        } catch (const std::exception &other) {
            showErrorReport(m_dialogs, QString::fromLocal8Bit(other.what()), m_location, number);
        }
        return false;
    }

    Dialogs &dialogs() { return m_dialogs; }
    const QString &locationText() const { return m_location; }

private:
    Dialogs &m_dialogs;
    QString m_location;
};

} // namespace corvane
