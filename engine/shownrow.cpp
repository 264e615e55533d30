/*
 * Cuts a long row to kShownCharacters, stepping the cut back one when it would split a surrogate
 * pair.
 */
#include "engine/shownrow.h"

namespace corvane {

QString shownText(const QString &text)
{
    if (text.size() <= kShownCharacters)
        return text;
    qsizetype cut = kShownCharacters;
    if (text.at(cut - 1).isHighSurrogate())
        --cut;
    return text.left(cut) + QChar(0x2026);
}

} // namespace corvane
