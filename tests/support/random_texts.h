#pragma once
// Small random texts for the extraction tests that hold the streaming reading against the
// whole-text answers: lines made of awkward pieces (case folds, long s, Kelvin sign, lone CR,
// NUL, characters outside the BMP), search texts among them, and every encoding the reading
// knows, sometimes spoiled.
#include <QByteArray>
#include <QRandomGenerator>
#include <QString>

namespace corvane::test {

// Up to six lines, ending in CR LF or LF, the last sometimes without a break.
QString randomText(QRandomGenerator &rng);
QString randomNeedle(QRandomGenerator &rng);
// how: 0 UTF-8 without a mark (sometimes not UTF-8), 1 UTF-8 with a mark (sometimes
// malformed), 2 Windows-1252, 3 and 4 UTF-16 LE and BE (sometimes odd), 5 UTF-32 LE.
QByteArray encodeRandomly(const QString &text, int how, QRandomGenerator &rng);

} // namespace corvane::test
