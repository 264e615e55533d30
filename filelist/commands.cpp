/*
 * Two commands add files to the list: one takes the files picked in an open dialog, and the other
 * asks for an extension and a folder, walks that folder's tree and adds every matching file. Each
 * command runs its steps through a StepRunner named after the command, so every step carries its
 * own number. The last extension and folder are kept in the settings store and offered again next
 * time. A stop request reaches the folder walk through ScanStop.
 */
#include "filelist/commands.h"

#include "filelist/folderscan.h"
#include "filelist/pathfix.h"
#include "platform/paths.h"
#include "platform/steps.h"

#include <QLocale>

namespace corvane {

namespace {

const QString kOpenTitle =
    QStringLiteral("Add File(s) - Use Ctrl & Shift to select multiple files");
const QString kOpenFilter =
    QStringLiteral("Text/HTML Files (*.txt;*.htm;*.html)|*.txt;*.htm;*.html|All Files (*.*)|*.*|");
const QString kTooManyFiles = QStringLiteral("You've selected too many files to add.\r\r"
                                             "Please try adding via the \"Add All\" button.");
const QString kExtensionPrompt =
    QStringLiteral("Enter file extension to load:\r\r"
                   "(* for all files, txt for all txt files, doc for all doc files, etc.)");
const QString kBrowseTitle = QStringLiteral("Please select folder:");

// "Stopped too late to leave anything out: all 40,000 files of 1,001 folders were added."
QString stoppedTooLateText(qsizetype files, qsizetype folders)
{
    // The counts are grouped the English way whatever the user's locale is, so 40000 shows as
    // 40,000.
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    return QStringLiteral("Stopped too late to leave anything out: all %1 files of %2 folders "
                          "were added.")
        .arg(english.toString(qlonglong(files)), english.toString(qlonglong(folders)));
}

} // namespace

void PushButton6_Click(Services &services, FileListModel &files)
{
    StepRunner steps(services.dialogs, formLocation(QStringLiteral("PushButton6_Click")));
    QString result;
    bool tooMany = false;
    steps.step(108, [&] {
        // A selection too large for the dialog's buffer throws FileDialogBufferTooSmall; the
        // exception is caught here, inside the step, and becomes the message below.
        try {
            result = services.dialogs.openFiles(kOpenTitle, kOpenFilter);
        } catch (const FileDialogBufferTooSmall &) {
            tooMany = true;
        }
    });
    if (tooMany) {
        services.message(kTooManyFiles);
        return;
    }
    if (result.isEmpty())
        return;
    QStringList parts;
    // The dialog gives NUL-separated parts: a single part is a full path, while several parts give
    // the folder first and the names after it.
    steps.step(112, [&] { parts = result.split(QChar(u'\0')); });
    if (parts.size() == 1) {
        // One file: exactly the dialog's path.
        steps.step(118, [&] { files.append(parts.first()); });
        return;
    }
    if (parts.size() < 2)
        return;
    std::vector<QString> paths;
    // Each name is joined to the folder part with a separator, so parts "C:\d", "a.txt", "b.txt"
    // give two paths under that folder, both passed through FixDoubleBackslashes.
    for (qsizetype i = 1; i < parts.size(); ++i)
        steps.step(130, [&] { paths.push_back(FixDoubleBackslashes(parts[0] + kSep + parts[i])); });
    // The paths are gathered first and appended as one batch.
    steps.step(132, [&] { files.append(std::move(paths)); });
}

QString BrowseForFolder(Services &services, const QString &title, const QString &startFolder)
{
    // Taken whole: a NUL inside names no folder, and cutting there would name another one.
    return services.dialogs.browseForFolder(title, startFolder);
}

void PushButton1_Click(Services &services, FileListModel &files, ScanStop *stop)
{
    StepRunner steps(services.dialogs, formLocation(QStringLiteral("PushButton1_Click")));
    SettingsStore &settings = services.settings;
    QString extension;
    steps.step(100, [&] {
        // The last extension is offered as the default, or "*" the first time; an empty answer
        // ends the command.
        extension = services.dialogs.inputBox(
            kExtensionPrompt, services.appTitle,
            settings.read(QStringLiteral("Extension"), QStringLiteral("*")));
        if (!extension.isEmpty())
            settings.write(QStringLiteral("Extension"), extension);
    });
    if (extension.isEmpty())
        return;
    steps.step(104, [&] { settings.write(QStringLiteral("Extension"), extension); });
    QString folder;
    steps.step(106, [&] {
        folder = BrowseForFolder(services, kBrowseTitle,
                                 settings.read(QStringLiteral("LastFolder"), QString()));
    });
    if (folder.isEmpty())
        return;
    steps.step(334, [&] { settings.write(QStringLiteral("LastFolder"), folder); });
    // The busy pointer stays set from the walk until the list has been appended.
    steps.step(110, [&] { services.pointer.set(PointerBusy); });
    FolderList folders{folder + kSep};
    // "*" gives "*.*", which Wildcard takes as every name, and "txt" gives "*.txt".
    FolderScan scan(services, QStringLiteral("*.") + extension, stop);
    bool stopped = false;
    {
        // The guard covers the walk only, and whether a stop was asked is read before the guard
        // ends; a null stop never counts as stopped.
        const ScanStop::Running scanning(stop);
        steps.step(114, [&] { scan.walk(folders); });
        stopped = stop && stop->requested();
    }
    // The folder count must be taken here, because listFiles moves the folder list away.
    const qsizetype folderCount = qsizetype(folders.size());
    std::vector<QString> paths;
    steps.step(116, [&] { scan.listFiles(std::move(folders), paths); });
    const qsizetype fileCount = qsizetype(paths.size());
    // The listing does not yield, so appending its paths as one batch looks the same.
    steps.step(128, [&] { files.append(std::move(paths)); });
    steps.step(132, [&] { services.pointer.set(PointerDefault); });
    // A stop that left nothing out would look ignored: say what was kept.
    if (stopped && !scan.leftOutFolders())
        steps.step(134, [&] { services.message(stoppedTooLateText(fileCount, folderCount)); });
}

} // namespace corvane
