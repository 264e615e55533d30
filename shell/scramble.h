#pragma once
// The scramble of the stored sample list: each character's Windows-1252 code is shifted by the
// code of the key character at its position, wrapping within 1 to 255.
#include "platform/eventpump.h"

#include <QString>

namespace corvane {

// Adds the key's Windows-1252 codes to the text's, wrapping above 255. NUL and every character
// that Windows-1252 cannot carry are kept as they are (the scrambled text never holds such a
// character, so it stays unambiguous); the key still advances over them. Yields once per
// character.
QString ScrambleText(const QString &text, const QString &key, EventPump &pump);
// The reverse walk: for every text and key, UnscrambleText(ScrambleText(t)) is t.
QString UnscrambleText(const QString &text, const QString &key, EventPump &pump);

} // namespace corvane
