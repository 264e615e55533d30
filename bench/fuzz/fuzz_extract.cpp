// libFuzzer target over the reading: mark detection, decoding, line splitting and the
// extraction of one file. Checks that nothing crashes, that no lone surrogate comes out, and
// that reading whole or in pieces of any size gives the same lines and the same hit.
#include "engine/encoding.h"
#include "engine/fileextraction.h"
#include "engine/lineaccess.h"
#include "engine/textreading.h"

#include <QString>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace corvane;

namespace {

void require(bool ok, const char *what)
{
    if (!ok) {
        std::fprintf(stderr, "fuzz check failed: %s\n", what);
        std::abort();
    }
}

bool wellFormed(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate()) {
            if (i + 1 >= text.size() || !text[i + 1].isLowSurrogate())
                return false;
            ++i;
        } else if (c.isLowSurrogate()) {
            return false;
        }
    }
    return true;
}

const char16_t *const kNeedles[] = {u"needle", u"K",      u"s",          u"\u017F", u"\u212A",
                                    u"\r",     u"\u00E4", u"\U0001F600", u"a\rb",   u"\uFFFD"};

QString summary(const FileExtraction &x)
{
    QString out = QStringLiteral("%1 %2 %3 %4 %5%6%7|")
                      .arg(x.hit)
                      .arg(x.lineCount)
                      .arg(x.above)
                      .arg(x.below)
                      .arg(int(x.startPastEnd))
                      .arg(int(x.aboveTooMany))
                      .arg(int(x.belowPastEnd));
    for (const QString &line : x.lines) {
        require(wellFormed(line), "lone surrogate in an extracted line");
        out += line + QChar(0x2063);
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 8)
        return 0;
    const uint8_t flags = data[0];
    FileQuery q;
    q.byText = flags & 1;
    q.include = flags & 2;
    q.above = qint64(data[1] % 8) - 1;
    q.below = qint64(data[2] % 8) - 1;
    q.line = 1 + data[3] % 16;
    if (flags & 8) // let the lines above go early, so they are read a second time
        q.retainLimit = data[3] % 5;
    if (flags & 16) // hold few rows by line number, so the window is read a second time
        q.holdLimit = (flags >> 5) * 40;
    if (flags & 4) {
        const size_t n = 1 + data[4] % 4;
        q.find = QString::fromUtf8(reinterpret_cast<const char *>(data + 5),
                                   qsizetype(std::min<size_t>(n, 3)));
    } else {
        q.find = QString::fromUtf16(kNeedles[data[4] % std::size(kNeedles)]);
    }
    if (q.find.isEmpty())
        q.find = QStringLiteral("a");
    std::vector<qsizetype> pieces;
    for (int i = 5; i < 8; ++i)
        if (data[i] & 0x80)
            pieces.push_back(1 + (data[i] & 0x7F));
    const QByteArray bytes(reinterpret_cast<const char *>(data + 8), qsizetype(size - 8));

    // Decoding: whole and byte by byte agree, and are well formed.
    for (Encoding e : {Encoding::Utf8, Encoding::Windows1252, Encoding::Utf16LE, Encoding::Utf16BE,
                       Encoding::Utf32LE, Encoding::Utf32BE}) {
        const QString whole = decodeBytes(e, bytes);
        require(wellFormed(whole), "lone surrogate in decoded text");
        Decoder d(e);
        std::vector<char16_t> out(size_t(Decoder::maxOutput(bytes.size()) * 2 + 8));
        qsizetype n = 0;
        const qsizetype step = pieces.empty() ? 1 : pieces.front();
        for (qsizetype at = 0; at < bytes.size(); at += step)
            n += d.feed(bytes.constData() + at, std::min(step, bytes.size() - at), out.data() + n);
        n += d.finish(out.data() + n);
        require(QStringView(out.data(), n) == whole, "pieces decode differently");
    }

    const QString text = decodeFileText(bytes);
    require(wellFormed(text), "lone surrogate in file text");
    const QStringList lines = SplitTextToLines(text);
    require(lines.size() == LineCount(text), "split and count disagree");

    MemorySource whole(bytes);
    MemorySource inPieces(bytes, pieces);
    const QString a = summary(extractFile(whole, q));
    const QString b = summary(extractFile(inPieces, q));
    const QString c = summary(extractFromText(text, q));
    require(a == b, "whole and pieces disagree");
    require(a == c, "streaming and reference disagree");
    return 0;
}
