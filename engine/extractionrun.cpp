#include "engine/extractionrun.h"

namespace corvane {

// Placeholder until the run lands.
void ExtractionRun::PushButton3_Click()
{
    if (m_files.pathCount() == 0)
        m_services.message(QStringLiteral("No files added."));
}

} // namespace corvane
