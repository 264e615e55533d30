#include "batch/batchcommand.h"

#include "batch/commandline.h"
#include "batch/formrows.h"
#include "batch/inputlist.h"
#include "batch/messagelines.h"
#include "batch/progressline.h"
#include "batch/rowsreceiver.h"
#include "batch/rowstream.h"
#include "batch/standardinputfile.h"
#include "batch/tablestream.h"
#include "engine/extractionrun.h"
#include "engine/filetablemodel.h"
#include "engine/resultsmodel.h"
#include "filelist/commands.h"
#include "filelist/filelistmodel.h"
#include "output/alignedtext.h"
#include "output/listsource.h"
#include "output/savefile.h"
#include "output/spreadsheet.h"
#include "output/tablesource.h"
#include "platform/exitcleanup.h"
#include "platform/headless.h"
#include "platform/numeric.h"
#include "platform/paths.h"
#include "platform/services.h"
#include "platform/steps.h"
#include "platform/terminal.h"

#include <QCoreApplication>
#include <algorithm>
#include <functional>
#include <optional>

namespace corvane {

namespace {

const QString kStandardOutputClosed =
    QStringLiteral("Cannot write to standard output: it is closed.");

int badArguments(const QString &problem)
{
    printMessageLine(problem);
    QString failure;
    writeAll(kStdErr,
             (commandLineUsage() + QStringLiteral("\nTry 'corvane --help' for more information.\n"))
                 .toUtf8(),
             &failure);
    return kStatusBadInput;
}

class BatchCommand
{
public:
    BatchCommand(const BatchOptions &options, int closedStreams)
        : m_options(options), m_closedStreams(closedStreams), m_progressLine(m_files.rows()),
          m_showProgress(!options.quiet && isTerminal(kStdErr)),
          m_services(m_windowless.services(
              m_dialogs, m_pump, m_pointer,
              m_showProgress ? static_cast<ProgressBar &>(m_progressLine) : m_plainProgress,
              QCoreApplication::applicationDirPath()))
    {
        m_results.setHeaderText(kResultsHeader);
        // JSON lines of the line layout name each row's file and line.
        const bool json = options.format == QLatin1String("jsonl");
        m_results.setColumns(ResultColumns{options.fileNames || json, options.lineNumbers || json});
        if (m_showProgress)
            m_dialogs.beforeLine = [this] { m_progressLine.clear(); };
        m_dialogs.quiet = options.quiet;
    }

    int run();

private:
    bool toStandardOutput() const
    {
        return m_options.saveText.isEmpty() && m_options.workbook.isEmpty();
    }
    int gatherInputs();
    int checkOutputs();
    int extract();
    std::function<void()> stopWhenNobodyReads(ExtractionRun &run);
    void streamRows(ExtractionRun &run, std::optional<RowsReceiver> &rows);
    void streamForm(ExtractionRun &run);
    std::function<void()> progressEraser();
    int writeOutputs();
    int writeRunEnd();
    int writeHeaderOnly();
    int writeAlone(const std::function<void(RowStream &)> &write);
    // The line layout's rows in a machine form, gathered in the results list.
    bool writeLineForm();

    const BatchOptions &m_options;
    const int m_closedStreams; // the standard streams the program was started without
    FileListModel m_files;
    StandardInputFile m_standardInput;
    ResultsModel
        m_results; // the rows of the output files (standard output takes them as they come)
    MessageLineDialogs m_dialogs;
    CountingEventPump m_pump; // without a window a yield has nothing to process
    PlainWindowPointer m_pointer;
    PlainProgressBar m_plainProgress;
    ProgressLine m_progressLine;
    bool m_showProgress;
    WindowlessSeams m_windowless;
    Services m_services;
    bool m_rowsFailed = false; // the rows could not all be written to standard output
    FileTableModel m_table;    // the table layout's rows for the output files
    TableListRows m_tableRows{m_table};
    TableStream m_tableStream{tableFormat(m_options.format), m_options.crlf, m_options.header};
    std::optional<FormRowsReceiver> m_formRows; // the line layout's machine form, streamed
};

int BatchCommand::run()
{
    if (m_options.onlyRunEnd)
        return writeRunEnd();
    if (m_options.onlyHeader)
        return writeHeaderOnly();
    if (const int status = gatherInputs())
        return status;
    if (const int status = checkOutputs())
        return status;
    const int extracted = extract();
    const int written = writeOutputs();
    if (written == kStatusRows && m_dialogs.doneHeld())
        m_dialogs.sayDone();
    return std::max(extracted, written);
}

int BatchCommand::gatherInputs()
{
    std::vector<QString> paths(m_options.paths.begin(), m_options.paths.end());
    for (const QString &list : m_options.filesFrom) {
        const QString problem = readInputList(list, m_options.nulSeparated, paths);
        if (!problem.isEmpty())
            return badArguments(problem);
    }
    const QString input =
        m_standardInput.readIfListed(paths, m_options.filesFrom.contains(kStandardInputPath));
    if (!input.isEmpty())
        return badArguments(input);
    // Folders are listed as "Add All File(s) In Folder" lists them.
    StepRunner steps(m_dialogs, formLocation(QStringLiteral("PushButton1_Click")));
    AppendPathsAndFolders(m_services, m_files, paths, QStringLiteral("*.") + m_options.extension,
                          steps, 114);
    if (m_files.count() == 0)
        return badArguments(QStringLiteral("No files added."));
    return kStatusRows;
}

// A file that cannot be written is found before the run, not after it; the trial leaves
// nothing behind.
int BatchCommand::checkOutputs()
{
    if (toStandardOutput() && (m_closedStreams & (1 << kStdOut))) {
        printMessageLine(kStandardOutputClosed);
        return kStatusWriteFailed;
    }
    for (const QString &path : {m_options.saveText, m_options.workbook}) {
        if (path.isEmpty())
            continue;
        CheckedSaveFile trial(path);
        if (!trial.open()) {
            printMessageLine(trial.failure());
            return kStatusWriteFailed;
        }
    }
    return kStatusRows;
}

// Nobody reads on (`| head`): the run ends after the file in hand, and that is no news.
std::function<void()> BatchCommand::stopWhenNobodyReads(ExtractionRun &run)
{
    return [this, &run] {
        m_dialogs.stopIsDone = true;
        run.requestStop();
    };
}

// The rows of lines go to standard output as the run hands them on.
void BatchCommand::streamRows(ExtractionRun &run, std::optional<RowsReceiver> &rows)
{
    rows.emplace(!m_options.run.findByText, m_options.crlf,
                 ResultColumns{m_options.fileNames, m_options.lineNumbers}, m_options.runEnd);
    rows->readerGone = stopWhenNobodyReads(run);
    run.setReceiver(&*rows);
    rows->setBeforeWrite(progressEraser());
}

// Rows on the terminal that shows the progress line start on a line of their own: whatever
// writes them to standard output erases the line first.
std::function<void()> BatchCommand::progressEraser()
{
    if (!m_showProgress || !isTerminal(kStdOut))
        return {};
    return [this] { m_progressLine.clear(); };
}

// The rows of lines in a machine form, finding by text: to standard output as the run goes.
void BatchCommand::streamForm(ExtractionRun &run)
{
    std::vector<QString> header;
    if (m_options.header)
        for (int c = 1; c <= m_results.shownColumnCount(); ++c)
            header.push_back(m_results.shownHeader(c));
    m_formRows.emplace(tableFormat(m_options.format), m_options.crlf, m_results.columns(),
                       std::move(header));
    m_formRows->readerGone = stopWhenNobodyReads(run);
    run.setReceiver(&*m_formRows);
    m_formRows->stream().beforeWrite = progressEraser();
}

int BatchCommand::extract()
{
    ExtractionRun run(m_services, m_files, m_options.run, m_results);
    FileNaming naming(m_dialogs);
    run.setOutcomeSink(&naming);
    run.setFileOpener(m_standardInput.opener());
    std::optional<RowsReceiver> rows;
    const bool perFile = m_options.table.perFile;
    if (perFile) {
        run.setTableLayout(&m_options.table, toStandardOutput()
                                                 ? static_cast<FileRowSink *>(&m_tableStream)
                                                 : &m_tableRows);
        m_tableStream.readerGone = stopWhenNobodyReads(run);
        m_tableStream.stream().beforeWrite = progressEraser();
    } else if (toStandardOutput() && m_options.format.isEmpty()) {
        streamRows(run, rows);
    } else if (toStandardOutput() && m_options.run.findByText) {
        streamForm(run);
    }
    run.PushButton3_Click();
    m_progressLine.clear();
    if (m_formRows) {
        m_formRows->finishHeader();
        if (!m_formRows->stream().finish()) {
            printMessageLine(m_formRows->stream().failure());
            m_rowsFailed = true;
        }
    }
    if (rows && !rows->failure().isEmpty()) {
        printMessageLine(rows->failure());
        m_rowsFailed = true;
    }
    if (perFile && !m_tableStream.stream().finish()) {
        printMessageLine(m_tableStream.stream().failure());
        m_rowsFailed = true;
    }
    if (m_dialogs.errorReports > 0)
        return kStatusBadInput;
    if (run.lastRunWarned())
        return kStatusWarning;
    if (perFile)
        return m_tableStream.hits() + m_tableRows.hits() == 0 ? kStatusNothing : kStatusRows;
    const qint64 found = rows ? rows->rows() : m_formRows ? m_formRows->rows() : m_results.count();
    return found == 0 ? kStatusNothing : kStatusRows;
}

int BatchCommand::writeOutputs()
{
    const ResultsListSource results(m_results);
    const FileTableSource table(m_table);
    const ListSource &list =
        m_options.table.perFile ? static_cast<const ListSource &>(table) : results;
    bool written = !m_rowsFailed;
    if (!m_options.saveText.isEmpty())
        written =
            SaveListviewProperlySpaced(list, m_options.saveText, nullptr, m_pump, m_dialogs) &&
            written;
    if (!m_options.workbook.isEmpty()) {
        StepRunner steps(m_dialogs, formLocation(QStringLiteral("PushButton12_Click")));
        written = saveListAsWorkbook(list, m_options.workbook, m_services, steps) && written;
    }
    if (toStandardOutput() && !m_options.table.perFile && !m_options.format.isEmpty() &&
        !m_formRows)
        written = writeLineForm() && written;
    return written ? kStatusRows : kStatusWriteFailed;
}

bool BatchCommand::writeLineForm()
{
    RowStream stream(m_options.crlf);
    writeLineRows(m_results, tableFormat(m_options.format), stream, m_options.crlf,
                  m_options.header);
    const bool written = stream.finish();
    if (!stream.failure().isEmpty())
        printMessageLine(stream.failure());
    return written;
}

// The closing row as a run with the same columns and line ends writes it.
int BatchCommand::writeRunEnd()
{
    return writeAlone(
        [this](RowStream &stream) { stream.appendEmptyRow(m_results.shownColumnCount()); });
}

// The header row as a run with the same options writes it before its first row.
int BatchCommand::writeHeaderOnly()
{
    const TableFormat format = tableFormat(m_options.format);
    return writeAlone([&](RowStream &stream) {
        if (!m_options.table.perFile) {
            writeLineRows(m_results, format, stream, m_options.crlf, true); // no rows: the header
            return;
        }
        const PlainOptions &run = m_options.run;
        const TableOptions asked =
            askedOf(m_options.table, run.findByText ? &run.find : nullptr, toInt32(run.above),
                    toInt32(run.below), run.include == 1);
        if (format != TableFormat::Jsonl)
            stream.appendText(headerLine(format, asked, m_options.crlf));
    });
}

// One row written alone to standard output, reading no files.
int BatchCommand::writeAlone(const std::function<void(RowStream &)> &write)
{
    if (m_closedStreams & (1 << kStdOut)) {
        printMessageLine(kStandardOutputClosed);
        return kStatusWriteFailed;
    }
    RowStream stream(m_options.crlf);
    write(stream);
    const bool written = stream.finish();
    if (!stream.failure().isEmpty())
        printMessageLine(stream.failure());
    return written ? kStatusRows : kStatusWriteFailed;
}

} // namespace

int runBatch(int argc, char *argv[])
{
    // Before anything else is opened, so that nothing can take a closed stream's number.
    const int closedStreams = claimClosedStandardStreams();
    removeTemporariesOnTermination();
    ignoreBrokenPipe();
    // Paths are bytes: every argument keeps its bytes, also those that are not UTF-8.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << pathFromNative(QByteArrayView(argv[i]));
    const ParsedCommand parsed = parseCommandLine(arguments);
    QString failure;
    switch (parsed.kind) {
    case ParsedCommand::Kind::Help:
        writeAll(kStdOut, commandLineHelp().toUtf8(), &failure);
        return kStatusRows;
    case ParsedCommand::Kind::Version:
        writeAll(kStdOut, (commandLineVersion() + u'\n').toUtf8(), &failure);
        return kStatusRows;
    case ParsedCommand::Kind::Bad:
        return badArguments(parsed.problem);
    case ParsedCommand::Kind::Run:
        break;
    }
    // Only now, so that --help, --version and bad arguments are answered without it.
    QCoreApplication app(argc, argv);
    return BatchCommand(parsed.options, closedStreams).run();
}

} // namespace corvane
