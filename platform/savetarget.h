#pragma once
// What a save finds at the path the user named, before anything is written there.
//
// Only a regular file is ever replaced: a folder, a FIFO, a device or a socket is refused and
// never opened, so a pipe without a reader cannot hang the window and a device keeps its node.
// A file without any write bit is refused for every user, root included (it is read-only).
//
// A symbolic link is followed only where the kernel's rule for shared folders would follow it
// (fs.protected_symlinks): inside a sticky folder that everyone may write to, only a link owned
// by the user or by the folder's owner. So a link planted in /tmp by another user never turns
// a save into a write over some other file the user may write. Every link of a chain meets the
// rule, whether the system's switch for it is on or not.
#include <QString>
#include <sys/stat.h>

namespace corvane {

struct SaveTarget
{
    QString path;        // the file to replace or create, after the links that were followed
    bool exists = false; // a regular file stands at path, described by info
    struct stat info = {};
    QString problem; // why nothing may be written there; empty when the save may go on
};

SaveTarget findSaveTarget(const QString &path);

// May this user follow a link with this owner that stands in this folder?
bool mayFollowLink(uid_t linkOwner, const struct stat &folder, uid_t user);

// The folder part of a path as the kernel reads it: "." for a bare name, "/" at the root.
QByteArray folderOf(const QByteArray &path);

} // namespace corvane
