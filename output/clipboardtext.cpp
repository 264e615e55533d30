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

// At least the length of the text: every line as long as its cells padded, the last one not,
// and its line break. Reserved first, so the text is never copied as it grows.
qsizetype longestText(const ListSource &list, const std::vector<int> &widths)
{
    const int columns = int(widths.size());
    qsizetype length = 0;
    for (int i = 1; i <= list.rowCount(); ++i) {
        for (int c = 1; c < columns; ++c)
            length += std::max<qsizetype>(widths[size_t(c - 1)], list.cellLength(i, c)) + 1;
        length += (columns > 0 ? list.cellLength(i, columns) : 0) + 2;
    }
    return length;
}

} // namespace

QString ClipboardText(const ListSource &list, EventPump &pump)
{
    const std::vector<int> widths = measureColumns(list, pump, HeaderWidths::Ignore);
    const int columns = int(widths.size());
    const int rows = list.rowCount();
    QString text;
    text.reserve(longestText(list, widths));
    for (int i = 1; i <= rows; ++i) {
        pump.yield();
        if (!list.isChecked(i))
            continue;
        for (int c = 1; c <= columns; ++c) {
            pump.yield();
            // The last cell's padding and TAB would only be trimmed away again.
            if (c < columns)
                appendPadded(text, list, i, c, widths[size_t(c - 1)]);
            else
                list.appendCell(text, i, c);
        }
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
