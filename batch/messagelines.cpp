/*
 * Turns the window's message boxes into single lines on standard error, escaping control
 * characters and line breaks, with the path of the file in hand first. MessageLineDialogs answers
 * each box at once and counts error reports. It holds back the closing text outside any file until
 * sayDone prints it.
 */
#include "batch/messagelines.h"

#include "platform/paths.h"
#include "platform/steps.h"
#include "platform/terminal.h"

namespace corvane {

namespace {

const QString kDone = QStringLiteral("Done.");

bool isLineBreak(QChar c)
{
    return c == u'\r' || c == u'\n';
}

} // namespace

QString printableText(const QString &text)
{
    QString line;
    line.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (isLineBreak(c)) {
            // A CR LF pair, or any longer run of breaks, becomes one separator: "a\r\n\nb" gives
            // "a - b".
            while (i + 1 < text.size() && isLineBreak(text.at(i + 1)))
                ++i;
            line += QStringLiteral(" - ");
        } else if ((c.unicode() < 0x20 && c != u'\t') ||
                   (c.unicode() >= 0x7F && c.unicode() < 0xA0)) {
            // Two upper-case hex digits: ESC (0x1B) gives \x1B, and the C1 character 0x85 gives
            // \x85.
            line += QStringLiteral("\\x") +
                    QString::number(c.unicode(), 16).rightJustified(2, u'0').toUpper();
        } else {
            line += c;
        }
    }
    return line;
}

QString messageLine(const QString &text, const QString &path, bool errorReport)
{
    const QString start = QStringLiteral("corvane: ");
    if (path.isEmpty())
        return start + printableText(text);
    QString description = text;
    // The run's warnings start with the file's name as every message shows it.
    const QString name = shownPath(FileNameFromPath(path)) + u' ';
    if (!errorReport && description.startsWith(name))
        description.remove(0, name.size());
    return start + printableText(shownPath(path)) + QStringLiteral(": ") +
           printableText(description);
}

void printMessageLine(const QString &text)
{
    QString failure;
    // A message that cannot reach standard error has nowhere else to go.
    writeAll(kStdErr, (messageLine(text) + u'\n').toUtf8(), &failure);
}

void MessageLineDialogs::print(const QString &line)
{
    if (beforeLine)
        beforeLine();
    QString failure;
    writeAll(kStdErr, (line + u'\n').toUtf8(), &failure);
}

Answer MessageLineDialogs::messageBox(const QString &text, const QString &title, Buttons buttons,
                                      Icon)
{
    const bool errorReport = title == kErrorReportTitle;
    if (errorReport)
        ++errorReports;
    // Ok-only boxes answer Ok; every other set of buttons gets No, so a question is never taken as
    // yes.
    const Answer answer = buttons == Buttons::Ok ? Answer::Ok : Answer::No;
    const bool closing =
        text == kDone || (stopIsDone && text.startsWith(QLatin1String("Stopped after ")));
    // Only a closing box outside any file is held; m_doneHeld records it and nothing prints until
    // sayDone.
    if (filePath.isEmpty() && closing) {
        m_doneHeld = true;
        return answer;
    }
    // Quiet mode drops only this run-wide text; the same words inside a file still print.
    if (quiet && filePath.isEmpty() && text == QLatin1String("Nothing was extracted."))
        return answer;
    print(messageLine(text, filePath, errorReport));
    return answer;
}

void MessageLineDialogs::sayDone()
{
    // The hold is cleared first, so doneHeld is false afterwards even in quiet mode, where nothing
    // prints.
    m_doneHeld = false;
    if (!quiet)
        print(messageLine(kDone));
}

} // namespace corvane
