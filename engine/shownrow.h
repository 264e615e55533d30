#pragma once
// How much of a row the lists show, to the eye and to a screen reader alike: a row of many
// megabytes is drawn and read as its start, so painting it or answering a screen reader's query
// costs what a short row costs. The model and every output keep the whole text.
#include <QString>

namespace corvane {

// Enough for any path and far more than a screen shows.
inline constexpr qsizetype kShownCharacters = 5000;

// The text a list shows for a row: the text itself, or its first kShownCharacters characters
// (never half a surrogate pair) followed by an ellipsis.
QString shownText(const QString &text);

} // namespace corvane
