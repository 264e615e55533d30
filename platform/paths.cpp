#include "platform/paths.h"

#include <cstring>
#include <sys/stat.h>

namespace corvane {

bool FileExistsByDate(const QString &path)
{
    QByteArray raw;
    struct stat info
    {
    };
    // stat succeeds exactly when the time of last change can be read.
    return nativePath(path, raw) && ::stat(raw.constData(), &info) == 0;
}

namespace {

constexpr char16_t kByteBase = 0xDC00; // a byte b that is not UTF-8 is kept as kByteBase + b

bool isContinuation(uchar b)
{
    return (b & 0xC0) == 0x80;
}

// The length of the well-formed UTF-8 sequence at `at` (Unicode's table of well-formed byte
// sequences: no overlong forms, no surrogates, nothing above U+10FFFF), or 0.
int sequenceLength(const uchar *s, qsizetype at, qsizetype size)
{
    const uchar b = s[at];
    const qsizetype left = size - at;
    if (b < 0x80)
        return 1;
    if (b >= 0xC2 && b <= 0xDF)
        return left >= 2 && isContinuation(s[at + 1]) ? 2 : 0;
    if (b >= 0xE0 && b <= 0xEF) {
        if (left < 3 || !isContinuation(s[at + 1]) || !isContinuation(s[at + 2]))
            return 0;
        const uchar second = s[at + 1];
        if ((b == 0xE0 && second < 0xA0) || (b == 0xED && second > 0x9F))
            return 0;
        return 3;
    }
    if (b >= 0xF0 && b <= 0xF4) {
        if (left < 4 || !isContinuation(s[at + 1]) || !isContinuation(s[at + 2]) ||
            !isContinuation(s[at + 3]))
            return 0;
        const uchar second = s[at + 1];
        if ((b == 0xF0 && second < 0x90) || (b == 0xF4 && second > 0x8F))
            return 0;
        return 4;
    }
    return 0;
}

char32_t decodeSequence(const uchar *s, int length)
{
    static constexpr uchar kLeadMask[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    char32_t c = s[0] & kLeadMask[length];
    for (int k = 1; k < length; ++k)
        c = (c << 6) | (s[k] & 0x3F);
    return c;
}

bool isKeptByte(char16_t u)
{
    return u >= kByteBase + 0x80 && u <= kByteBase + 0xFF;
}

// Appends the UTF-8 form of one character (below 0x10000, not a surrogate) or of a pair.
void appendUtf8(QByteArray &out, char32_t c)
{
    if (c < 0x80) {
        out.append(char(c));
    } else if (c < 0x800) {
        out.append(char(0xC0 | (c >> 6))).append(char(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.append(char(0xE0 | (c >> 12)))
            .append(char(0x80 | ((c >> 6) & 0x3F)))
            .append(char(0x80 | (c & 0x3F)));
    } else {
        out.append(char(0xF0 | (c >> 18)))
            .append(char(0x80 | ((c >> 12) & 0x3F)))
            .append(char(0x80 | ((c >> 6) & 0x3F)))
            .append(char(0x80 | (c & 0x3F)));
    }
}

// The bytes of a path that is not all ASCII; false at a lone surrogate that stands for no byte.
bool encodeNonAscii(QStringView path, QByteArray &out)
{
    out.clear();
    out.reserve(path.size() * 3);
    const qsizetype n = path.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = path[i].unicode();
        if (!QChar::isSurrogate(u)) {
            appendUtf8(out, u);
        } else if (QChar::isHighSurrogate(u) && i + 1 < n && path[i + 1].isLowSurrogate()) {
            appendUtf8(out, QChar::surrogateToUcs4(u, path[i + 1].unicode()));
            ++i;
        } else if (isKeptByte(u)) {
            out.append(char(u - kByteBase));
        } else {
            return false;
        }
    }
    return true;
}

} // namespace

QString pathFromNative(QByteArrayView bytes)
{
    if (QtPrivate::isAscii(QLatin1StringView(bytes)))
        return QString::fromLatin1(bytes);
    const auto *s = reinterpret_cast<const uchar *>(bytes.data());
    const qsizetype n = bytes.size();
    QString out(n, Qt::Uninitialized); // never more characters than bytes
    char16_t *to = reinterpret_cast<char16_t *>(out.data());
    for (qsizetype at = 0; at < n;) {
        const int length = sequenceLength(s, at, n);
        if (length == 0) {
            *to++ = char16_t(kByteBase + s[at]);
            ++at;
            continue;
        }
        const char32_t c = decodeSequence(s + at, length);
        if (c >= 0x10000) {
            *to++ = QChar::highSurrogate(c);
            *to++ = QChar::lowSurrogate(c);
        } else {
            *to++ = char16_t(c);
        }
        at += length;
    }
    out.truncate(to - reinterpret_cast<const char16_t *>(out.constData()));
    return out;
}

bool nativePath(const QString &path, QByteArray &out)
{
    if (path.isEmpty())
        return false;
    // Most paths are ASCII, and they need no look at each character: on the thousands of long
    // paths of a deep folder scan a general conversion cost more than the scan.
    if (QtPrivate::isAscii(QStringView(path)))
        out = path.toLatin1();
    else if (!encodeNonAscii(path, out))
        return false;
    // A NUL would end the path early in every system call: such a path names no file.
    return std::memchr(out.constData(), 0, size_t(out.size())) == nullptr;
}

namespace {

bool isUpperHex(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F');
}

// Whether the backslash at `at` followed by what comes after it reads as one of shownPath's
// escapes.
bool readsAsEscape(QStringView path, qsizetype at)
{
    if (at + 1 >= path.size())
        return false;
    const QChar next = path[at + 1];
    if (next == u'\\' || next == u'n' || next == u'r' || next == u't')
        return true;
    return next == u'x' && at + 3 < path.size() && isUpperHex(path[at + 2]) &&
           path[at + 2] >= u'8' && isUpperHex(path[at + 3]);
}

bool isLoneSurrogate(QStringView path, qsizetype at)
{
    const QChar c = path[at];
    if (c.isHighSurrogate())
        return at + 1 >= path.size() || !path[at + 1].isLowSurrogate();
    return c.isLowSurrogate() && (at == 0 || !path[at - 1].isHighSurrogate());
}

enum class Need { Nothing, LoneSurrogate, Escapes };

// What of the path no encoder or line may take as it is.
Need needed(QStringView path)
{
    Need need = Need::Nothing;
    for (qsizetype i = 0; i < path.size(); ++i) {
        const char16_t u = path[i].unicode();
        if (u >= 0x20 && u != u'\\' && (u < 0xD800 || u >= 0xE000))
            continue; // nearly every character of nearly every path
        if (u == u'\n' || u == u'\r' || u == u'\t' || (u == u'\\' && readsAsEscape(path, i)))
            need = Need::Escapes;
        else if (QChar::isSurrogate(u) && isLoneSurrogate(path, i))
            return Need::LoneSurrogate;
    }
    return need;
}

QString escaped(QStringView path)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    QString out;
    out.reserve(path.size() + 16);
    for (qsizetype i = 0; i < path.size(); ++i) {
        const QChar c = path[i];
        if (appendBackslashEscape(out, c))
            continue;
        if (!c.isSurrogate() || !isLoneSurrogate(path, i)) {
            out += c;
        } else if (isKeptByte(c.unicode())) {
            const uint byte = c.unicode() - kByteBase;
            out += QLatin1StringView("\\x");
            out += QLatin1Char(kHex[byte >> 4]);
            out += QLatin1Char(kHex[byte & 0xF]);
        } else {
            out += QChar(QChar::ReplacementCharacter); // stands for no byte: names no file
        }
    }
    return out;
}

} // namespace

QString shownPath(const QString &path)
{
    return needed(path) == Need::Nothing ? path : escaped(path);
}

QString cellPath(const QString &path)
{
    return needed(path) == Need::LoneSurrogate ? escaped(path) : path;
}

} // namespace corvane
