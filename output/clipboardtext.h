#pragma once
// The clipboard text of a list: one line per checked row, cells separated by one TAB, every
// cell but the last padded to its column's width (headers do not count), no trailing blanks,
// CR LF after every line; no header line.
#include "output/listsource.h"
#include "platform/clipboard.h"
#include "platform/eventpump.h"

#include <QString>

namespace corvane {

// A locked clipboard is tried this often, at once and without yielding, before giving up.
inline constexpr int kClipboardAttempts = 1000;

QString ClipboardText(const ListSource &list, EventPump &pump);

// Each gives true when one of the attempts succeeded.
bool ClearClipboard(Clipboard &clipboard);
bool SetClipboardText(Clipboard &clipboard, const QString &text);

// Places the list's clipboard text on the clipboard. An empty list leaves the clipboard alone.
// False when the clipboard stayed locked through every attempt.
bool CopyListviewToClipboard(const ListSource &list, EventPump &pump, Clipboard &clipboard);

} // namespace corvane
