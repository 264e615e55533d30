#pragma once
// The few POSIX file calls a save needs, each retried after an interrupting signal and checked
// to the last byte. On false, errno says why.
#include <QByteArray>
#include <QtGlobal>
#include <sys/types.h>

namespace corvane {

// Owns a file descriptor and closes it when it goes out of scope.
class UniqueFd
{
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : m_fd(fd) {}
    ~UniqueFd();
    UniqueFd(const UniqueFd &) = delete;
    UniqueFd &operator=(const UniqueFd &) = delete;

    int get() const { return m_fd; }
    bool isOpen() const { return m_fd >= 0; }
    void reset(int fd);
    // Closes now; a failed close can be the first sign of a failed write (NFS, quotas).
    bool close();

private:
    int m_fd = -1;
};

// Creates a new file with a short unique name in the folder (".corvane-" and six letters, so
// that any legal name beside it can still be replaced) and opens it for writing.
int createTemporaryIn(const QByteArray &folder, mode_t mode, QByteArray *name);

bool writeAll(int fd, const char *data, qint64 size);

// The first size bytes of one file over the start of another, in place.
bool copyInto(int from, int to, qint64 size);

} // namespace corvane
