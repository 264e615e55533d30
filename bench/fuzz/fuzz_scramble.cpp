// libFuzzer target over the scramble of the stored sample list: for any text and any key,
// unscrambling the scrambled text gives the text back; the length never changes and a
// character the code page carries is never scrambled into one it cannot carry.
#include "bench/fuzz/fuzzcheck.h"
#include "shell/scramble.h"

using namespace corvane;
using fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzz::Input in(data, size);
    const std::uint8_t how = in.byte();
    const QByteArray keyBytes = in.bytes(in.byte() % 24);
    const QByteArray textBytes = in.rest();
    // Raw UTF-16 reaches every code unit; UTF-8 and Latin-1 make the usual texts likelier.
    const auto decode = [](int mode, const QByteArray &b) {
        return mode == 0   ? fuzz::utf16Of(b)
               : mode == 1 ? QString::fromUtf8(b)
                           : QString::fromLatin1(b);
    };
    const QString key = decode(how % 3, keyBytes);
    const QString text = decode((how / 3) % 3, textBytes);

    CountingEventPump pump;
    const QString scrambled = ScrambleText(text, key, pump);
    require(scrambled.size() == text.size(), "scrambling changed the length");
    require(pump.count == text.size(), "not one yield per character");
    const QString back = UnscrambleText(scrambled, key, pump);
    require(back == text, "unscrambling did not give the text back");
    // The other direction holds for what the scramble can produce; check it on its output.
    require(ScrambleText(UnscrambleText(scrambled, key, pump), key, pump) == scrambled,
            "scrambling the unscrambled text changed it");
    // Shifting by one changes every character the code page carries and keeps every other.
    const auto carried = [&](QChar c) {
        return ScrambleText(QString(c), QStringLiteral("\u0001"), pump) != QString(c);
    };
    for (qsizetype i = 0; i < text.size(); ++i)
        require(carried(text[i]) == carried(scrambled[i]),
                "a character moved in or out of the code page");
    return 0;
}
