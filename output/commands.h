#pragma once
// The three output commands of the results list.
#include "engine/resultsmodel.h"
#include "output/listsource.h"
#include "platform/services.h"

namespace corvane {

void PushButton2_Click(Services &services, const ResultsModel &results);  // Save as text file
void PushButton18_Click(Services &services, const ResultsModel &results); // Copy to clipboard
void PushButton12_Click(Services &services, const ResultsModel &results); // Save as spreadsheet

// The same commands over any list the results list shows. The table layout's clipboard text
// keeps every cell whole for a spreadsheet (tableClipboardText).
enum class ClipboardForm { Aligned, Table };
void PushButton2_Click(Services &services, const ListSource &list);
void PushButton18_Click(Services &services, const ListSource &list, ClipboardForm form);
void PushButton12_Click(Services &services, const ListSource &list);

} // namespace corvane
