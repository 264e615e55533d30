/*
 * Implements the scripted dialogs. Every call first records a ShownBox and fires onShow, then
 * takes its answer from the matching queue, or a fixed fallback when that queue is empty. Tests
 * queue answers in the order the code under test will ask for them, then read shown or messages()
 * afterwards.
 */
#include "support/fakes.h"

namespace corvane::test {

void ScriptedDialogs::record(const ShownBox &box)
{
    shown << box;
    // record runs before any answer is taken, so an onShow handler can still queue the answer for
    // the very box being shown.
    if (onShow)
        onShow(box);
}

QString ScriptedDialogs::nextText()
{
    return texts.isEmpty() ? QString() : texts.dequeue();
}

Answer ScriptedDialogs::messageBox(const QString &text, const QString &title, Buttons buttons,
                                   Icon icon)
{
    record({QStringLiteral("message"), text, title, buttons, icon, QString()});
    // Boxes with only OK draw from okAnswers, and every other button set draws from answers; empty
    // queues give Ok and No.
    if (buttons == Buttons::Ok)
        return okAnswers.isEmpty() ? Answer::Ok : okAnswers.dequeue();
    return answers.isEmpty() ? Answer::No : answers.dequeue();
}

QString ScriptedDialogs::inputBox(const QString &prompt, const QString &title,
                                  const QString &proposed)
{
    record({QStringLiteral("input"), prompt, title, Buttons::Ok, Icon::None, proposed});
    return nextText();
}

QString ScriptedDialogs::openFiles(const QString &title, const QString &filter)
{
    record({QStringLiteral("open"), QString(), title, Buttons::Ok, Icon::None, filter});
    return nextText();
}

QString ScriptedDialogs::saveFile(const QString &title, const QString &filter)
{
    record({QStringLiteral("save"), QString(), title, Buttons::Ok, Icon::None, filter});
    return nextText();
}

QString ScriptedDialogs::browseForFolder(const QString &title, const QString &startFolder)
{
    record({QStringLiteral("folder"), QString(), title, Buttons::Ok, Icon::None, startFolder});
    return nextText();
}

std::optional<TableLayoutChoice> ScriptedDialogs::tableLayout(const TableLayoutChoice &,
                                                              bool byLineNumber)
{
    // The current choice is not recorded; only whether the value box was greyed is.
    record({QStringLiteral("layout"), QString(), QString(), Buttons::Ok, Icon::None,
            byLineNumber ? QStringLiteral("greyed") : QString()});
    if (layouts.isEmpty())
        return std::nullopt;
    return layouts.dequeue();
}

QStringList ScriptedDialogs::messages() const
{
    QStringList out;
    for (const ShownBox &box : shown)
        if (box.kind == QLatin1String("message"))
            out << box.text;
    return out;
}

} // namespace corvane::test
