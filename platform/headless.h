#pragma once
// Seams for running commands without a window: no clipboard, no desktop to open things with,
// and settings that live only as long as the process, so a headless run never reads or
// changes what the window remembers.
#include "platform/clipboard.h"
#include "platform/desktop.h"
#include "platform/services.h"
#include "platform/settings.h"

#include <QMap>
#include <QString>

namespace corvane {

struct NullClipboard : Clipboard
{
    bool clear() override { return true; }
    bool setText(const QString &) override { return true; }
};

struct NullDesktop : Desktop
{
    bool openPath(const QString &) override { return false; }
    bool hasSpreadsheetProgram() override { return false; }
};

class MemorySettingsStore : public SettingsStore
{
public:
    QString read(const QString &key, const QString &defaultValue) override
    {
        return m_values.value(key, defaultValue);
    }
    void write(const QString &key, const QString &value) override { m_values[key] = value; }

private:
    QMap<QString, QString> m_values;
};

// The three seams above together, and the services made of them and the given dialogs, event
// pump, pointer and progress bar: what every run without a window assembles.
struct WindowlessSeams
{
    NullClipboard clipboard;
    NullDesktop desktop;
    MemorySettingsStore settings;

    Services services(Dialogs &dialogs, EventPump &pump, WindowPointer &pointer,
                      ProgressBar &progress, const QString &programDir)
    {
        return Services{dialogs, pump, pointer, progress, clipboard, desktop, settings, programDir};
    }
};

} // namespace corvane
