#include "output/spreadsheet.h"

#include "output/savefile.h"
#include "output/workbook.h"
#include "platform/paths.h"
#include "platform/steps.h"

#include <QDir>
#include <QFile>
#include <QTemporaryFile>
#include <optional>

namespace corvane {

bool SaveResultsAsExcelFileIsExcelInstalled(Services &services)
{
    if (services.desktop.hasSpreadsheetProgram())
        return true;
    services.message(kNoSpreadsheetForSoftware);
    return false;
}

QString saveNewWorkbook(QByteArrayView bytes, QString *failure)
{
    const QString folder = temporaryFolder(failure);
    if (folder.isEmpty())
        return QString();
    // Creating the file claims the unique name; the save below then replaces only our own file.
    QTemporaryFile claim(folder + QStringLiteral("/Corvane results XXXXXX.xlsx"));
    claim.setAutoRemove(false);
    if (!claim.open()) {
        *failure = QStringLiteral("Cannot create a new workbook file in \"%1\": %2")
                       .arg(QDir::toNativeSeparators(folder), claim.errorString());
        return QString();
    }
    const QString path = claim.fileName();
    claim.close();
    *failure = saveWholeFile(path, bytes);
    if (!failure->isEmpty()) {
        QFile::remove(path);
        return QString();
    }
    return path;
}

namespace {

// The list's workbook, or nothing after the problem was shown (step 114 for a failed build).
std::optional<QByteArray> buildListWorkbook(const ListSource &list, Services &services,
                                            StepRunner &steps, const QString &folder = QString())
{
    const WorkbookPlan plan = planWorkbook(list);
    if (!plan.problem.isEmpty()) {
        services.message(plan.problem);
        return std::nullopt;
    }
    WorkbookBytes built;
    if (!steps.step(114, [&] {
            built = buildWorkbook(list, plan, services.pump, folder);
            if (!built.failure.isEmpty())
                throw StepFailure(built.failure);
        }))
        return std::nullopt;
    return std::move(built.bytes);
}

} // namespace

void showListAsWorkbook(const ListSource &list, Services &services, StepRunner &steps)
{
    const std::optional<QByteArray> bytes = buildListWorkbook(list, services, steps);
    if (!bytes)
        return;
    steps.step(168, [&] {
        QString failure;
        const QString path = saveNewWorkbook(*bytes, &failure);
        if (path.isEmpty())
            throw StepFailure(failure);
        if (!services.desktop.openPath(path))
            throw StepFailure(QStringLiteral("The workbook was saved as \"%1\", but no program "
                                             "could open it.")
                                  .arg(QDir::toNativeSeparators(shownPath(path))));
    });
}

bool saveListAsWorkbook(const ListSource &list, const QString &path, Services &services,
                        StepRunner &steps)
{
    // Built beside the file it becomes, whose folder must take it anyway: a missing or full
    // temporary folder then plays no part. The folder as QFileInfo::absolutePath gives it, but
    // from the text alone: QFileInfo would pass a name that is not UTF-8 through Qt's encoding.
    const QString absolute = QDir::isAbsolutePath(path) ? path : QDir::currentPath() + kSep + path;
    const QString folder = QDir::cleanPath(absolute + QStringLiteral("/.."));
    const std::optional<QByteArray> bytes = buildListWorkbook(list, services, steps, folder);
    return bytes && steps.step(168, [&] {
        const QString failure = saveWholeFile(path, *bytes);
        if (!failure.isEmpty())
            throw StepFailure(failure);
    });
}

} // namespace corvane
