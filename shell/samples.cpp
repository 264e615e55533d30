#include "shell/samples.h"

namespace corvane {

// Placeholders until the sample files land.
void RecordSampleList(Services &) {}
void PushButton8_Click(Services &, FileListModel &, OptionControls &options)
{
    options.setText1(QStringLiteral("2"));
    options.setText2(QStringLiteral("1"));
    options.setText10(QStringLiteral("three"));
}

} // namespace corvane
