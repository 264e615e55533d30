#pragma once
// Seams for running the program's own commands headless in the benchmark: every box is
// printed as one `message: TEXT` line on stderr (line breaks inside written as \n) and
// answered OK, or No for a question; the prompt and the folder browser answer as told.
#include "platform/dialogs.h"
#include "platform/headless.h"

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
    QString saveAnswer;   // what the save dialog answers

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
    QString saveFile(const QString &, const QString &) override { return saveAnswer; }
    QString browseForFolder(const QString &, const QString &) override { return folderAnswer; }
};

} // namespace corvane::bench
