#pragma once
// The sample files shipped beside the program.
#include "engine/options.h"
#include "filelist/filelistmodel.h"
#include "platform/services.h"

namespace corvane {

void RecordSampleList(Services &services);
void PushButton8_Click(Services &services, FileListModel &files, OptionControls &options);

} // namespace corvane
