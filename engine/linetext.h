#pragma once
// A taken line made into its text as LineScanner::nextInPieces hands it on: a line of any
// length is never held whole as bytes beside its text.
#include "engine/encoding.h"
#include "engine/linefinders.h"
#include "engine/linescanner.h"

#include <QString>
#include <string_view>
#include <vector>

namespace corvane {

// The text of a line that comes in pieces (LineScanner::nextInPieces). A line that came whole
// is decoded as next() would give it; a long one is decoded piece by piece into a text that
// grows in place, so a taken line costs its UTF-16 text and not a copy of its bytes as well.
class LineText
{
public:
    explicit LineText(Encoding encoding) : m_decoder(encoding), m_encoding(encoding) {}

    void add(std::string_view piece, bool last)
    {
        if (last && m_size == 0) {
            m_text = textOf(piece, m_encoding);
            return;
        }
        const qsizetype n = qsizetype(piece.size());
        m_text.resize(m_size + Decoder::maxOutput(n)); // grows by a share, moved not copied
        m_size += m_decoder.feed(piece.data(), n, out());
        if (last) {
            m_text.resize(m_size + Decoder::maxOutput(0));
            m_size += m_decoder.finish(out());
            m_text.truncate(m_size);
        }
    }
    void add(std::u16string_view piece, bool last)
    {
        if (last && m_size == 0) {
            m_text = textOf(piece, m_encoding);
            return;
        }
        m_text.append(reinterpret_cast<const QChar *>(piece.data()), qsizetype(piece.size()));
        m_size = m_text.size();
    }
    QString take() { return std::move(m_text); }

private:
    char16_t *out() { return reinterpret_cast<char16_t *>(m_text.data()) + m_size; }

    Decoder m_decoder;
    Encoding m_encoding;
    QString m_text;
    qsizetype m_size = 0;
};

// The line at the cursor as text, and the cursor past it; false at the end of the text.
template <class Unit> bool takeLine(LineScanner<Unit> &scanner, Encoding encoding, QString &text)
{
    LineText line(encoding);
    if (!scanner.nextInPieces([&line](auto piece, bool last) { line.add(piece, last); }))
        return false;
    text = line.take();
    return true;
}

template <class Unit>
void takeLines(LineScanner<Unit> &scanner, qint64 n, Encoding encoding, std::vector<QString> &out)
{
    QString line;
    for (qint64 i = 0; i < n && takeLine(scanner, encoding, line); ++i)
        out.push_back(std::move(line));
}

} // namespace corvane
