#include "shell/scramble.h"

#include <array>

namespace corvane {

namespace {

// Windows-1252 codes 0x80 to 0x9F; the five codes it leaves undefined map to the same C1 code
// point, as Windows converts them.
constexpr std::array<char16_t, 32> kHighCodes = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The Windows-1252 code of a character, or -1 when the code page cannot carry it.
int codeOf(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return u;
    for (size_t i = 0; i < kHighCodes.size(); ++i)
        if (kHighCodes[i] == u)
            return int(0x80 + i);
    return -1;
}

QChar charOf(int code)
{
    return code >= 0x80 && code < 0xA0 ? QChar(kHighCodes[size_t(code - 0x80)]) : QChar(code);
}

template <class Combine>
QString walkWithKey(const QString &text, const QString &key, EventPump &pump, Combine combine)
{
    QString result;
    result.reserve(text.size());
    qsizetype at = 0;
    for (const QChar c : text) {
        pump.yield(); // a long list keeps the window answering

        int keyCode = 0;
        if (!key.isEmpty()) {
            keyCode = codeOf(key[at]);
            if (keyCode < 0)
                keyCode = '?'; // what Windows makes of a character the code page lacks
            at = (at + 1) % key.size();
        }
        // NUL is kept as well: no code from 1 to 255 scrambles to 0, so a shifted NUL could not
        // be told from a shifted 255 and would come back as 255.
        const int code = c.isNull() ? -1 : codeOf(c);
        result += code < 0 ? c : charOf(combine(code, keyCode));
    }
    return result;
}

} // namespace

QString ScrambleText(const QString &text, const QString &key, EventPump &pump)
{
    return walkWithKey(text, key, pump, [](int code, int keyCode) {
        const int sum = code + keyCode;
        return sum > 255 ? sum - 255 : sum;
    });
}

QString UnscrambleText(const QString &text, const QString &key, EventPump &pump)
{
    return walkWithKey(text, key, pump, [](int code, int keyCode) {
        const int difference = code - keyCode;
        return difference < 1 ? difference + 255 : difference;
    });
}

} // namespace corvane
