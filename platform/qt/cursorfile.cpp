/*
 * Decodes a Windows icon or cursor file into an image and a hotspot. readCursorFile opens only a
 * regular file, reads at most 4 MiB and hands the bytes to readCursorData. That function checks
 * the directory header, picks the entry with the largest side, and decodes it either as PNG
 * through QImageReader or as a bitmap with its transparency mask. Every byte is fetched through
 * Reader's bounds check, so malformed data ends in StepFailure("Invalid picture") rather than a
 * read past the buffer. toCursor turns the result into a QCursor.
 */
#include "platform/qt/cursorfile.h"

#include "platform/steps.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPixmap>
#include <QtEndian>

namespace corvane {

namespace {

[[noreturn]] void invalid()
{
    throw StepFailure(QStringLiteral("Invalid picture"));
}

class Reader
{
public:
    explicit Reader(const QByteArray &data) : m_data(data) {}
    quint32 u32(qsizetype at) const { return qFromLittleEndian<quint32>(bytes(at, 4)); }
    quint16 u16(qsizetype at) const { return qFromLittleEndian<quint16>(bytes(at, 2)); }
    quint8 u8(qsizetype at) const { return quint8(*bytes(at, 1)); }
    const char *bytes(qsizetype at, qsizetype n) const
    {
        // Written as at > size - n rather than at + n > size so a huge offset cannot overflow;
        // with size 10, at 8 and n 4 the check is 8 > 6 and fails.
        if (at < 0 || n < 0 || at > m_data.size() - n)
            invalid();
        return m_data.constData() + at;
    }
    QByteArray mid(qsizetype at, qsizetype n) const { return QByteArray(bytes(at, n), n); }

private:
    // A reference, not a copy: a Reader must not outlive the array it was built on.
    const QByteArray &m_data;
};

// One device-independent bitmap: the colour rows, then the 1-bit transparency mask (1 clear).
QImage readDib(const Reader &in, qsizetype at, qsizetype length)
{
    const quint32 headerSize = in.u32(at);
    const qint32 width = qint32(in.u32(at + 4));
    // The stored height covers colour and mask rows together, so a stored 64 means 32 visible
    // rows.
    const qint32 height = qint32(in.u32(at + 8)) / 2; // colour rows and mask rows
    const int bpp = in.u16(at + 14);
    const quint32 compression = in.u32(at + 16);
    const quint32 used = in.u32(at + 32);
    if (headerSize < 40 || width <= 0 || width > 256 || height <= 0 || height > 256 ||
        compression != 0 || (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32))
        invalid();
    // A nonzero used count (capped at 256) sets the palette length, otherwise 2^bpp entries; 24-
    // and 32-bit pixels carry their colour and have none.
    const int paletteSize = bpp <= 8 ? (used ? int(qMin<quint32>(used, 256)) : 1 << bpp) : 0;
    const qsizetype palette = at + headerSize;
    const qsizetype colours = palette + 4 * paletteSize;
    // Rows are padded to whole 4-byte words: width 20 at 4 bpp is 80 bits, (80 + 31) / 32 = 3
    // words, 12 bytes.
    const qsizetype stride = ((qsizetype(width) * bpp + 31) / 32) * 4;
    const qsizetype maskStride = ((width + 31) / 32) * 4;
    const qsizetype mask = colours + stride * height;
    // An entry too short for the mask still decodes; its pixels are then simply made opaque.
    const bool hasMask = mask + maskStride * height <= at + length;
    if (colours + stride * height > at + length)
        invalid();

    QImage image(width, height, QImage::Format_ARGB32);
    bool anyAlpha = false;
    for (int y = 0; y < height; ++y) {
        // Rows are stored bottom-up, so image row y comes from stored row height - 1 - y.
        const qsizetype row = colours + stride * (height - 1 - y);
        auto *out = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            QRgb pixel;
            if (bpp == 32) {
                pixel = qRgba(in.u8(row + 4 * x + 2), in.u8(row + 4 * x + 1), in.u8(row + 4 * x),
                              in.u8(row + 4 * x + 3));
                // A 32-bit entry whose alpha bytes are all zero is treated as having no alpha, and
                // the mask decides transparency instead.
                anyAlpha = anyAlpha || qAlpha(pixel) != 0;
            } else if (bpp == 24) {
                pixel = qRgb(in.u8(row + 3 * x + 2), in.u8(row + 3 * x + 1), in.u8(row + 3 * x));
            } else {
                const int bitAt = x * bpp;
                // The leftmost pixel sits in the high bits: at 4 bpp, x = 1 gives bitAt 4 and a
                // shift of 8 - 4 - 4 = 0, the low nibble.
                const int index =
                    (in.u8(row + bitAt / 8) >> (8 - bpp - bitAt % 8)) & ((1 << bpp) - 1);
                // An index beyond a short palette would read colour data as palette entries, so it
                // is refused.
                if (index >= paletteSize)
                    invalid();
                const qsizetype entry = palette + 4 * index;
                pixel = qRgb(in.u8(entry + 2), in.u8(entry + 1), in.u8(entry));
            }
            out[x] = pixel;
        }
    }
    // Without alpha of its own, the mask says which pixels are clear.
    if (!anyAlpha && hasMask) {
        for (int y = 0; y < height; ++y) {
            const qsizetype row = mask + maskStride * (height - 1 - y);
            auto *out = reinterpret_cast<QRgb *>(image.scanLine(y));
            for (int x = 0; x < width; ++x) {
                const bool clear = (in.u8(row + x / 8) >> (7 - x % 8)) & 1;
                out[x] = clear ? qRgba(0, 0, 0, 0) : (out[x] | 0xff000000u);
            }
        }
    } else if (!anyAlpha) {
        for (int y = 0; y < height; ++y) {
            auto *out = reinterpret_cast<QRgb *>(image.scanLine(y));
            for (int x = 0; x < width; ++x)
                out[x] |= 0xff000000u;
        }
    }
    return image;
}

// An entry declares at most 256 by 256 pixels; a larger picture is refused before it is
// decoded, so a few bytes cannot make the reader allocate a huge image.
QImage readPng(QByteArray bytes)
{
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer, "PNG");
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > 256 || size.height() > 256)
        invalid();
    QImage image;
    if (!reader.read(&image))
        invalid();
    return image;
}

} // namespace

CursorImage readCursorData(const QByteArray &data)
{
    const Reader in(data);
    const int type = in.u16(2);
    const int count = in.u16(4);
    if (in.u16(0) != 0 || (type != 1 && type != 2) || count == 0)
        invalid();
    int best = -1;
    int bestSize = 0;
    for (int i = 0; i < count; ++i) {
        // A width byte of 0 stands for 256; since every side is at least 1, best is always set and
        // ties keep the earliest entry.
        const int side = in.u8(6 + 16 * i) ? in.u8(6 + 16 * i) : 256;
        if (side > bestSize) {
            best = i;
            bestSize = side;
        }
    }
    const qsizetype entry = 6 + 16 * best;
    const qsizetype length = in.u32(entry + 8);
    const qsizetype offset = in.u32(entry + 12);
    // Checks offset plus length against the data before anything is decoded.
    in.bytes(offset, length); // the whole image lies inside the file

    CursorImage picture;
    static const QByteArray pngSignature("\x89PNG\r\n\x1a\n", 8);
    // With fewer than 8 bytes in the entry the comparison is shorter than the signature and fails,
    // so such an entry goes to the bitmap path.
    if (in.mid(offset, qMin<qsizetype>(8, length)) == pngSignature) {
        picture.image = readPng(in.mid(offset, length));
    } else {
        picture.image = readDib(in, offset, length);
    }
    picture.image = picture.image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Only a cursor entry holds a hotspot, in the two 16-bit fields at +4 and +6; an icon gets the
    // centre.
    if (type == 2)
        picture.hotspot = QPoint(in.u16(entry + 4), in.u16(entry + 6));
    else
        picture.hotspot = QPoint(picture.image.width() / 2, picture.image.height() / 2);
    // A hotspot outside the image falls back to the top-left corner.
    if (!picture.image.rect().contains(picture.hotspot))
        picture.hotspot = QPoint(0, 0);
    return picture;
}

CursorImage readCursorFile(const QString &path)
{
    // Only a regular file is opened: opening a FIFO that nobody writes to would never return.
    if (!QFileInfo(path).isFile())
        throw StepFailure(QStringLiteral("File not found"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw StepFailure(QStringLiteral("File not found"));
    // A pointer image is a few kilobytes; refuse to pull a huge file into memory.
    const QByteArray data = file.read(4 * 1024 * 1024);
    return readCursorData(data);
}

QCursor toCursor(const CursorImage &picture)
{
    return QCursor(QPixmap::fromImage(picture.image), picture.hotspot.x(), picture.hotspot.y());
}

} // namespace corvane
