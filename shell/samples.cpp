/*
 * Stores and reloads the list of sample files kept in the Samples folder beside the program.
 * RecordSampleList joins the full paths of the folder's files, scrambles them with kSampleKey and
 * writes them to the Snapshot setting. LoadSampleFiles reads the setting back, unscrambles and
 * splits it, and appends each path that exists and is not listed yet. PushButton8_Click runs that
 * load and then fills three option fields, each as its own numbered step.
 */
#include "shell/samples.h"

#include "filelist/folderscan.h"
#include "platform/paths.h"
#include "platform/steps.h"
#include "shell/appshell.h"

namespace corvane {

namespace {

const QString kQuestion = QStringLiteral(
    "Would you like this software to open the folder where these sample files are stored (so "
    "that you can view them before working with them)?");

QString sampleFolder(const Services &services)
{
    return services.programDir + "/Samples";
}

} // namespace

QString JoinSampleList(const QStringList &paths)
{
    QStringList written;
    for (const QString &path : paths)
        written << QString(path).replace(QStringLiteral("|"), QStringLiteral("||"));
    return written.join(u'|');
}

QStringList SplitSampleList(const QString &text)
{
    QStringList paths;
    QString path;
    for (qsizetype i = 0; i < text.size();) {
        if (text[i] != u'|') {
            path += text[i++];
            continue;
        }
        // A whole run of bars is counted at once. Three bars add one bar to the path (3 / 2), and
        // because the count is odd they also end it. So "/a|||/b" splits into "/a|" and "/b".
        qsizetype bars = 0;
        while (i < text.size() && text[i] == u'|')
            ++bars, ++i;
        path += QString(bars / 2, u'|'); // a path never starts with a bar: its own come first
        if (bars % 2) {
            paths << path;
            path.clear();
        }
    }
    // The last path is always appended, even when it is empty, so an empty text gives a list
    // holding one empty string.
    paths << path;
    return paths;
}

void RecordSampleList(Services &services)
{
    const QString folder = sampleFolder(services);
    QStringList paths;
    for (const QString &name : ListFilesInFolder(folder, QStringLiteral("*.*")))
        paths << folder + kSep + name;
    services.settings.write(QStringLiteral("Snapshot"),
                            ScrambleText(JoinSampleList(paths), kSampleKey, services.pump));
}

void LoadSampleFiles(Services &services, TextListModel &list)
{
    const QString stored = services.settings.read(QStringLiteral("Snapshot"), QString());
    const QString text = UnscrambleText(stored, kSampleKey, services.pump);
    // An empty or missing setting adds nothing, but the question is still asked.
    if (!text.isEmpty()) {
        for (const QString &path : SplitSampleList(text)) {
            if (FileExistsByDate(path) && !ListViewContains(list, path))
                list.append(path);
        }
    }
    if (services.message(kQuestion, Buttons::YesNo) == Answer::Yes)
        services.desktop.openPath(sampleFolder(services) + kSep); // its outcome is not checked
}

void PushButton8_Click(Services &services, FileListModel &files, OptionControls &options)
{
    StepRunner steps(services.dialogs, formLocation(QStringLiteral("PushButton8_Click")));
    steps.step(100, [&] { LoadSampleFiles(services, files); });
    steps.step(102, [&] { options.setText1(QStringLiteral("2")); });
    steps.step(104, [&] { options.setText2(QStringLiteral("1")); });
    steps.step(106, [&] { options.setText10(QStringLiteral("three")); });
}

} // namespace corvane
