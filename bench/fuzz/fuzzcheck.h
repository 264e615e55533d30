#pragma once
// What the fuzz targets share: a check that stops the run and names what failed, and a reader
// that takes the input apart into the small choices and texts a target needs.
#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace fuzz {

inline void require(bool ok, const char *what)
{
    if (!ok) {
        std::fprintf(stderr, "fuzz check failed: %s\n", what);
        std::abort();
    }
}

// Takes the input from the front; past its end every byte reads as 0.
class Input
{
public:
    Input(const std::uint8_t *data, std::size_t size) : m_data(data), m_size(size) {}
    std::size_t left() const { return m_size - m_at; }
    std::uint8_t byte() { return m_at < m_size ? m_data[m_at++] : 0; }
    QByteArray bytes(std::size_t n)
    {
        n = n < left() ? n : left();
        const QByteArray out(reinterpret_cast<const char *>(m_data + m_at), qsizetype(n));
        m_at += n;
        return out;
    }
    QByteArray rest() { return bytes(left()); }
    // The bytes up to the next separator (which is used up) or the end.
    QByteArray field(char separator)
    {
        std::size_t end = m_at;
        while (end < m_size && m_data[end] != std::uint8_t(separator))
            ++end;
        const QByteArray out = bytes(end - m_at);
        if (m_at < m_size)
            ++m_at;
        return out;
    }

private:
    const std::uint8_t *m_data;
    std::size_t m_size;
    std::size_t m_at = 0;
};

// Raw UTF-16 code units, lone surrogates and all: every QString a program can hold.
inline QString utf16Of(const QByteArray &bytes)
{
    return QString(reinterpret_cast<const QChar *>(bytes.constData()), bytes.size() / 2);
}

} // namespace fuzz
