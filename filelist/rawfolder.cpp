#include "filelist/rawfolder.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>

namespace corvane {

int attributeWord(const QByteArray &name, const struct stat &target, bool isLink)
{
    int word = 0;
    if (S_ISDIR(target.st_mode))
        word |= AttrDirectory;
    if (S_ISREG(target.st_mode))
        word |= AttrArchive;
    if (name.startsWith('.'))
        word |= AttrHidden;
    // Read-only is a property of the file, the same for every user (root included).
    if ((target.st_mode & 0222) == 0)
        word |= AttrReadOnly;
    if (isLink)
        word |= AttrReparsePoint;
    return word;
}

bool decodeName(const QByteArray &raw, QString &name)
{
    name = QFile::decodeName(raw);
    const bool ascii = std::all_of(raw.begin(), raw.end(), [](char c) { return uchar(c) < 0x80; });
    return ascii || QFile::encodeName(name) == raw;
}

namespace {
char16_t upper(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80)
        return u >= u'a' && u <= u'z' ? char16_t(u - 32) : u;
    return c.toUpper().unicode();
}
} // namespace

bool windowsNameOrder(const QString &a, const QString &b)
{
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t x = upper(a[i]), y = upper(b[i]);
        if (x != y)
            return x < y;
    }
    if (a.size() != b.size())
        return a.size() < b.size();
    return a < b; // names differing only in case: a stable order all the same
}

RawFolder::RawFolder(const QByteArray &path)
{
    m_dir = opendir(path.constData());
    if (!m_dir)
        m_openError = errno ? errno : EIO;
}

RawFolder::~RawFolder()
{
    if (m_dir)
        closedir(m_dir);
}

bool RawFolder::next(QByteArray &name, unsigned char &type)
{
    if (!m_dir)
        return false;
    for (;;) {
        errno = 0;
        const dirent *entry = readdir(m_dir);
        if (!entry) {
            m_readError = errno;
            return false;
        }
        const char *n = entry->d_name;
        if (n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0)))
            continue;
        // No copy: the bytes stay valid until the next call, which is all the callers need.
        name = QByteArray::fromRawData(n, qsizetype(qstrlen(n)));
        type = entry->d_type;
        return true;
    }
}

bool RawFolder::statEntry(const QByteArray &name, struct stat &info, bool followLinks) const
{
    if (!m_dir)
        return false;
    return fstatat(dirfd(m_dir), name.constData(), &info, followLinks ? 0 : AT_SYMLINK_NOFOLLOW) ==
           0;
}

} // namespace corvane
