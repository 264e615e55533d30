/*
 * Decodes whole files and splits them into lines or fixed-size pieces. decodeFileText strips a
 * byte-order mark and, when the mark result asks for sniffing, picks UTF-8 for a body that is
 * valid UTF-8 and Windows-1252 otherwise. ReadFileLines first reads up to four bytes through
 * DetectByteOrderMark, which sets IsUtf8File, stores its result in IsUnicodeFile, then takes the
 * UTF-8 or the general line reading.
 */
#include "engine/textreading.h"

#include "engine/bytesource.h"
#include "engine/encoding.h"
#include "engine/lineaccess.h"

namespace corvane {

bool IsUnicodeFile = false;
bool IsUtf8File = false;

namespace {

const auto *bytesOf(QByteArrayView bytes)
{
    return reinterpret_cast<const unsigned char *>(bytes.data());
}

} // namespace

QString decodeFileText(QByteArrayView bytes)
{
    const MarkInfo mark = detectMark(bytesOf(bytes), bytes.size());
    const QByteArrayView body = bytes.sliced(mark.length);
    Encoding encoding = mark.encoding;
    if (mark.sniff)
        encoding = isValidUtf8(body) ? Encoding::Utf8 : Encoding::Windows1252;
    return decodeBytes(encoding, body);
}

bool DetectByteOrderMark(const QString &path)
{
    IsUtf8File = false;
    FileSource source(path);
    char first[4] = {};
    qsizetype have = 0;
    // A read may return fewer bytes than asked, so this loops until it has four bytes or reaches
    // the end; a shorter file is examined with what it has.
    while (have < 4) {
        const qsizetype got = source.read(first + have, 4 - have);
        if (got == 0)
            break;
        have += got;
    }
    const MarkInfo mark = detectMark(reinterpret_cast<const unsigned char *>(first), have);
    IsUtf8File = mark.utf8;
    return mark.unicode;
}

QStringList ReadFileLines(const QString &path)
{
    IsUnicodeFile = DetectByteOrderMark(path);
    return IsUtf8File ? ReadUtf8Lines(path) : ReadTextLines(path);
}

QStringList ReadUtf8Lines(const QString &path)
{
    const QByteArray bytes = readAllBytes(path);
    const QByteArrayView body = QByteArrayView(bytes).startsWith("\xEF\xBB\xBF")
                                    ? QByteArrayView(bytes).sliced(3)
                                    : QByteArrayView(bytes);
    // Unlike ReadTextLines, an empty file gives no lines here and a final line break leaves a
    // trailing empty line.
    return SplitTextToLines(decodeBytes(Encoding::Utf8, body));
}

QStringList SplitTextToLines(const QString &text)
{
    QStringList lines;
    for (const LineSpan &span : lineSpans(text))
        lines << text.mid(span.start, span.length);
    return lines;
}

QStringList ReadTextLines(const QString &path)
{
    const QString text = decodeFileText(readAllBytes(path));
    // An empty text gives one empty line, where SplitTextToLines would give none.
    if (text.isEmpty())
        return {QString()};
    QStringList lines = SplitTextToLines(text);
    // "a\n" splits into "a" and "", and the trailing empty line is dropped.
    if (text.endsWith(u'\n'))
        lines.removeLast();
    return lines;
}

QStringList ReadWholeText(const QString &path)
{
    const QString text = decodeFileText(readAllBytes(path));
    if (text.isEmpty())
        return {QString()};
    QStringList pieces;
    for (qsizetype at = 0; at < text.size();) {
        qsizetype n = std::min(kWholeTextPiece, text.size() - at);
        // Never cut a surrogate pair: each piece stays valid text on its own.
        if (at + n < text.size() && text.at(at + n - 1).isHighSurrogate() &&
            text.at(at + n).isLowSurrogate())
            --n;
        pieces << text.mid(at, n);
        at += n;
    }
    return pieces;
}

} // namespace corvane
