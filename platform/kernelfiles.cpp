#include "platform/kernelfiles.h"

#include <climits>
#include <cstdlib>
#include <memory>
#include <sys/statfs.h>
#include <sys/sysmacros.h>

namespace corvane {

namespace {

// The magic numbers of linux/magic.h, spelled out so no kernel header is needed.
constexpr long kProcMagic = 0x9fa0;
constexpr long kSysfsMagic = 0x62656572;
constexpr long kDebugfsMagic = 0x64626720;
constexpr long kTracefsMagic = 0x74726163;
constexpr long kSecurityfsMagic = 0x73636673;
// The root folder of every procfs mount has this inode number.
constexpr ino_t kProcRootInode = 1;

QByteArray resolved(const QByteArray &path)
{
    const std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.constData(), nullptr),
                                                           &std::free);
    return real ? QByteArray(real.get()) : QByteArray();
}

bool isQueue(const QByteArray &path, long fileSystem)
{
    const QByteArray real = resolved(path);
    const qsizetype slash = real.lastIndexOf('/');
    if (slash < 0)
        return false;
    const QByteArray name = real.mid(slash + 1);
    if (fileSystem == kTracefsMagic || fileSystem == kDebugfsMagic)
        return name == "trace_pipe" || name == "trace_pipe_raw";
    if (fileSystem != kProcMagic || name != "kmsg")
        return false;
    struct stat folder = {};
    const QByteArray parent = slash == 0 ? QByteArray("/") : real.left(slash);
    return ::stat(parent.constData(), &folder) == 0 && folder.st_ino == kProcRootInode;
}

} // namespace

KernelFile kernelFileKind(const QByteArray &path, const struct stat &info)
{
    // Every kernel file system lives on an anonymous device: a file on a disk needs no look.
    if (major(info.st_dev) != 0)
        return KernelFile::No;
    struct statfs fs = {};
    if (::statfs(path.constData(), &fs) != 0)
        return KernelFile::No;
    const long type = long(fs.f_type);
    if (type != kProcMagic && type != kSysfsMagic && type != kDebugfsMagic &&
        type != kTracefsMagic && type != kSecurityfsMagic)
        return KernelFile::No;
    return isQueue(path, type) ? KernelFile::Queue : KernelFile::Made;
}

} // namespace corvane
