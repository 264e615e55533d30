#pragma once
// The three output commands of the results list.
#include "engine/resultsmodel.h"
#include "platform/services.h"

namespace corvane {

void PushButton2_Click(Services &services, const ResultsModel &results);  // Save as text file
void PushButton18_Click(Services &services, const ResultsModel &results); // Copy to clipboard
void PushButton12_Click(Services &services, const ResultsModel &results); // Save as spreadsheet

} // namespace corvane
