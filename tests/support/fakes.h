#pragma once
// Test doubles for the seams: scripted dialogs that record every box, a memory settings
// store, a recording clipboard and desktop.
#include "platform/clipboard.h"
#include "platform/desktop.h"
#include "platform/dialogs.h"
#include "platform/eventpump.h"
#include "platform/pointer.h"
#include "platform/progress.h"
#include "platform/services.h"
#include "platform/settings.h"

#include <QMap>
#include <QQueue>
#include <QStringList>
#include <functional>

namespace corvane::test {

struct ShownBox
{
    QString kind; // "message", "input", "open", "save", "folder"
    QString text; // message or prompt text
    QString title;
    Buttons buttons = Buttons::Ok;
    Icon icon = Icon::None;
    QString extra; // filter, proposed answer or start folder
};

// Answers come from queues; an empty queue answers OK / No / cancel (empty text).
class ScriptedDialogs : public Dialogs
{
public:
    QList<ShownBox> shown;
    QQueue<Answer> answers;   // of the questions
    QQueue<Answer> okAnswers; // of the OK boxes: Ok or Escape (Ok when none is left)
    QQueue<QString> texts;    // answers of input boxes, file dialogs and the folder browser
    std::function<void(const ShownBox &)> onShow;

    Answer messageBox(const QString &text, const QString &title, Buttons buttons,
                      Icon icon) override;
    QString inputBox(const QString &prompt, const QString &title, const QString &proposed) override;
    QString openFiles(const QString &title, const QString &filter) override;
    QString saveFile(const QString &title, const QString &filter) override;
    QString browseForFolder(const QString &title, const QString &startFolder) override;
    // The table layout dialog's answers; an empty queue cancels. Recorded as "layout", with
    // "greyed" in extra when the value box was greyed out.
    QQueue<TableLayoutChoice> layouts;
    std::optional<TableLayoutChoice> tableLayout(const TableLayoutChoice &current,
                                                 bool byLineNumber) override;

    // The texts of the message boxes, in order.
    QStringList messages() const;

private:
    QString nextText();
    void record(const ShownBox &box);
};

class MemorySettings : public SettingsStore
{
public:
    QMap<QString, QString> values;
    QStringList writes; // "key=value", in order
    QString read(const QString &key, const QString &defaultValue) override
    {
        return values.contains(key) ? values.value(key) : defaultValue;
    }
    void write(const QString &key, const QString &value) override
    {
        values[key] = value;
        writes << key + QLatin1Char('=') + value;
    }
};

class RecordingClipboard : public Clipboard
{
public:
    QString text;
    int failuresLeft = 0; // attempts that fail before one succeeds
    int attempts = 0;
    bool clear() override
    {
        ++attempts;
        if (failuresLeft > 0) {
            --failuresLeft;
            return false;
        }
        text.clear();
        return true;
    }
    bool setText(const QString &t) override
    {
        ++attempts;
        if (failuresLeft > 0) {
            --failuresLeft;
            return false;
        }
        text = t;
        return true;
    }
};

class RecordingDesktop : public Desktop
{
public:
    QStringList opened;
    bool spreadsheet = true;
    bool openResult = true;
    bool openPath(const QString &path) override
    {
        opened << path;
        return openResult;
    }
    bool hasSpreadsheetProgram() override { return spreadsheet; }
};

// All the seams in one bundle, headless.
struct FakeServices
{
    ScriptedDialogs dialogs;
    CountingEventPump pump;
    PlainWindowPointer pointer;
    PlainProgressBar progress;
    RecordingClipboard clipboard;
    RecordingDesktop desktop;
    MemorySettings settings;
    Services services{dialogs, pump, pointer, progress, clipboard, desktop, settings, QString()};
};

} // namespace corvane::test
