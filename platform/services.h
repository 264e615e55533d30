#pragma once
// The seams one command needs, handed to every handler that lives outside the window.
#include "platform/clipboard.h"
#include "platform/desktop.h"
#include "platform/dialogs.h"
#include "platform/eventpump.h"
#include "platform/pointer.h"
#include "platform/progress.h"
#include "platform/settings.h"

#include <QString>

namespace corvane {

inline const QString kProductName = QStringLiteral("Corvane");

struct Services
{
    Dialogs &dialogs;
    EventPump &pump;
    WindowPointer &pointer;
    ProgressBar &progress;
    Clipboard &clipboard;
    Desktop &desktop;
    SettingsStore &settings;
    QString programDir;                    // the folder of the program (samples, skin, cursors)
    QString appTitle = kProductName;       // the title of boxes that name none of their own

    // A box with the application title, as every information message and question is shown.
    Answer message(const QString &text, Buttons buttons = Buttons::Ok)
    {
        return dialogs.messageBox(text, appTitle, buttons, Icon::None);
    }
};

} // namespace corvane
