/*
 * Opens local paths with the desktop's default handler. It also tells whether some program can
 * open .xlsx spreadsheets, first by asking xdg-mime and then by searching PATH for known
 * spreadsheet programs.
 */
#include "platform/qt/qtdesktop.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace corvane {

bool QtDesktop::openPath(const QString &path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

bool QtDesktop::hasSpreadsheetProgram()
{
    QProcess query;
    query.start(
        QStringLiteral("xdg-mime"),
        {QStringLiteral("query"), QStringLiteral("default"),
         QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet")});
    // Counts only if xdg-mime finishes within three seconds, exits with 0 and prints a non-empty
    // handler; a missing xdg-mime or a timeout falls through to the search.
    if (query.waitForFinished(3000) && query.exitCode() == 0 &&
        !query.readAllStandardOutput().trimmed().isEmpty())
        return true;
    for (const char *name : {"localc", "libreoffice", "soffice", "gnumeric", "calligrasheets",
                             "onlyoffice-desktopeditors", "wps"}) {
        if (!QStandardPaths::findExecutable(QString::fromLatin1(name)).isEmpty())
            return true;
    }
    return false;
}

} // namespace corvane
