#pragma once
// The lenient numeric test and the whole-number conversions used for typed counts.
#include <QString>
#include <cstdint>

namespace corvane {

// Optional blanks, optional sign, digits with an optional '.', optional exponent.
// The empty text fails.
bool isNumeric(const QString &text);

// Rounds half to even. Throw StepFailure("Type mismatch") for a text that is not a number
// and StepFailure("Overflow") outside the target range.
std::int32_t toInt32(const QString &text);
std::int16_t toInt16(const QString &text);

// True/False in any letter case, or a number (true when not zero). Throws "Type mismatch".
bool toBoolean(const QString &text);

// The text form of a truth value: "True" or "False".
QString booleanText(bool value);

} // namespace corvane
