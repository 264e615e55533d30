#pragma once
// Numbered steps and the error report: a failure inside a step is shown in one
// "Application Error" box naming the location and the step, then the next step runs.
#include "platform/dialogs.h"

#include <QString>
#include <set>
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
            report(failure.description(), number);
        } catch (const std::bad_alloc &) {
            report(QStringLiteral("Out of memory"), number);
        } catch (const std::exception &other) {
            report(QString::fromLocal8Bit(other.what()), number);
        }
        return false;
    }

    // For a loop over many items: a failure with the same description at the same step as one
    // reported before fails its step silently, so a fault that hits every item shows one box,
    // not one per item.
    void reportEachFailureOnce() { m_once = true; }

    // How many steps failed so far, and the description of the last failure.
    int failureCount() const { return m_failures; }
    const QString &lastFailure() const { return m_lastFailure; }

    Dialogs &dialogs() { return m_dialogs; }
    const QString &locationText() const { return m_location; }

private:
    void report(const QString &description, int number)
    {
        // Counted whether or not its box shows: a failure kept quiet is still a failure.
        ++m_failures;
        m_lastFailure = description;
        if (m_once && !m_reported.insert(QString::number(number) + u' ' + description).second)
            return;
        showErrorReport(m_dialogs, description, m_location, number);
    }

    Dialogs &m_dialogs;
    QString m_location;
    bool m_once = false;
    std::set<QString> m_reported; // "step description" of each failure shown, in once mode
    int m_failures = 0;
    QString m_lastFailure;
};

} // namespace corvane
