// libFuzzer target over the numeric test and the whole-number conversions: a text the test
// accepts converts or overflows, one it refuses is a type mismatch, the 16-bit and 32-bit
// conversions agree, and on ASCII texts all of them agree with a plain reference parser.
#include "bench/fuzz/fuzzcheck.h"
#include "platform/numeric.h"
#include "platform/steps.h"

#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>

using namespace corvane;
using fuzz::require;

namespace {

// The three ends of a conversion; convert tells Overflow from Mismatch only by the failure's
// description.
enum class Outcome { Value, Mismatch, Overflow };

// A non-Value outcome always carries value 0, so the defaulted == compares outcome and value
// together, e.g. any two overflows are equal.
struct Conversion
{
    Outcome outcome = Outcome::Value;
    std::int64_t value = 0;
    bool operator==(const Conversion &) const = default;
};

// Runs f and widens its result to 64 bits; a failure named "Overflow" becomes Overflow, and any
// other description must be "Type mismatch" or require aborts the run.
template <class Convert> Conversion convert(Convert &&f)
{
    try {
        return {Outcome::Value, std::int64_t(f())};
    } catch (const StepFailure &failure) {
        if (failure.description() == QLatin1String("Overflow"))
            return {Outcome::Overflow, 0};
        require(failure.description() == QLatin1String("Type mismatch"),
                "a conversion failed with an unexpected description");
        return {Outcome::Mismatch, 0};
    }
}

bool asciiBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool digit(char c)
{
    return c >= '0' && c <= '9';
}

// The documented form, checked on plain bytes, and its value through the C library.
std::optional<double> referenceNumber(std::string s)
{
    // Blanks are trimmed at both ends before the form is checked, so " 12\t" is judged as "12".
    while (!s.empty() && asciiBlank(s.back()))
        s.pop_back();
    size_t i = 0;
    while (i < s.size() && asciiBlank(s[i]))
        ++i;
    s.erase(0, i);
    i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        ++i;
    size_t digits = 0;
    for (; i < s.size() && digit(s[i]); ++i)
        ++digits;
    if (i < s.size() && s[i] == '.')
        for (++i; i < s.size() && digit(s[i]); ++i)
            ++digits;
    // Digits before and after the point count together, so ".5" and "5." pass while "." or "+"
    // alone is refused.
    if (digits == 0)
        return std::nullopt;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-'))
            ++i;
        size_t expDigits = 0;
        for (; i < s.size() && digit(s[i]); ++i)
            ++expDigits;
        // An exponent mark needs at least one digit after its optional sign: "1e" and "1e+" are
        // refused.
        if (expDigits == 0)
            return std::nullopt;
    }
    // Anything left after the number, such as "12abc", refuses the whole text.
    if (i != s.size())
        return std::nullopt;
    // The string has already been matched in full, so no end pointer is needed; the C locale set
    // in the entry point makes '.' the decimal point here.
    return std::strtod(s.c_str(), nullptr); // ±HUGE_VAL beyond range, 0 or tiny below it
}

// Rounds with nearbyint in the default to-nearest, ties-to-even mode (2.5 gives 2, 3.5 gives 4),
// then range-checks, so 32767.5 rounds to 32768 and overflows Int16, as does an infinite strtod
// result.
template <class Int> Conversion referenceWhole(const std::optional<double> &number)
{
    if (!number)
        return {Outcome::Mismatch, 0};
    const double rounded = std::nearbyint(*number);
    if (rounded < double(std::numeric_limits<Int>::min()) ||
        rounded > double(std::numeric_limits<Int>::max()))
        return {Outcome::Overflow, 0};
    return {Outcome::Value, std::int64_t(rounded)};
}

QString textOf(fuzz::Input &in)
{
    // The first byte picks how the remaining bytes become text.
    switch (in.byte() % 3) {
    case 0:
        return QString::fromLatin1(in.rest());
    case 1:
        return QString::fromUtf8(in.rest());
    default:
        return fuzz::utf16Of(in.rest());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // Static, so the locale is set once per process.
    static const bool cLocale = std::setlocale(LC_NUMERIC, "C") != nullptr;
    require(cLocale, "the C locale");
    fuzz::Input in(data, size);
    const QString text = textOf(in);

    const bool numeric = isNumeric(text);
    const Conversion whole32 = convert([&] { return toInt32(text); });
    const Conversion whole16 = convert([&] { return toInt16(text); });
    // The numeric test must accept exactly the texts a conversion does not call a type mismatch.
    require(numeric == (whole32.outcome != Outcome::Mismatch),
            "the test and the 32-bit conversion disagree");
    require(numeric == (whole16.outcome != Outcome::Mismatch),
            "the test and the 16-bit conversion disagree");
    if (whole32.outcome == Outcome::Value) {
        // A 32-bit value in the int16 range must convert identically in 16 bits; any other must
        // overflow there.
        const bool fits = whole32.value >= -32768 && whole32.value <= 32767;
        require(fits ? whole16 == whole32 : whole16.outcome == Outcome::Overflow,
                "the 16-bit conversion disagrees with the 32-bit one");
    }
    if (whole32.outcome == Outcome::Overflow)
        require(whole16.outcome == Outcome::Overflow, "16 bits hold what 32 bits do not");

    const Conversion truth = convert([&] { return toBoolean(text); });
    const QString word = text.trimmed();
    const bool isWord = word.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 ||
                        word.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0;
    // The truth conversion refuses exactly the texts that are neither numeric nor, once trimmed,
    // "True" or "False" in any case.
    require((truth.outcome == Outcome::Mismatch) == (!numeric && !isWord),
            "the truth value disagrees with the numeric test");
    if (whole32.outcome == Outcome::Value && whole32.value != 0)
        require(truth.value == 1, "a number other than zero reads as false");

    bool ascii = true;
    // NUL is kept out because toStdString().c_str() would end the reference's text at it.
    for (const QChar c : text)
        ascii = ascii && c.unicode() < 128 && c.unicode() != 0;
    if (ascii) {
        const std::optional<double> reference = referenceNumber(text.toStdString());
        require(numeric == reference.has_value(), "the test disagrees with the reference");
        require(whole32 == referenceWhole<std::int32_t>(reference),
                "the 32-bit conversion disagrees with the reference");
        require(whole16 == referenceWhole<std::int16_t>(reference),
                "the 16-bit conversion disagrees with the reference");
    }
    return 0;
}
