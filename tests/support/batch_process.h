#pragma once
// Runs the program's command line in a child process and compares it with the window's run.
#include "engine/resultcolumns.h"
#include "support/engine_fixtures.h"
#include "support/run_tables.h"

#include <QByteArray>
#include <QProcessEnvironment>
#include <QStringList>

namespace corvane::test {

struct CommandResult
{
    QByteArray out;
    QByteArray err;
    int status = -1;
};

// The program built beside the tests.
QString programPath();

// Runs `corvane ARGUMENTS`, feeding `input` to its standard input.
CommandResult
runProgram(const QStringList &arguments, const QByteArray &input = QByteArray(),
           const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment(),
           const QString &workingDirectory = QString());

// Runs `/bin/sh -c SCRIPT corvane ARGUMENTS...`: the script runs the program as "$0" "$@".
CommandResult runInShell(const QString &script, const QStringList &arguments);

// The arguments that ask the command line for the run the options describe, with the columns.
QStringList optionArguments(const PlainOptions &options, ResultColumns columns = {});

// What the command line must give for the window's run over the paths with the options: the
// rows as UTF-8 lines (the cells the list shows, separated by TAB), every box as one message
// line (a box shown for one file names its path first), and the exit status the run earns.
CommandResult windowRun(const QStringList &paths, const PlainOptions &options,
                        ResultColumns columns = {});

} // namespace corvane::test
