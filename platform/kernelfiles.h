#pragma once
// Files the kernel makes up as they are read (procfs, sysfs, debugfs, tracefs, securityfs) are
// regular files to stat, but not ordinary ones: the size they report says nothing (0 for most
// of them, /proc/kallsyms among them, and 128 TiB for /proc/kcore), some go on far beyond any
// text (/proc/<pid>/pagemap reads as hundreds of GiB), and a few hand each piece of their text
// to one reader only, so that reading them takes it from its real reader: /proc/kmsg (the
// kernel's messages, then missing from the system log) and the tracing pipes.
//
// So a kernel file is read only up to a bound far above any kernel text meant for people
// (/proc/kallsyms, the largest, is some MiB), and the queues are refused as devices are.
#include <QByteArray>
#include <QtGlobal>
#include <sys/stat.h>

namespace corvane {

enum class KernelFile {
    No,    // an ordinary file
    Made,  // made up as it is read: read up to kKernelFileBound
    Queue, // reading takes its text from its real reader: never read
};

constexpr qint64 kKernelFileBound = qint64(32) << 20;

// What the regular file at path (described by info, after links) is.
KernelFile kernelFileKind(const QByteArray &path, const struct stat &info);

} // namespace corvane
