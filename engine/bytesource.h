#pragma once
// Where the reading takes its bytes from: a file on disk, or memory (tests and the fuzzer,
// which also choose the size of every piece handed out).
#include <QByteArray>
#include <QString>
#include <memory>
#include <vector>

namespace corvane {

class ByteSource
{
public:
    virtual ~ByteSource() = default;
    // Reads up to max bytes; 0 only at the end. Throws StepFailure when reading fails.
    virtual qsizetype read(char *into, qsizetype max) = 0;
    // Starts again at the first byte.
    virtual void rewind() = 0;
};

// A regular file, read with plain read(2). The path is looked at with stat before it is
// opened, so a folder, FIFO, socket or device in the list fails with a clear description; a
// path holding a NUL names no file. Every read is non-blocking: one that would wait for data
// fails (StepFailure) instead of holding the run. A file the kernel makes up as it is read is
// read up to a bound, and one whose reading takes its text from the system is refused (see
// platform/kernelfiles.h).
class FileSource : public ByteSource
{
public:
    explicit FileSource(const QString &path); // throws StepFailure
    // Takes over an open descriptor (closed with the source) and reads it the same way.
    explicit FileSource(int descriptor);
    ~FileSource() override;
    FileSource(const FileSource &) = delete;
    FileSource &operator=(const FileSource &) = delete;

    qsizetype read(char *into, qsizetype max) override;
    void rewind() override;
    qint64 size() const { return m_size; }

private:
    qsizetype endOfKernelFile();

    int m_fd = -1;
    qint64 m_size = 0;
    qint64 m_read = 0;    // bytes read since the start
    qint64 m_bound = -1;  // the most a kernel file may give; -1: no bound
    bool m_atEnd = false; // the end was met: reads give nothing
};

// Bytes in memory, handed out in pieces whose sizes repeat `pieces` (whole when empty).
class MemorySource : public ByteSource
{
public:
    explicit MemorySource(QByteArray bytes, std::vector<qsizetype> pieces = {})
        : m_bytes(std::move(bytes)), m_pieces(std::move(pieces))
    {
    }
    qsizetype read(char *into, qsizetype max) override;
    void rewind() override
    {
        m_at = 0;
        m_piece = 0;
    }

private:
    QByteArray m_bytes;
    std::vector<qsizetype> m_pieces;
    qsizetype m_at = 0;
    size_t m_piece = 0;
};

// Reads from another source in large pieces once its reads prove slow (a network share, a
// disk that must seek): the reading asks for small pieces, which suit files held in memory,
// but each read of slow storage costs its delay however little it asks for. Only the first
// reads of a file are timed.
class SlowReadBuffer : public ByteSource
{
public:
    explicit SlowReadBuffer(ByteSource &inner) : m_inner(inner) {}
    qsizetype read(char *into, qsizetype max) override;
    void rewind() override;

    static constexpr qsizetype kLargeRead = qsizetype(1) << 20;
    static constexpr int kTimedReads = 2;
    static constexpr qint64 kSlowReadNs = 200'000;

private:
    ByteSource &m_inner;
    int m_timed = 0;
    bool m_slow = false;
    std::unique_ptr<char[]> m_buffer;
    qsizetype m_at = 0;
    qsizetype m_size = 0;
};

// Every byte of a regular file (the reference readings use this).
QByteArray readAllBytes(const QString &path);

} // namespace corvane
