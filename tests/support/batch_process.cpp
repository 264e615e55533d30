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

QStringList optionArguments(const PlainOptions &options, ResultColumns columns)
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
    if (columns.file)
        arguments << QStringLiteral("--file-names");
    if (columns.line)
        arguments << QStringLiteral("--line-numbers");
    return arguments;
}

CommandResult windowRun(const QStringList &paths, const PlainOptions &options,
                        ResultColumns columns)
{
    RunFixture f;
    f.files.paths = paths;
    f.options = options;
    f.results.setColumns(columns);
    f.run.PushButton3_Click();
    CommandResult expected;
    for (int row = 1; row <= f.results.count(); ++row) {
        QStringList cells;
        for (int column = 1; column <= f.results.shownColumnCount(); ++column)
            cells << f.results.cellText(row, column);
        expected.out += cells.join(u'\t').toUtf8() + '\n';
    }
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
