#pragma once
// Showing a list in the user's spreadsheet program: the check that one is there, and the
// workbook saved under a new name in the temporary folder and opened with that program.
#include "output/listsource.h"
#include "platform/services.h"
#include "platform/steps.h"

#include <QByteArrayView>
#include <QString>

namespace corvane {

inline const QString kNoSpreadsheetForSoftware =
    QStringLiteral("Excel is not installed on this computer. You need to have it installed to "
                   "use this software without error.");
inline const QString kNoSpreadsheetForFeature =
    QStringLiteral("Excel is not installed on this computer. You need to have it installed to "
                   "use this feature.");

// True when a spreadsheet program is there; otherwise shows the first of the two messages.
bool SaveResultsAsExcelFileIsExcelInstalled(Services &services);

// Saves the bytes under a new, unique name in the user's temporary folder; an existing file is
// never replaced. The path, or the empty text with the reason in *failure.
QString saveNewWorkbook(QByteArrayView bytes, QString *failure);

// Builds the list's workbook, saves it and opens it. Every problem is shown once: a list too
// large for a sheet as a message before anything is written, a failure to build, save or open
// through the error report of the given runner (step 114 building, 168 saving and opening).
void showListAsWorkbook(const ListSource &list, Services &services, StepRunner &steps);

// Builds the list's workbook (in a private folder beside the path, not in the temporary folder)
// and saves it at the path, replacing a file that is there, without opening it. Problems are shown
// as by showListAsWorkbook; true when the workbook was saved.
bool saveListAsWorkbook(const ListSource &list, const QString &path, Services &services,
                        StepRunner &steps);

} // namespace corvane
