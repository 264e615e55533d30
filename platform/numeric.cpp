#include "platform/numeric.h"

#include "platform/steps.h"

#include <cmath>
#include <limits>

namespace corvane {

namespace {

// Parses the numeric form; returns false when the text is not one.
bool parseNumber(const QString &text, double &out)
{
    const QString t = text.trimmed();
    int i = 0;
    const int n = t.size();
    if (i < n && (t[i] == u'+' || t[i] == u'-'))
        ++i;
    int digits = 0;
    while (i < n && t[i].isDigit() && t[i].unicode() < 128) {
        ++i;
        ++digits;
    }
    if (i < n && t[i] == u'.') {
        ++i;
        while (i < n && t[i].unicode() < 128 && t[i].isDigit()) {
            ++i;
            ++digits;
        }
    }
    if (digits == 0)
        return false;
    if (i < n && (t[i] == u'e' || t[i] == u'E')) {
        ++i;
        if (i < n && (t[i] == u'+' || t[i] == u'-'))
            ++i;
        int expDigits = 0;
        while (i < n && t[i].unicode() < 128 && t[i].isDigit()) {
            ++i;
            ++expDigits;
        }
        if (expDigits == 0)
            return false;
    }
    if (i != n)
        return false;
    bool ok = false;
    out = t.toDouble(&ok);
    // An exponent beyond double's range is still a number: Qt calls it a failure and gives
    // infinity when the value is too large, 0 when it is too small (1e-400 is 0, not huge).
    if (!ok && out != 0)
        out = t.startsWith(u'-') ? -HUGE_VAL : HUGE_VAL;
    return true;
}

template <class Int> Int toWhole(const QString &text)
{
    double value = 0;
    if (!parseNumber(text, value))
        throw StepFailure(QStringLiteral("Type mismatch"));
    const double rounded = std::nearbyint(value); // the default rounding mode is half to even
    if (!(rounded >= double(std::numeric_limits<Int>::min()) &&
          rounded <= double(std::numeric_limits<Int>::max())))
        throw StepFailure(QStringLiteral("Overflow"));
    return static_cast<Int>(rounded);
}

} // namespace

bool isNumeric(const QString &text)
{
    double ignored = 0;
    return parseNumber(text, ignored);
}

std::int32_t toInt32(const QString &text) { return toWhole<std::int32_t>(text); }
std::int16_t toInt16(const QString &text) { return toWhole<std::int16_t>(text); }

bool toBoolean(const QString &text)
{
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    double value = 0;
    if (!parseNumber(t, value))
        throw StepFailure(QStringLiteral("Type mismatch"));
    return value != 0;
}

QString booleanText(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

} // namespace corvane
