#include "engine/bytesource.h"

#include "platform/kernelfiles.h"
#include "platform/paths.h"
#include "platform/steps.h"

#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace corvane {

namespace {

QString describeErrno(int error)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("File not found");
    case EACCES:
    case EPERM:
        return QStringLiteral("Permission denied");
    case EAGAIN:
#if EWOULDBLOCK != EAGAIN
    case EWOULDBLOCK:
#endif
        return QStringLiteral("Path/File access error (reading the file would wait for data)");
    default:
        return QStringLiteral("Path/File access error (%1)")
            .arg(QString::fromLocal8Bit(std::strerror(error)));
    }
}

// Null when the mode is a regular file, else what the path is instead.
QString notRegular(mode_t mode)
{
    if (S_ISREG(mode))
        return QString();
    if (S_ISDIR(mode))
        return QStringLiteral("Path is a folder, not a file");
    if (S_ISFIFO(mode))
        return QStringLiteral("Path is a pipe (FIFO), not a regular file");
    if (S_ISSOCK(mode))
        return QStringLiteral("Path is a socket, not a regular file");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("Path is a device, not a regular file");
    return QStringLiteral("Path is not a regular file");
}

} // namespace

FileSource::FileSource(const QString &path)
{
    QByteArray name;
    if (!nativePath(path, name))
        throw StepFailure(path.isEmpty() ? describeErrno(ENOENT) : badFileNameText());
    struct stat info
    {
    };
    if (::stat(name.constData(), &info) != 0)
        throw StepFailure(describeErrno(errno));
    if (const QString what = notRegular(info.st_mode); !what.isNull())
        throw StepFailure(what);
    const KernelFile kernel = kernelFileKind(name, info);
    if (kernel == KernelFile::Queue)
        throw StepFailure(QStringLiteral("Path is a kernel message queue, not a regular file"));
    if (kernel == KernelFile::Made)
        m_bound = kKernelFileBound;
    // Non-blocking for good, not only for the open: a regular file whose data is not there yet
    // (some kernel files) fails its read instead of holding the run.
    m_fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (m_fd < 0)
        throw StepFailure(describeErrno(errno));
    // The path may have been swapped between stat and open: judge what was opened.
    if (::fstat(m_fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        const QString what = notRegular(info.st_mode);
        ::close(m_fd);
        m_fd = -1;
        throw StepFailure(what.isNull() ? describeErrno(errno) : what);
    }
    m_size = info.st_size;
}

FileSource::FileSource(int descriptor) : m_fd(descriptor)
{
    struct stat info
    {
    };
    if (::fstat(m_fd, &info) == 0)
        m_size = info.st_size;
    ::fcntl(m_fd, F_SETFL, ::fcntl(m_fd, F_GETFL) | O_NONBLOCK);
}

FileSource::~FileSource()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

qsizetype FileSource::read(char *into, qsizetype max)
{
    if (m_atEnd || max <= 0)
        return 0;
    if (m_bound >= 0) {
        if (m_read >= m_bound)
            return endOfKernelFile();
        max = std::min(max, m_bound - m_read);
    }
    for (;;) {
        const ssize_t got = ::read(m_fd, into, size_t(max));
        if (got >= 0) {
            m_read += got;
            // A short read that reaches the size the file had when opened is its end: the
            // read that would say so is spared. Kernel files report a size of 0 or one page
            // and hand out their text in pieces, so they go on until a read gives nothing.
            m_atEnd = got == 0 || (got < max && m_size > 0 && m_read >= m_size);
            return qsizetype(got);
        }
        if (errno != EINTR)
            throw StepFailure(describeErrno(errno));
    }
}

// At the bound of a kernel file: its end, or a failure when it goes on. The look ahead asks for
// a whole page, as some kernel files refuse reads of a size they do not hand out.
qsizetype FileSource::endOfKernelFile()
{
    char probe[4096];
    for (;;) {
        const ssize_t got = ::read(m_fd, probe, sizeof probe);
        if (got == 0) {
            m_atEnd = true;
            return 0;
        }
        if (got > 0)
            throw StepFailure(QStringLiteral("Path/File access error (a kernel file that goes on "
                                             "past %1 MiB)")
                                  .arg(m_bound >> 20));
        if (errno != EINTR)
            throw StepFailure(describeErrno(errno));
    }
}

void FileSource::rewind()
{
    if (::lseek(m_fd, 0, SEEK_SET) != 0)
        throw StepFailure(describeErrno(errno));
    m_read = 0;
    m_atEnd = false;
}

qsizetype SlowReadBuffer::read(char *into, qsizetype max)
{
    if (!m_slow) {
        if (m_timed >= kTimedReads)
            return m_inner.read(into, max);
        ++m_timed;
        QElapsedTimer timer;
        timer.start();
        const qsizetype got = m_inner.read(into, max);
        m_slow = timer.nsecsElapsed() > kSlowReadNs;
        return got;
    }
    if (m_at == m_size) {
        if (!m_buffer)
            m_buffer = std::make_unique_for_overwrite<char[]>(size_t(kLargeRead));
        m_size = m_inner.read(m_buffer.get(), kLargeRead);
        m_at = 0;
        if (m_size == 0)
            return 0;
    }
    const qsizetype n = std::min(max, m_size - m_at);
    std::memcpy(into, m_buffer.get() + m_at, size_t(n));
    m_at += n;
    return n;
}

void SlowReadBuffer::rewind()
{
    m_inner.rewind();
    m_at = m_size = 0;
}

qsizetype MemorySource::read(char *into, qsizetype max)
{
    qsizetype n = std::min(max, m_bytes.size() - m_at);
    if (!m_pieces.empty()) {
        n = std::min(n, std::max<qsizetype>(1, m_pieces[m_piece]));
        m_piece = (m_piece + 1) % m_pieces.size();
    }
    std::memcpy(into, m_bytes.constData() + m_at, size_t(n));
    m_at += n;
    return n;
}

QByteArray readAllBytes(const QString &path)
{
    FileSource source(path);
    QByteArray bytes;
    bytes.reserve(qsizetype(source.size()));
    char chunk[65536];
    while (const qsizetype got = source.read(chunk, sizeof chunk))
        bytes.append(chunk, got);
    return bytes;
}

} // namespace corvane
