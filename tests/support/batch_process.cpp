#include "support/batch_process.h"

#include "batch/batchcommand.h"
#include "batch/messagelines.h"
#include "platform/steps.h"

#include <QProcess>

namespace corvane::test {

QString programPath()
{
    return qEnvironmentVariable("CORVANE_BUILD_DIR") + QStringLiteral("/corvane");
}

CommandResult runProgram(const QStringList &arguments, const QByteArray &input,
                         const QProcessEnvironment &environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(programPath(), arguments);
    CommandResult result;
    if (!process.waitForStarted())
        return result;
    process.write(input);
    process.closeWriteChannel();
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
        return result;
    }
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    result.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return result;
}

QStringList optionArguments(const PlainOptions &options)
{
    QStringList arguments;
    if (options.findByText)
        arguments << QStringLiteral("--find") << options.find;
    else
        arguments << QStringLiteral("--line") << options.line;
    arguments << QStringLiteral("--above") << options.above << QStringLiteral("--below")
              << options.below
              << (options.include == 1 ? QStringLiteral("--include")
                                       : QStringLiteral("--no-include"));
    return arguments;
}

CommandResult windowRun(const QStringList &paths, const PlainOptions &options)
{
    RunFixture f;
    f.files.paths = paths;
    f.options = options;
    f.run.PushButton3_Click();
    CommandResult expected;
    for (const QString &row : f.rows())
        expected.out += row.toUtf8() + '\n';
    bool errorReport = false;
    for (const ShownBox &box : f.fake.dialogs.shown) {
        expected.err += messageLine(box.text).toUtf8() + '\n';
        errorReport = errorReport || box.title == kErrorReportTitle;
    }
    expected.status = errorReport              ? kStatusBadInput
                      : f.run.lastRunWarned()  ? kStatusWarning
                      : f.results.count() == 0 ? kStatusNothing
                                               : kStatusRows;
    return expected;
}

} // namespace corvane::test
