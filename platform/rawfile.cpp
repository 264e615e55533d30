#include "platform/rawfile.h"

#include <QRandomGenerator>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace corvane {

UniqueFd::~UniqueFd()
{
    close();
}

void UniqueFd::reset(int fd)
{
    close();
    m_fd = fd;
}

bool UniqueFd::close()
{
    if (m_fd < 0)
        return true;
    const int fd = m_fd;
    m_fd = -1;
    // Linux frees the descriptor even when close() is interrupted: never retry it.
    return ::close(fd) == 0 || errno == EINTR;
}

int createTemporaryIn(const QByteArray &folder, mode_t mode, QByteArray *name)
{
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        QByteArray candidate = folder + "/.corvane-";
        for (int i = 0; i < 6; ++i)
            candidate += kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters) - 1)];
        const int fd = ::open(candidate.constData(),
                              O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd >= 0) {
            *name = candidate;
            return fd;
        }
        if (errno != EEXIST)
            return -1;
    }
    return -1; // errno is EEXIST
}

bool writeAll(int fd, const char *data, qint64 size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size_t(size));
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            return false;
        // A short count says nothing of the reason: writing the rest either goes on or fails
        // outright, and then errno names it (a full disk, a file-size limit).
        data += written;
        size -= written;
    }
    return true;
}

bool copyInto(int from, int to, qint64 size)
{
    std::vector<char> buffer(size_t(1) << 20);
    for (qint64 offset = 0; offset < size;) {
        const ssize_t got =
            ::pread(from, buffer.data(), size_t(qMin<qint64>(qint64(buffer.size()), size - offset)),
                    off_t(offset));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            if (got == 0)
                errno = EIO; // the copy is shorter than what was written to it
            return false;
        }
        for (ssize_t done = 0; done < got;) {
            const ssize_t put =
                ::pwrite(to, buffer.data() + done, size_t(got - done), off_t(offset + done));
            if (put < 0 && errno == EINTR)
                continue;
            if (put < 0)
                return false;
            done += put;
        }
        offset += got;
    }
    return true;
}

} // namespace corvane
