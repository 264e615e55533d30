#pragma once
// The sample files shipped beside the program: the list recorded at first start (scrambled in
// the Snapshot setting) and the command that loads them.
#include "engine/options.h"
#include "filelist/filelistmodel.h"
#include "platform/services.h"

namespace corvane {

inline const QString kSampleKey = QStringLiteral("tidewalk");

// The sample folder's files, their full paths joined by '|', scrambled and stored as Snapshot.
void RecordSampleList(Services &services);
// Adds the recorded samples that exist and are not listed yet, then offers to open the folder.
void LoadSampleFiles(Services &services, TextListModel &list);
void PushButton8_Click(Services &services, FileListModel &files, OptionControls &options);

// Adds the key's Windows-1252 codes to the text's, wrapping above 255. A character that
// Windows-1252 cannot carry is kept as it is (the scrambled text never holds such a character,
// so it stays unambiguous); the key still advances over it. Yields once per character.
QString ScrambleText(const QString &text, const QString &key, EventPump &pump);
// The reverse walk: for every character that Windows-1252 carries with a code from 1 to 255,
// and for every character it cannot carry, UnscrambleText(ScrambleText(t)) is t.
QString UnscrambleText(const QString &text, const QString &key, EventPump &pump);

} // namespace corvane
