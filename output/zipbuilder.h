#pragma once
// A zip container built in memory, part after part, each part deflated as it is written: what
// the container holds is never kept unpacked. The fastest deflate level is used: a workbook of
// a million rows is packed about four times faster for a file a fifth larger. With zip64 the
// container may pass 4 GiB (some programs refuse such containers, so it is asked for only when
// a part may need it).
#include <QByteArray>
#include <QByteArrayView>
#include <vector>
#include <zlib.h>

namespace corvane {

class ZipBuilder
{
public:
    explicit ZipBuilder(bool zip64);
    ~ZipBuilder();
    ZipBuilder(const ZipBuilder &) = delete;
    ZipBuilder &operator=(const ZipBuilder &) = delete;

    void beginPart(QByteArrayView name);
    void write(QByteArrayView bytes);
    void endPart();
    void addPart(QByteArrayView name, QByteArrayView bytes);

    // The whole container; the builder is spent. False (and no bytes) when zlib failed.
    bool finish(QByteArray *zip);

private:
    struct Part
    {
        QByteArray name;
        quint64 offset = 0;
        quint64 size = 0;
        quint64 packed = 0;
        quint32 crc = 0;
    };
    void deflateInto(int flush);
    void putLocalHeader(const Part &part);
    void patchLocalHeader(const Part &part);
    void putCentralDirectory();

    const bool m_zip64;
    z_stream m_stream{};
    bool m_ok = true;
    QByteArray m_out;
    std::vector<Part> m_parts;
};

} // namespace corvane
