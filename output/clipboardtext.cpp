#include "output/clipboardtext.h"

#include "output/columns.h"

namespace corvane {

namespace {

template <class Attempt> bool retry(Attempt &&attempt)
{
    for (int i = 0; i < kClipboardAttempts; ++i) {
        if (attempt())
            return true;
    }
    return false;
}

// Drops the blanks at the end of the text; the line breaks before them stop it.
void trimTrailingBlanks(QString &text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1) == u' ')
        --end;
    text.truncate(end);
}

} // namespace

QString ClipboardText(const ListSource &list, EventPump &pump)
{
    const std::vector<int> widths = measureColumns(list, pump, HeaderWidths::Ignore);
    const int columns = int(widths.size());
    const int rows = list.rowCount();
    QString text;
    for (int i = 1; i <= rows; ++i) {
        pump.yield();
        if (!list.isChecked(i))
            continue;
        for (int c = 1; c <= columns; ++c) {
            pump.yield();
            appendPadded(text, list.cellText(i, c), widths[size_t(c - 1)]);
        }
        if (columns > 0)
            text.chop(1); // the TAB after the last cell
        trimTrailingBlanks(text);
        text += QStringLiteral("\r\n");
    }
    return text;
}

bool ClearClipboard(Clipboard &clipboard)
{
    return retry([&] { return clipboard.clear(); });
}

bool SetClipboardText(Clipboard &clipboard, const QString &text)
{
    return retry([&] { return clipboard.setText(text); });
}

bool CopyListviewToClipboard(const ListSource &list, EventPump &pump, Clipboard &clipboard)
{
    if (list.rowCount() == 0)
        return true;
    const QString text = ClipboardText(list, pump);
    ClearClipboard(clipboard);
    return SetClipboardText(clipboard, text);
}

} // namespace corvane
