#pragma once
// Start-up helpers of the window that need no widget: the application title, the twips of the
// layout, and the pointer rules of mouse moves.
#include "platform/paths.h" // FileExistsByDate
#include "platform/pointer.h"

#include <QRect>
#include <QString>

namespace corvane {

// The product name cut before its last blank, repeated while longer than 40 characters.
// A name without a blank has nothing to cut and is the title as it stands.
QString SetApplicationTitle(const QString &productName);

// Twips to pixels at 96 dots per inch (15 twips a pixel); Qt scales them on high-dpi screens.
constexpr int twips(int value)
{
    return (value + 7) / 15;
}
constexpr QRect twips(int left, int top, int width, int height)
{
    return QRect(twips(left), twips(top), twips(width), twips(height));
}

// The mouse over a command button shows the hand, unless the window is busy.
inline void ButtonHover(WindowPointer &pointer)
{
    if (!pointer.isBusy())
        pointer.set(PointerHand);
}

// The mouse over the window, a frame or a list takes the hand back, unless the window is busy.
inline void BackgroundHover(WindowPointer &pointer)
{
    if (!pointer.isBusy())
        pointer.set(PointerDefault);
}

// The text of "Help".
QString helpText();

} // namespace corvane
