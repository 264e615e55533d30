#pragma once
// Seams for running the program's own commands headless in the benchmark: every box is
// printed as one `message: TEXT` line on stderr (line breaks inside written as \n) and
// answered OK, or No for a question; the prompt and the folder browser answer as told.
#include "platform/clipboard.h"
#include "platform/desktop.h"
#include "platform/dialogs.h"
#include "platform/settings.h"

#include <QMap>
#include <QString>
#include <cstdio>

namespace corvane::bench {

class HeadlessDialogs : public Dialogs
{
public:
    bool print = true;
    int shown = 0;
    QString inputAnswer;  // what the input box answers
    QString folderAnswer; // what the folder browser answers

    Answer messageBox(const QString &text, const QString &, Buttons buttons, Icon) override
    {
        ++shown;
        if (print) {
            QString line = text;
            line.replace(QLatin1String("\r\n"), QLatin1String("\\n"));
            line.replace(u'\r', QLatin1String("\\n"));
            line.replace(u'\n', QLatin1String("\\n"));
            std::fprintf(stderr, "message: %s\n", line.toUtf8().constData());
        }
        return buttons == Buttons::Ok ? Answer::Ok : Answer::No;
    }
    QString inputBox(const QString &, const QString &, const QString &) override
    {
        return inputAnswer;
    }
    QString openFiles(const QString &, const QString &) override { return {}; }
    QString saveFile(const QString &, const QString &) override { return {}; }
    QString browseForFolder(const QString &, const QString &) override { return folderAnswer; }
};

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

} // namespace corvane::bench
