/*
 * Test helpers that run the built program as a child process and work out, from an in-process
 * window run, what that program must give. runProgram and runInShell both end in finish, which
 * feeds standard input, waits for the child, and collects its output and status. windowRun drives
 * a RunFixture with scripted dialogs and rebuilds the expected rows, message lines and exit
 * status. It uses BoxFiles to tie each shown box to the file that was being run when the box came.
 * optionArguments gives the matching command-line arguments.
 */
#include "support/batch_process.h"

#include "batch/batchcommand.h"
#include "batch/messagelines.h"
#include "platform/steps.h"

#include <QMap>
#include <QProcess>

namespace corvane::test {

QString programPath()
{
    // An unset CORVANE_BUILD_DIR yields "/corvane".
    return qEnvironmentVariable("CORVANE_BUILD_DIR") + QStringLiteral("/corvane");
}

namespace {

CommandResult finish(QProcess &process, const QByteArray &input)
{
    CommandResult result;
    // A program that cannot start gives empty output and status -1.
    if (!process.waitForStarted())
        return result;
    process.write(input);
    // Closing the write channel gives the child end-of-input, so a program that reads standard
    // input to its end does not wait forever.
    process.closeWriteChannel();
    // After 120 seconds the child is killed and reaped, and the result is the same as a failed
    // start: empty output, status -1.
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
        return result;
    }
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    // A crash or a kill reports -1 instead of an exit code.
    result.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return result;
}

} // namespace

CommandResult runProgram(const QStringList &arguments, const QByteArray &input,
                         const QProcessEnvironment &environment, const QString &workingDirectory)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(workingDirectory);
    process.start(programPath(), arguments);
    return finish(process, input);
}

CommandResult runInShell(const QString &script, const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral("/bin/sh"),
                  QStringList{QStringLiteral("-c"), script, programPath()} + arguments);
    return finish(process, QByteArray());
}

QStringList optionArguments(const PlainOptions &options, ResultColumns columns)
{
    QStringList arguments;
    if (options.findByText)
        arguments << QStringLiteral("--find") << options.find;
    else
        arguments << QStringLiteral("--line") << options.line;
    // Above and below are passed as the text they hold. Include is on only for 1; any other value
    // sends --no-include.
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

namespace {

// The file each box of a run was shown for, by the box's place in the order they came.
class BoxFiles : public OutcomeSink
{
public:
    explicit BoxFiles(const ScriptedDialogs &dialogs) : m_dialogs(dialogs) {}
    void runStarted() override {}
    void fileStarted(int, const QString &path) override
    {
        m_path = path;
        // Boxes shown from here on belong to this file; m_first is the count of boxes already
        // shown when the file started.
        m_first = m_dialogs.shown.size();
    }
    void fileDone(const FileOutcome &) override
    {
        // Boxes shown outside any file's span get no entry, so fileOf gives an empty path for
        // them.
        for (qsizetype box = m_first; box < m_dialogs.shown.size(); ++box)
            m_files[box] = m_path;
    }
    QString fileOf(qsizetype box) const { return m_files.value(box); }

private:
    const ScriptedDialogs &m_dialogs;
    QString m_path;
    qsizetype m_first = 0;
    QMap<qsizetype, QString> m_files;
};

} // namespace

CommandResult windowRun(const QStringList &paths, const PlainOptions &options,
                        ResultColumns columns)
{
    RunFixture f;
    f.files.paths = paths;
    f.options = options;
    f.results.setColumns(columns);
    BoxFiles boxFiles(f.fake.dialogs);
    f.run.setOutcomeSink(&boxFiles);
    f.run.PushButton3_Click();
    CommandResult expected;
    // cellText counts rows and columns from 1. Each row becomes its shown cells joined by TAB,
    // followed by a newline.
    for (int row = 1; row <= f.results.count(); ++row) {
        QStringList cells;
        for (int column = 1; column <= f.results.shownColumnCount(); ++column)
            cells << f.results.cellText(row, column);
        expected.out += cells.join(u'\t').toUtf8() + '\n';
    }
    bool errorReport = false;
    for (qsizetype i = 0; i < f.fake.dialogs.shown.size(); ++i) {
        const ShownBox &box = f.fake.dialogs.shown[i];
        // A box counts as an error report by its title alone.
        const bool isReport = box.title == kErrorReportTitle;
        expected.err += messageLine(box.text, boxFiles.fileOf(i), isReport).toUtf8() + '\n';
        errorReport = errorReport || isReport;
    }
    // Any error report outranks a warning, and a warning outranks an empty list. For example, a
    // run with rows and one warning gives kStatusWarning.
    expected.status = errorReport              ? kStatusBadInput
                      : f.run.lastRunWarned()  ? kStatusWarning
                      : f.results.count() == 0 ? kStatusNothing
                                               : kStatusRows;
    return expected;
}

} // namespace corvane::test
