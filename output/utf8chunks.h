#pragma once
// Text handed on as UTF-8 in chunks. Short pieces gather in a pending text that is written once
// it passes the chunk size; a piece longer than a chunk (a taken line of hundreds of megabytes,
// or the blanks that pad a column to its width) goes out in chunks as it comes, so writing it
// holds one chunk beside the text itself instead of a second copy of it and its UTF-8 as well.
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <functional>

namespace corvane {

// The first part of the text, at most `most` (>= 2) long, that ends between whole characters:
// a pair of surrogates is one character and stays whole on one side.
inline QStringView wholeCharacters(QStringView text, qsizetype most)
{
    if (text.size() <= most)
        return text;
    const bool pairAtCut = text[most - 1].isHighSurrogate() && text[most].isLowSurrogate();
    return text.first(pairAtCut ? most - 1 : most);
}

class Utf8Chunks
{
public:
    // The sink writes one chunk; false when it could not, which ends the writing.
    using Sink = std::function<bool(QByteArrayView)>;

    Utf8Chunks(qsizetype chunkChars, Sink sink);

    // Each is false once the sink has failed.
    bool append(QStringView text);
    bool fill(QChar c, qsizetype count);
    // Writes what is pending when it has reached the chunk size.
    bool flushWhenFull();
    bool flush();

    // The pending text, for pieces a caller appends itself (they must be shorter than a chunk).
    QString &pending() { return m_pending; }
    qsizetype chunkChars() const { return m_chunkChars; }

private:
    bool put(QStringView text);

    const qsizetype m_chunkChars;
    Sink m_sink;
    QString m_pending;
    bool m_failed = false;
};

} // namespace corvane
