/*
 * Builds the window title from the product name, and the help text, which ends with the contact
 * page.
 */
#include "shell/appshell.h"

#include "platform/steps.h"

namespace corvane {

QString SetApplicationTitle(const QString &productName)
{
    QString title = productName;
    // At least one blank is always cut: "A B C" becomes "A B" even when short.
    do {
        const qsizetype blank = title.lastIndexOf(QLatin1Char(' '));
        if (blank < 0)
            break;
        title.truncate(blank);
    } while (title.size() > 40);
    return title;
}

QString helpText()
{
    return QStringLiteral("The software can be used on txt files or any files that are "
                          "text-based.\r\rQuestions? Please contact Team Quillory at ") +
           contactPage();
}

} // namespace corvane
