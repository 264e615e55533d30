// libFuzzer target over the reader of the pointer files beside the program (.CUR and .ICO):
// any bytes give either a clean "Invalid picture" or a picture of exactly the size its chosen
// image declares, never larger than a directory entry can declare, with the hotspot inside it.
#include "bench/fuzz/fuzzcheck.h"
#include "platform/qt/cursorfile.h"
#include "platform/steps.h"

#include <QtEndian>

using namespace corvane;
using fuzz::require;

namespace {

// The size the image chosen by the reader (the first of the largest entries) says it has.
QSize declaredSize(const QByteArray &data)
{
    const auto *bytes = reinterpret_cast<const uchar *>(data.constData());
    const int count = qFromLittleEndian<quint16>(bytes + 4);
    int best = 0, bestSide = 0;
    for (int i = 0; i < count; ++i) {
        const int side = bytes[6 + 16 * i] ? bytes[6 + 16 * i] : 256;
        if (side > bestSide) {
            best = i;
            bestSide = side;
        }
    }
    const qsizetype offset = qFromLittleEndian<quint32>(bytes + 6 + 16 * best + 12);
    if (data.mid(offset, 8) == QByteArray("\x89PNG\r\n\x1a\n", 8))
        return QSize(int(qFromBigEndian<quint32>(bytes + offset + 16)),
                     int(qFromBigEndian<quint32>(bytes + offset + 20)));
    return QSize(int(qFromLittleEndian<quint32>(bytes + offset + 4)),
                 int(qFromLittleEndian<quint32>(bytes + offset + 8)) / 2);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    CursorImage picture;
    try {
        picture = readCursorData(bytes);
    } catch (const StepFailure &failure) {
        require(failure.description() == QLatin1String("Invalid picture"),
                "a refusal names something other than an invalid picture");
        return 0;
    }
    const QImage &image = picture.image;
    require(!image.isNull(), "a null picture");
    require(image.format() == QImage::Format_ARGB32_Premultiplied, "not premultiplied ARGB");
    require(image.width() >= 1 && image.width() <= 256 && image.height() >= 1 &&
                image.height() <= 256,
            "a picture larger than a cursor or icon entry can declare");
    require(image.size() == declaredSize(bytes), "a picture of another size than declared");
    require(image.rect().contains(picture.hotspot), "the hotspot lies outside the picture");
    return 0;
}
