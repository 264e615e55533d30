/*
 * Runs LibreOffice headless to convert workbooks into CSV files. It gives the program a private
 * profile and home under work, so the user's own are neither read nor changed. Failures come back
 * as text instead of through QTest.
 */
#include "support/office.h"

#include <QProcess>
#include <QStandardPaths>

namespace corvane::test {

QString officeProgram()
{
    return QStandardPaths::findExecutable(QStringLiteral("soffice"));
}

QString convertToCsv(const QStringList &books, const QString &work, bool quoteText)
{
    // The seventh token of the filter's options quotes every text cell.
    const QString filter =
        quoteText ? QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1,,0,true")
                  : QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1");
    QProcess office;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // HOME is redirected as well as the profile, so nothing lands in the real home folder.
    env.insert(QStringLiteral("HOME"), work + QStringLiteral("/home"));
    office.setProcessEnvironment(env);
    office.start(officeProgram(), QStringList{"--headless", "--norestore",
                                              "-env:UserInstallation=file://" + work + "/profile",
                                              "--convert-to", filter, "--outdir", work + "/csv"} +
                                      books);
    // When officeProgram() is empty, start has nothing to run and this check fails.
    if (!office.waitForStarted())
        return QStringLiteral("LibreOffice did not start");
    // 180000 ms is the three minutes the message names; a hung process is killed and reaped before
    // returning.
    if (!office.waitForFinished(180000)) {
        office.kill();
        office.waitForFinished();
        return QStringLiteral("LibreOffice did not finish within three minutes");
    }
    // Only standard error is reported, so text the program printed to standard output is not
    // shown.
    if (office.exitStatus() != QProcess::NormalExit || office.exitCode() != 0)
        return QStringLiteral("LibreOffice failed: ") +
               QString::fromLocal8Bit(office.readAllStandardError());
    return QString();
}

} // namespace corvane::test
