/*
 * Thin wrappers over POSIX calls for the standard streams: testing for a terminal and its width,
 * opening closed stream numbers on /dev/null, ignoring SIGPIPE and writing whole buffers. writeAll
 * can report ReaderGone only after ignoreBrokenPipe has run; otherwise a write to a closed pipe
 * ends the process instead of failing with EPIPE.
 */
#include "platform/terminal.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace corvane {

bool isTerminal(int fd)
{
    return ::isatty(fd) == 1;
}

bool terminalTakesEscapes()
{
    const QByteArray term = qgetenv("TERM");
    return !term.isEmpty() && term != "dumb";
}

int claimClosedStandardStreams()
{
    int closed = 0;
    for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        // Only a descriptor whose check fails with EBADF counts as closed; an open one, or one
        // failing for another reason, is left alone.
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        // With only standard output closed the result is 1 << 1 = 2.
        closed |= 1 << fd;
        // The lowest free number is this one, since the ones below it are open or claimed.
        const int claimed = ::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
        // If open landed on another number, that extra descriptor is closed again; the stream
        // stays unclaimed, though its bit is still set.
        if (claimed >= 0 && claimed != fd)
            ::close(claimed);
    }
    return closed;
}

int terminalColumns(int fd)
{
    winsize size{};
    // A pipe, a file or any failing ioctl gives 0.
    if (::ioctl(fd, TIOCGWINSZ, &size) != 0)
        return 0;
    return size.ws_col;
}

void ignoreBrokenPipe()
{
    std::signal(SIGPIPE, SIG_IGN);
}

WriteResult writeAll(int fd, QByteArrayView bytes, QString *failure)
{
    while (!bytes.isEmpty()) {
        const ssize_t written = ::write(fd, bytes.data(), size_t(bytes.size()));
        if (written > 0) {
            bytes = bytes.sliced(written);
            continue;
        }
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0 && errno == EPIPE)
            return WriteResult::ReaderGone;
        *failure = QString::fromLocal8Bit(written < 0 ? std::strerror(errno) : "nothing written");
        return WriteResult::Failed;
    }
    return WriteResult::Written;
}

} // namespace corvane
