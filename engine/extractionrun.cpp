#include "engine/extractionrun.h"

#include "engine/fileextraction.h"
#include "platform/numeric.h"
#include "platform/paths.h"
#include "platform/steps.h"

#include <QLocale>
#include <algorithm>
#include <optional>

namespace corvane {

namespace {

// Enough files planned ahead that while one reader is busy with a large file the others
// still have files to read; what the results held ahead may hold is bounded apart (ReadAhead).
constexpr int kFilesAheadPerReader = 64;

// "Stopped after 1,234 of 8,000 files."
QString stoppedText(int done, int count)
{
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    return QStringLiteral("Stopped after %1 of %2 files.")
        .arg(english.toString(done), english.toString(count));
}

} // namespace

void ExtractionRun::PushButton3_Click()
{
    if (m_isExtracting) // step 100
        return;
    m_isExtracting = true; // step 102
    m_stopRequested = false;
    m_lastRunWarned = false;
    // Step 222 comes whatever happens, so a failure outside the steps cannot lock the button.
    struct Lowered
    {
        std::atomic<bool> &flag;
        ~Lowered() { flag = false; }
    } lowerAtEnd{m_isExtracting};
    StepRunner steps(m_services.dialogs, formLocation(QStringLiteral("PushButton3_Click")));
    // A fault that hits every file (letters typed into a count during the run) shows one box.
    steps.reportEachFailureOnce();
    bool numbers = false;
    steps.step(104,
               [&] { numbers = isNumeric(m_options.text1()) && isNumeric(m_options.text2()); });
    bool empty = false;
    if (numbers)
        steps.step(106, [&] { empty = m_files.pathCount() == 0; });
    if (!numbers)
        steps.step(
            220, [&] { m_services.message(QStringLiteral("You must use numbers for A and B.")); });
    else if (empty)
        steps.step(218, [&] { m_services.message(QStringLiteral("No files added.")); });
    else
        extractAll(steps);
}

void ExtractionRun::extractAll(StepRunner &steps)
{
    ResultsListReceiver listReceiver(m_results);
    RunState run;
    run.receiver = m_receiver ? m_receiver : &listReceiver;
    run.receiver->runStarted();
    if (m_outcomes)
        m_outcomes->runStarted();
    int count = 0;
    steps.step(108, [&] { count = m_files.pathCount(); }); // taken once
    run.count = count;
    {
        ReadAhead ahead(m_opener, m_readAheadWorkers,
                        kFilesAheadPerReader * (m_readAheadWorkers + 1));
        ahead.setInterrupt({&m_stopRequested, [this] { m_services.pump.yieldWhileWaiting(); }});
        run.ahead = &ahead;
        for (int i = 1; i <= count; ++i) {
            if (!extractItem(steps, i, count, run)) {
                run.stoppedAfter = i - 1;
                break;
            }
            if (m_stopRequested && i < count) {
                run.stoppedAfter = i;
                break;
            }
        }
        run.ahead = nullptr;
    } // the workers end here, before the closing boxes
    finishRun(steps, run);
}

bool ExtractionRun::extractItem(StepRunner &steps, int i, int count, RunState &run)
{
    QString path;
    // An entry that vanished while the run yielded has no file to read: go on with the next.
    if (!steps.step(110, [&] { path = m_files.pathAt(i); }))
        return true;
    OutcomeNote outcome(m_outcomes, steps, i, path);
    TableRowNote row(perFile() ? m_tableRows : nullptr, steps, path);
    const QString name = shownPath(FileNameFromPath(path)); // for the progress bar and messages
    steps.step(112, [&] { m_services.progress.setValue(double(i) * 100.0 / double(count)); });
    steps.step(114, [&] { m_services.progress.setText(QStringLiteral("Processing: ") + name); });
    steps.step(116, [&] { m_services.pump.yield(); });
    steps.step(118, [&] { m_services.pointer.set(PointerBusy); });
    FileQuery query;
    // A count whose conversion failed counts as 0 for this file.
    steps.step(120, [&] { query.above = toInt32(m_options.text1()); });
    steps.step(122, [&] { query.below = toInt32(m_options.text2()); });

    int readStep = 0;
    if (m_options.option1()) { // step 124
        query.byText = true;
        query.find = m_options.text10();
        if (row.active() ? !askTable(query, row) : query.find.isEmpty()) // step 128: no hit
            return true;
        readStep = 130;
    } else if (m_options.option2()) { // step 146
        query.byText = false;
        steps.step(148, [&] { query.line = toInt32(m_options.text3()); });
        if (row.active())
            askTable(query, row);
        if (query.line <= 0) // step 150
            return true;
        readStep = 152;
    } else {
        return true;
    }
    query.include = m_options.check1() == 1;

    planAhead(*run.ahead, i, count, query);
    std::optional<FileExtraction> found;
    bool stopped = false;
    steps.step(readStep, [&] {
        try {
            found = run.ahead->take(i, path, query);
        } catch (const ReadingStopped &) {
            stopped = true;
        }
    });
    if (stopped) {
        outcome.notSearched();
        row.notDone();
        return false;
    }
    if (!found || found->hit <= 0) // step 150
        return true;
    FileExtraction &x = *found;
    outcome.found(x);
    if (row.active()) {
        run.tableHit = true;
        row.found(std::move(x.groups));
        return true;
    }
    if (x.startPastEnd) {
        run.warningShown = true; // step 172
        steps.step(174, [&] { warn(run, name + startPastEndText(x)); });
    } else if (x.aboveTooMany) {
        run.warningShown = true; // step 176
        steps.step(178, [&] { warn(run, name + aboveTooManyText(x)); });
    }
    if (x.belowPastEnd) {
        run.warningShown = true; // step 188
        steps.step(190, [&] { warn(run, name + belowPastEndText(x)); });
    }
    run.rowCount += qint64(x.lines.size());
    run.receiver->fileExtracted(path, query, x);
    return true;
}

bool ExtractionRun::askTable(FileQuery &query, TableRowNote &row) const
{
    query.perFile = true;
    query.lineStart = query.byText && m_table->lineStart;
    TableOptions asked = askedOf(*m_table, query.byText ? &query.find : nullptr, query.above,
                                 query.below, m_options.check1() == 1);
    query.finds = asked.finds;
    row.asked(std::move(asked));
    return !query.byText || !query.finds.empty();
}

// A range warning. Escape on its box is the way out of a run that warns for file after file:
// the run stops after the file in hand, as Escape on the window stops it, and shows no more
// warnings; OK goes on.
void ExtractionRun::warn(RunState &run, const QString &text)
{
    if (run.warningEscaped)
        return;
    if (m_services.message(text) == Answer::Escape) {
        run.warningEscaped = true;
        requestStop();
    }
}

void ExtractionRun::planAhead(ReadAhead &ahead, int i, int count, const FileQuery &query) const
{
    // The files after this one, as the list and the options read now. Quietly: what cannot
    // be read here is the loop's to report when it gets there.
    if (!ahead.wantsPlanning(i))
        return;
    const int last = std::min({count, i + ahead.window(), m_files.pathCount()});
    std::vector<QString> paths;
    try {
        for (int j = i + 1; j <= last; ++j)
            paths.push_back(m_files.pathAt(j));
    } catch (const StepFailure &) {
    }
    if (!paths.empty())
        ahead.plan(i + 1, paths, query);
}

void ExtractionRun::finishRun(StepRunner &steps, RunState &run)
{
    const bool stopped = run.stoppedAfter >= 0;
    m_lastRunWarned = run.warningShown;
    if (m_tableRows) // every file's row is there already: the table shows them now
        m_tableRows->runEnded();
    if (run.rowCount == 0) { // step 196
        run.receiver->runEnded(false);
        if (!stopped && !run.tableHit) // a stopped run says where it stopped and nothing else
            steps.step(208, [&] { m_services.message(QStringLiteral("Nothing was extracted.")); });
    } else if (!run.warningShown) {
        // Steps 200 to 206: every result line is a row, and the run's block ends in an empty row.
        steps.step(200, [&] { run.receiver->runEnded(true); });
    } else {
        run.receiver->runEnded(false);
    }
    steps.step(210, [&] { m_services.pointer.set(PointerDefault); });
    steps.step(212, [&] { m_services.progress.setValue(0); });
    steps.step(214, [&] { m_services.progress.setText(kIdleProgressCaption); });
    steps.step(216, [&] {
        m_services.message(stopped ? stoppedText(run.stoppedAfter, run.count)
                                   : QStringLiteral("Done."));
    });
}

} // namespace corvane
