#include "filelist/rawfolder.h"

#include "platform/paths.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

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

void decodeName(const QByteArray &raw, QString &name)
{
    if (std::all_of(raw.begin(), raw.end(), [](char c) { return uchar(c) < 0x80; })) {
        // Into the caller's buffer while nobody shares it: names that are then filtered out
        // cost no allocation.
        if (name.isDetached()) {
            name.resize(0);
            name.append(QLatin1StringView(raw));
        } else {
            name = QString::fromLatin1(raw);
        }
        return;
    }
    name = pathFromNative(raw);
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

RawFolder::RawFolder(int descriptor, int error) : m_fd(descriptor)
{
    if (descriptor < 0)
        m_openError = error ? error : EIO;
}

namespace {

constexpr size_t kBuffer = 32768;

// One buffer kept for the next folder: a walk reads thousands of folders, one after another,
// and fresh memory for each cost a page fault each time.
std::unique_ptr<char[]> &spareBuffer()
{
    thread_local std::unique_ptr<char[]> spare;
    return spare;
}

} // namespace

RawFolder::~RawFolder()
{
    if (m_buffer && !spareBuffer())
        spareBuffer() = std::move(m_buffer);
}

bool RawFolder::fill()
{
    if (!m_buffer)
        m_buffer = spareBuffer() ? std::move(spareBuffer())
                                 : std::make_unique_for_overwrite<char[]>(kBuffer);
    const ssize_t got = ::getdents64(m_fd, m_buffer.get(), kBuffer);
    if (got <= 0) {
        m_readError = got < 0 ? errno : 0;
        return false;
    }
    m_used = size_t(got);
    m_at = 0;
    return true;
}

bool RawFolder::next(QByteArray &name, unsigned char &type)
{
    if (m_fd < 0)
        return false;
    for (;;) {
        if (m_at >= m_used && !fill())
            return false;
        const auto *entry = reinterpret_cast<const dirent64 *>(m_buffer.get() + m_at);
        m_at += entry->d_reclen;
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
    if (m_fd < 0)
        return false;
    return fstatat(m_fd, name.constData(), &info, followLinks ? 0 : AT_SYMLINK_NOFOLLOW) == 0;
}

} // namespace corvane
