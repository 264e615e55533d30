#pragma once
// The sample files shipped beside the program: the list recorded at first start (scrambled in
// the Snapshot setting) and the command that loads them.
#include "engine/options.h"
#include "filelist/filelistmodel.h"
#include "platform/services.h"
#include "shell/scramble.h"

namespace corvane {

inline const QString kSampleKey = QStringLiteral("tidewalk");

// The sample folder's files, their full paths joined by '|', scrambled and stored as Snapshot.
void RecordSampleList(Services &services);
// The stored list's text: the paths joined by '|', a '|' inside a path written twice. Every
// path is absolute (it starts with '/'), so in a run of bars the path's own doubled bars come
// first and an odd last bar ends the path; a list stored before bars were doubled never holds
// two in a row and reads as it always did.
QString JoinSampleList(const QStringList &paths);
QStringList SplitSampleList(const QString &text);
// Adds the recorded samples that exist and are not listed yet, then offers to open the folder.
void LoadSampleFiles(Services &services, TextListModel &list);
void PushButton8_Click(Services &services, FileListModel &files, OptionControls &options);

} // namespace corvane
