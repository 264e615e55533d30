#include "shell/columnsettings.h"

#include "platform/numeric.h"

#include <exception>

namespace corvane {

bool readSwitch(SettingsStore &settings, const QString &key)
{
    try {
        return toBoolean(settings.read(key, QStringLiteral("False")));
    } catch (const std::exception &) {
        return false; // an odd text, or a store that cannot be read: off
    }
}

ResultColumns readResultColumns(SettingsStore &settings)
{
    return {readSwitch(settings, kFileNamesKey), readSwitch(settings, kLineNumbersKey)};
}

void storeColumn(SettingsStore &settings, const QString &key, bool on)
{
    settings.write(key, booleanText(on));
}

} // namespace corvane
