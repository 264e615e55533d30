/*
 * Builds and shows the report of a failed step: the location joins tag, module and procedure with
 * dots, and the report text is shown in a warning box titled Application Error with one OK button.
 */
#include "platform/steps.h"

namespace corvane {

QString supportAddress() { return QStringLiteral(CORVANE_SUPPORT_EMAIL); }
QString contactPage() { return QStringLiteral(CORVANE_CONTACT_URL); }

QString location(const QString &module, const QString &procedure, const QString &tag)
{
    return tag + QLatin1Char('.') + module + QLatin1Char('.') + procedure;
}

QString errorReportText(const QString &description, const QString &location, int step)
{
    return description + QStringLiteral("\r\n") + QStringLiteral("in ") + location +
           QStringLiteral(" at line ") + QString::number(step) + QStringLiteral("\r\r") +
           QStringLiteral("Please email screenshot of this message to ") + supportAddress();
}

void showErrorReport(Dialogs &dialogs, const QString &description, const QString &location,
                     int step)
{
    dialogs.messageBox(errorReportText(description, location, step), kErrorReportTitle,
                       Buttons::Ok, Icon::Warning);
}

} // namespace corvane
