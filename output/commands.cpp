#include "output/commands.h"

namespace corvane {

// Placeholders until the output commands land.
void PushButton2_Click(Services &, const ResultsModel &) {}
void PushButton18_Click(Services &, const ResultsModel &) {}
void PushButton12_Click(Services &, const ResultsModel &) {}

} // namespace corvane
