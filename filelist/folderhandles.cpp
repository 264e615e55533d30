#include "filelist/folderhandles.h"

#include "filelist/rawfolder.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <unistd.h>

namespace corvane {

namespace {

// Enough for a chain of any depth (each folder is reached from the one before) and for the
// parents of one level of a wide tree; the scan never needs more than a few at a time.
constexpr size_t kKept = 32;

// Views, not copies: on a chain of nested folders every path is thousands of bytes long.
QByteArrayView withoutFinalSeparators(QByteArrayView path)
{
    qsizetype n = path.size();
    while (n > 1 && path[n - 1] == '/')
        --n;
    return path.first(n);
}

QByteArray lastComponent(const QByteArray &path)
{
    const QByteArrayView trimmed = withoutFinalSeparators(path);
    return trimmed.sliced(trimmed.lastIndexOf('/') + 1).toByteArray();
}

bool isAncestor(QByteArrayView folder, QByteArrayView key)
{
    return folder.size() < key.size() && key.startsWith(folder) &&
           (folder.endsWith('/') || key[folder.size()] == '/');
}

} // namespace

FolderHandles::~FolderHandles()
{
    for (const Entry &e : m_entries)
        ::close(e.fd);
}

int FolderHandles::above(const QByteArray &path, const char *&rest)
{
    rest = path.constData();
    const QByteArrayView key = withoutFinalSeparators(path);
    const qsizetype slash = key.lastIndexOf('/');
    if (slash < 0 || m_entries.empty())
        return AT_FDCWD;
    // The parent first: by construction a prefix of the path ending before a separator, and
    // comparing sizes first keeps the search cheap on long paths.
    const QByteArrayView parent = withoutFinalSeparators(key.first(std::max<qsizetype>(slash, 1)));
    Entry *best = nullptr;
    if (parent.size() < key.size()) {
        for (Entry &e : m_entries) {
            if (e.key.size() == parent.size() && QByteArrayView(e.key) == parent) {
                best = &e;
                break;
            }
        }
    }
    if (!best) {
        for (Entry &e : m_entries) {
            if (isAncestor(e.key, key) && (!best || e.key.size() > best->key.size()))
                best = &e;
        }
    }
    if (!best)
        return AT_FDCWD;
    best->used = ++m_clock;
    rest = path.constData() + best->key.size();
    while (*rest == '/')
        ++rest;
    return best->fd;
}

void FolderHandles::remember(QByteArray key, int fd)
{
    for (Entry &e : m_entries) {
        // Sibling folders differ near the end: look there first.
        if (e.key.size() == key.size() && e.key.back() == key.back() && e.key == key) {
            ::close(e.fd);
            e.fd = fd;
            e.used = ++m_clock;
            return;
        }
    }
    if (m_entries.size() >= kKept) {
        const auto oldest =
            std::min_element(m_entries.begin(), m_entries.end(),
                             [](const Entry &a, const Entry &b) { return a.used < b.used; });
        ::close(oldest->fd);
        m_entries.erase(oldest);
    }
    m_entries.push_back({std::move(key), fd, ++m_clock});
}

int FolderHandles::openFolder(const QByteArray &path, int &error)
{
    if (path.size() >= PATH_MAX) {
        error = ENAMETOOLONG;
        return -1;
    }
    const char *rest = nullptr;
    const int base = above(path, rest);
    const int fd = ::openat(base, rest, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        error = errno ? errno : EIO;
        return -1;
    }
    // Reading moves the descriptor to the end of the folder; that does not matter to the later
    // lookups below it, which is all it serves for once read.
    remember(withoutFinalSeparators(path).toByteArray(), fd);
    error = 0;
    return fd;
}

bool FolderHandles::stat(const QByteArray &path, struct stat &info, bool followLinks)
{
    if (path.size() >= PATH_MAX)
        return false;
    const char *rest = nullptr;
    const int base = above(path, rest);
    return ::fstatat(base, rest, &info, followLinks ? 0 : AT_SYMLINK_NOFOLLOW) == 0;
}

int FolderHandles::attributeWord(const QByteArray &path)
{
    struct stat own = {}, target = {};
    if (!stat(path, own, false))
        return -1;
    const bool isLink = S_ISLNK(own.st_mode);
    if (isLink && !stat(path, target, true))
        return -1;
    return corvane::attributeWord(lastComponent(path), isLink ? target : own, isLink);
}

} // namespace corvane
