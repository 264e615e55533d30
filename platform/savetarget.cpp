#include "platform/savetarget.h"

#include "platform/paths.h"

#include <QDir>
#include <cerrno>
#include <unistd.h>

namespace corvane {

namespace {

// The kernel gives up on a path after this many links; so do we.
constexpr int kMostLinks = 40;

QString reasonOf(int error)
{
    return qt_error_string(error);
}

SaveTarget refused(const QString &path, const QString &problem)
{
    SaveTarget target;
    target.path = path;
    target.problem = problem;
    return target;
}

// The target of the link at path, as a path the kernel reads the same way from here.
bool readLink(const QByteArray &path, QByteArray *next)
{
    QByteArray buffer(4096, '\0');
    const ssize_t length = ::readlink(path.constData(), buffer.data(), size_t(buffer.size()));
    if (length < 0)
        return false;
    if (length >= buffer.size()) {
        errno = ENAMETOOLONG;
        return false;
    }
    buffer.truncate(length);
    *next = buffer.startsWith('/') ? buffer : folderOf(path) + '/' + buffer;
    return true;
}

// Whether the file may be replaced by this user: read-only is a property of the file (no write
// bit at all), the same for root; otherwise the system decides.
bool isWritable(const QByteArray &path, const struct stat &info)
{
    return (info.st_mode & 0222) != 0 && ::access(path.constData(), W_OK) == 0;
}

SaveTarget classify(const QByteArray &encoded, const struct stat &info)
{
    const QString path = pathFromNative(encoded);
    if (S_ISDIR(info.st_mode))
        return refused(path, QStringLiteral("it is a folder"));
    if (!S_ISREG(info.st_mode))
        return refused(path, QStringLiteral("it is not a regular file"));
    if (!isWritable(encoded, info))
        return refused(path, QStringLiteral("Existing file %1 is not writable")
                                 .arg(QDir::toNativeSeparators(shownPath(path))));
    SaveTarget target;
    target.path = path;
    target.exists = true;
    target.info = info;
    return target;
}

} // namespace

QByteArray folderOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    return slash == 0 ? QByteArrayLiteral("/") : path.left(slash);
}

bool mayFollowLink(uid_t linkOwner, const struct stat &folder, uid_t user)
{
    const bool shared = (folder.st_mode & S_ISVTX) && (folder.st_mode & S_IWOTH);
    return !shared || linkOwner == user || linkOwner == folder.st_uid;
}

SaveTarget findSaveTarget(const QString &path)
{
    QByteArray current;
    if (!nativePath(path, current) && !path.isEmpty())
        return refused(path, path.contains(QChar(0)) ? reasonOf(EINVAL) : badFileNameText());
    for (int links = 0;; ++links) {
        struct stat info = {};
        if (::lstat(current.constData(), &info) != 0) {
            if (errno != ENOENT)
                return refused(pathFromNative(current), reasonOf(errno));
            SaveTarget target; // nothing there yet: a new file
            target.path = pathFromNative(current);
            return target;
        }
        if (!S_ISLNK(info.st_mode))
            return classify(current, info);
        if (links == kMostLinks)
            return refused(path, reasonOf(ELOOP));
        struct stat folder = {};
        if (::stat(folderOf(current).constData(), &folder) != 0)
            return refused(path, reasonOf(errno));
        if (!mayFollowLink(info.st_uid, folder, ::geteuid()))
            return refused(path, QStringLiteral("it is a symbolic link in a folder that everyone "
                                                "may write to, and neither you nor the folder's "
                                                "owner owns the link"));
        if (!readLink(current, &current))
            return refused(path, reasonOf(errno));
    }
}

} // namespace corvane
