#pragma once
// Descriptors of the folders the scan opened last, so that it reaches the next folder from its
// parent (or the nearest open folder above it): the kernel then looks up one name instead of
// every component of the whole path again. On a chain of thousands of nested folders those
// whole-path lookups made the scan grow with the square of the depth. Looking a path up from
// an open folder above it gives what looking up the whole path gives: the remaining names are
// resolved the same way, links and a final separator included, and a path the system's calls
// would refuse as too long is refused here as well.
#include <QByteArray>

#include <sys/stat.h>
#include <vector>

namespace corvane {

class FolderHandles
{
public:
    FolderHandles() = default;
    ~FolderHandles();
    FolderHandles(const FolderHandles &) = delete;
    FolderHandles &operator=(const FolderHandles &) = delete;

    // A descriptor for reading the folder, or -1 with `error` set. It stays this cache's and
    // open for the folders below it; the caller uses it only until its next call here.
    int openFolder(const QByteArray &path, int &error);
    // stat(2) of the path, or lstat(2) without `followLinks`.
    bool stat(const QByteArray &path, struct stat &info, bool followLinks);
    // The attribute word of the path (rawfolder.h), or -1 when it cannot be examined.
    int attributeWord(const QByteArray &path);

private:
    struct Entry
    {
        QByteArray key; // the path without final separators
        int fd = -1;
        unsigned long long used = 0;
    };
    // The descriptor of the nearest open folder strictly above `path` (AT_FDCWD when none) and,
    // in `rest`, what is left of the path below it.
    int above(const QByteArray &path, const char *&rest);
    void remember(QByteArray key, int fd);

    std::vector<Entry> m_entries;
    unsigned long long m_clock = 0;
};

} // namespace corvane
