#include "batch/messagelines.h"

#include "platform/steps.h"
#include "platform/terminal.h"

namespace corvane {

namespace {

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
            while (i + 1 < text.size() && isLineBreak(text.at(i + 1)))
                ++i;
            line += QStringLiteral(" - ");
        } else if ((c.unicode() < 0x20 && c != u'\t') ||
                   (c.unicode() >= 0x7F && c.unicode() < 0xA0)) {
            line += QStringLiteral("\\x") +
                    QString::number(c.unicode(), 16).rightJustified(2, u'0').toUpper();
        } else {
            line += c;
        }
    }
    return line;
}

QString messageLine(const QString &text)
{
    return QStringLiteral("corvane: ") + printableText(text);
}

void printMessageLine(const QString &text)
{
    QString failure;
    // A message that cannot reach standard error has nowhere else to go.
    writeAll(kStdErr, (messageLine(text) + u'\n').toUtf8(), &failure);
}

Answer MessageLineDialogs::messageBox(const QString &text, const QString &title, Buttons buttons,
                                      Icon)
{
    if (title == kErrorReportTitle)
        ++errorReports;
    if (beforeLine)
        beforeLine();
    printMessageLine(text);
    return buttons == Buttons::Ok ? Answer::Ok : Answer::No;
}

} // namespace corvane
