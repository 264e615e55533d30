/*
 * Forwards clearing and setting text to the application's clipboard; each call returns false only
 * when QGuiApplication gives no clipboard object.
 */
#include "platform/qt/qtclipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace corvane {

bool QtClipboard::clear()
{
    QClipboard *board = QGuiApplication::clipboard();
    if (!board)
        return false;
    board->clear();
    return true;
}

bool QtClipboard::setText(const QString &text)
{
    QClipboard *board = QGuiApplication::clipboard();
    if (!board)
        return false;
    board->setText(text);
    return true;
}

} // namespace corvane
