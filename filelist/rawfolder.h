#pragma once
// Reading a folder as the disk holds it: raw name bytes, no sorting, nothing hidden. QDir would
// garble names that are not valid UTF-8 and stat every entry; the walk and the listing need both
// the raw bytes and control over which entries are examined. The entries come straight from
// getdents64 on a descriptor the scan already holds (folderhandles.h): no second open, no
// stat of the folder itself.
#include <QByteArray>
#include <QString>

#include <dirent.h>
#include <memory>
#include <sys/stat.h>

namespace corvane {

// The Windows attribute bits the folder scan compares against.
enum FileAttribute : int {
    AttrReadOnly = 1,
    AttrHidden = 2,
    AttrSystem = 4, // never set here: no such notion on this platform
    AttrDirectory = 16,
    AttrArchive = 32,
    AttrReparsePoint = 1024,
};

// The attribute word of an entry: `target` is the stat after links, `isLink` whether the entry
// itself is a symbolic link, `name` the last path component (a leading dot means hidden).
int attributeWord(const QByteArray &name, const struct stat &target, bool isLink);

// The name as a QString, every byte kept (pathFromNative), into `name`'s own buffer where it can.
void decodeName(const QByteArray &raw, QString &name);

// The order the Windows file system lists names in: code unit by code unit, upper-cased.
bool windowsNameOrder(const QString &a, const QString &b);

class RawFolder
{
public:
    // Reads the folder open at `descriptor`, which stays the caller's; -1 stands for a failed
    // open with `error`.
    RawFolder(int descriptor, int error);
    ~RawFolder();
    RawFolder(const RawFolder &) = delete;
    RawFolder &operator=(const RawFolder &) = delete;

    // 0 when the folder is open, otherwise the errno of the failed open.
    int openError() const { return m_openError; }
    // The next entry other than "." and ".."; false at the end or on a read error (readError()).
    // The name's bytes are valid until the next call.
    bool next(QByteArray &name, unsigned char &type);
    int readError() const { return m_readError; }
    // stat of an entry relative to this folder; false when it cannot be examined.
    bool statEntry(const QByteArray &name, struct stat &info, bool followLinks) const;

private:
    bool fill();

    int m_fd = -1;
    int m_openError = 0;
    int m_readError = 0;
    std::unique_ptr<char[]> m_buffer; // entries as the kernel hands them out
    size_t m_used = 0;
    size_t m_at = 0;
};

} // namespace corvane
