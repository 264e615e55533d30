#pragma once
// The stored state of the results list's optional columns: a key of its own for each, in the
// group of the other options, written only when the user turns a column on or off. A missing
// key, or a text that is not a truth value, means off; reading never writes anything back.
#include "engine/resultcolumns.h"
#include "platform/settings.h"

namespace corvane {

inline const QString kFileNamesKey = QStringLiteral("ShowFileNames");
inline const QString kLineNumbersKey = QStringLiteral("ShowLineNumbers");

// A stored on/off option: a missing key, a text that is not a truth value or a store that cannot
// be read all mean off.
bool readSwitch(SettingsStore &settings, const QString &key);
ResultColumns readResultColumns(SettingsStore &settings);
void storeColumn(SettingsStore &settings, const QString &key, bool on);

} // namespace corvane
