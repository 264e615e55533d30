/*
 * Runs the three output commands of the results list. Each ResultsModel overload wraps the model
 * in a ResultsListSource and calls its ListSource overload. Every command runs its work through a
 * StepRunner named after its procedure, so a failing step is reported under that step's number.
 * The busy pointer is set around the work and put back after it.
 */
#include "output/commands.h"

#include "output/alignedtext.h"
#include "output/clipboardtext.h"
#include "output/listsource.h"
#include "output/spreadsheet.h"
#include "output/tablewriters.h"
#include "platform/paths.h"
#include "platform/steps.h"

namespace corvane {

namespace {

StepRunner formSteps(Services &services, const char *procedure)
{
    // The procedure name is ASCII, so Latin-1 conversion keeps it intact.
    return StepRunner(services.dialogs, formLocation(QString::fromLatin1(procedure)));
}

const QString kCopied =
    QStringLiteral("Results have been copied to the clipboard.\r\rClick a text area where you "
                   "normally type and press Ctrl+V to paste the clipboard.");
const QString kClipboardLocked =
    QStringLiteral("The results were not copied: another program kept the clipboard locked. "
                   "Please try again in a moment.");

} // namespace

void PushButton2_Click(Services &services, const ResultsModel &results)
{
    PushButton2_Click(services, ResultsListSource(results));
}

void PushButton2_Click(Services &services, const ListSource &list)
{
    StepRunner steps = formSteps(services, "PushButton2_Click");
    QString path;
    steps.step(114, [&] {
        path = services.dialogs.saveFile(QStringLiteral("Save"),
                                         QStringLiteral("Text Files (*.txt)|*.txt|All Files "
                                                        "(*.*)|*.*|"));
    });
    // The path stays empty when no file was chosen or the dialog step failed, and nothing is
    // written.
    if (path.isEmpty())
        return;
    // Anything at the path counts, a folder too: the writer then says why it cannot be replaced.
    if (FileExistsByDate(path) &&
        services.message(QStringLiteral("Are you sure you wish to overwrite ") + shownPath(path) +
                             QStringLiteral(" ?"),
                         Buttons::YesNo) != Answer::Yes)
        return;
    // The pointer is reset right after the step, whatever the step's outcome, so it never stays
    // busy.
    services.pointer.set(PointerBusy);
    bool written = false;
    steps.step(130, [&] {
        written = SaveListviewProperlySpaced(list, path, &services.progress, services.pump,
                                             services.dialogs);
    });
    services.pointer.set(PointerDefault);
    // The writer has already reported any failure itself, so only success gets a message here.
    if (written)
        services.message(QStringLiteral("Done."));
}

void PushButton18_Click(Services &services, const ResultsModel &results)
{
    PushButton18_Click(services, ResultsListSource(results), ClipboardForm::Aligned);
}

void PushButton18_Click(Services &services, const ListSource &list, ClipboardForm form)
{
    StepRunner steps = formSteps(services, "PushButton18_Click");
    // This caption stays shown through the whole copy and is replaced by the idle caption at the
    // end.
    services.progress.setText(QStringLiteral("Copying text to clipboard.. please wait.."));
    services.pointer.set(PointerBusy);
    bool placed = false;
    const bool built = steps.step(110, [&] {
        // The aligned form pads columns and trims blanks; the table form keeps every cell whole.
        if (form == ClipboardForm::Aligned)
            placed = CopyListviewToClipboard(list, services.pump, services.clipboard);
        else if (list.rowCount() == 0)
            placed = true; // as for the line rows: an empty list leaves the clipboard alone
        else {
            // The clear's result is ignored: only whether the text could be set decides the
            // message.
            ClearClipboard(services.clipboard);
            placed = SetClipboardText(services.clipboard, tableClipboardText(list));
        }
    });
    // A copy that failed was reported already, or is said now; never claimed as done.
    if (built)
        services.message(placed ? kCopied : kClipboardLocked);
    services.pointer.set(PointerDefault);
    services.progress.setText(kIdleProgressCaption);
}

void PushButton12_Click(Services &services, const ResultsModel &results)
{
    PushButton12_Click(services, ResultsListSource(results));
}

void PushButton12_Click(Services &services, const ListSource &list)
{
    StepRunner steps = formSteps(services, "PushButton12_Click");
    bool installed = false;
    // Installation is checked before the list is looked at, so a missing spreadsheet program is
    // reported even for an empty list.
    steps.step(100, [&] { installed = SaveResultsAsExcelFileIsExcelInstalled(services); });
    if (!installed) {
        services.message(kNoSpreadsheetForFeature);
        return;
    }
    // An empty list ends the command silently: no workbook is opened.
    if (list.rowCount() == 0)
        return;
    services.pointer.set(PointerBusy);
    // The runner is passed along, so failures inside the workbook are reported under this
    // procedure.
    showListAsWorkbook(list, services, steps);
    services.pointer.set(PointerDefault);
}

} // namespace corvane
