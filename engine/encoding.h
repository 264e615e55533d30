#pragma once
// Byte-order marks and the decoders of the reading. Decoders are fed pieces of any size and
// keep the state of a sequence cut between two pieces, so a file can be read in chunks.
// Malformed input never vanishes: it becomes U+FFFD.
#include <QByteArrayView>
#include <QString>
#include <cstdint>

namespace corvane {

enum class Encoding { Utf8, Windows1252, Utf16LE, Utf16BE, Utf32LE, Utf32BE };

// What the first bytes of a file say. `unicode` and `utf8` are the two flags of the mark
// table; `sniff` is set when there is no mark, so the content decides UTF-8 or Windows-1252.
struct MarkInfo
{
    bool unicode = false;
    bool utf8 = false;
    bool sniff = true;
    int length = 0; // bytes of the mark, dropped from the text
    Encoding encoding = Encoding::Utf8;
};

// The mark table, applied to the first `available` bytes (at most 4 are looked at).
MarkInfo detectMark(const unsigned char *first, qsizetype available);

char16_t windows1252ToUnicode(unsigned char byte);

// A streaming decoder to UTF-16. Lone surrogates, odd bytes and invalid or cut sequences
// come out as U+FFFD.
class Decoder
{
public:
    explicit Decoder(Encoding encoding) : m_encoding(encoding) {}

    // The most units one call of feed() writes for n bytes.
    static constexpr qsizetype maxOutput(qsizetype n) { return n + 8; }
    // Decodes n bytes into out (room for maxOutput(n) units); returns the units written.
    qsizetype feed(const char *in, qsizetype n, char16_t *out);
    // Ends the input: whatever is left of a cut sequence becomes U+FFFD (at most 3 units).
    qsizetype finish(char16_t *out);
    // True once any malformed input was met (UTF-8 only; used to tell UTF-8 from ANSI).
    bool sawMalformed() const { return m_malformed; }
    // UTF-8 only: runs the same checks without writing; false once input was malformed.
    bool validate(const char *in, qsizetype n);
    bool validateEnd();
    // True once validate() met a byte above 0x7F.
    bool sawNonAscii() const { return m_nonAscii; }
    Encoding encoding() const { return m_encoding; }

private:
    template <class Sink> void utf8Byte(unsigned char b, Sink &&sink);
    qsizetype feedUtf8(const unsigned char *in, qsizetype n, char16_t *out);
    qsizetype feedUtf16(const unsigned char *in, qsizetype n, char16_t *out);
    qsizetype feedUtf32(const unsigned char *in, qsizetype n, char16_t *out);
    static qsizetype putCodePoint(char32_t cp, char16_t *out);
    qsizetype putUnit16(char16_t u, char16_t *out);

    Encoding m_encoding;
    bool m_malformed = false;
    bool m_nonAscii = false;
    // UTF-8 sequence in progress
    int m_need = 0;
    int m_seen = 0;
    char32_t m_cp = 0;
    unsigned char m_lower = 0x80, m_upper = 0xBF;
    // UTF-16 / UTF-32: bytes of a unit cut between pieces, and a high surrogate waiting
    unsigned char m_bytes[4] = {};
    int m_byteCount = 0;
    char16_t m_high = 0;
};

// Decodes a whole byte string in one go.
QString decodeBytes(Encoding encoding, QByteArrayView bytes);

// Length of the run of bytes below 0x80 at the start of p.
qsizetype asciiPrefix(const char *p, qsizetype n);

// True when every byte forms valid UTF-8.
bool isValidUtf8(QByteArrayView bytes);

} // namespace corvane
