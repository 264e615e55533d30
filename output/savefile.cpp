#include "output/savefile.h"

#include "platform/exitcleanup.h"
#include "platform/paths.h"

#include <QDir>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace corvane {

CheckedSaveFile::CheckedSaveFile(const QString &path) : m_path(path) {}

CheckedSaveFile::~CheckedSaveFile()
{
    // A save that never reached its end must not leave its new file behind.
    m_fd.close();
    if (!m_temporary.isEmpty() && !m_keepTemporary)
        ::unlink(m_temporary.constData());
    forgetTemporary(m_temporarySlot);
}

bool CheckedSaveFile::fail(const QString &reason)
{
    if (m_failure.isEmpty())
        m_failure = QStringLiteral("Cannot save the file \"%1\": %2")
                        .arg(QDir::toNativeSeparators(shownPath(m_path)), reason);
    m_fd.close();
    if (!m_temporary.isEmpty() && !m_keepTemporary)
        ::unlink(m_temporary.constData());
    forgetTemporary(std::exchange(m_temporarySlot, -1));
    m_temporary.clear();
    return false;
}

bool CheckedSaveFile::failWithErrno()
{
    return fail(qt_error_string(errno));
}

// Gives the new file the old one's owner, group and permission bits; false when the owner or
// the group cannot be given away, and the old file must then be rewritten in place.
bool CheckedSaveFile::takeOwnerAndMode()
{
    const struct stat &old = m_target.info;
    struct stat mine = {};
    if (::fstat(m_fd.get(), &mine) != 0)
        return false;
    if ((mine.st_uid != old.st_uid || mine.st_gid != old.st_gid) &&
        ::fchown(m_fd.get(), old.st_uid, old.st_gid) != 0)
        return false;
    // After the owner, since a change of owner clears the set-user-ID and set-group-ID bits.
    return ::fchmod(m_fd.get(), old.st_mode & 07777) == 0;
}

bool CheckedSaveFile::open()
{
    // The file calls would stop at the NUL and write over another file.
    if (m_path.contains(QChar(0)))
        return fail(badFileNameText());
    m_target = findSaveTarget(m_path);
    if (!m_target.problem.isEmpty())
        return fail(m_target.problem);
    const QByteArray target = nativePath(m_target.path);
    // A new file gets the mode the user's umask gives any new file; a copy for a rewrite in
    // place stays private.
    const mode_t mode = m_target.exists ? 0600 : 0666;
    bool lockedFolder = false;
    {
        // A signal between creating the new file and registering it would leave it behind.
        const TerminationDeferred whileRegistering;
        m_fd.reset(createTemporaryIn(folderOf(target), mode, &m_temporary));
        // A file we may write in a folder we may not: no new name can stand beside it, so it
        // is rewritten in place from a copy in the temporary folder.
        lockedFolder = !m_fd.isOpen() && errno == EACCES && m_target.exists;
        if (lockedFolder)
            m_fd.reset(createTemporaryIn(QFile::encodeName(QDir::tempPath()), 0600, &m_temporary));
        if (m_fd.isOpen())
            m_temporarySlot = registerTemporary(m_temporary);
    }
    if (!m_fd.isOpen())
        return failWithErrno();
    if (m_target.exists)
        m_inPlace = lockedFolder || m_target.info.st_nlink > 1 || !takeOwnerAndMode();
    return true;
}

bool CheckedSaveFile::write(QByteArrayView bytes)
{
    if (!m_failure.isEmpty() || !m_fd.isOpen())
        return false;
    if (!writeAll(m_fd.get(), bytes.data(), bytes.size()))
        return failWithErrno();
    m_size += bytes.size();
    return true;
}

bool CheckedSaveFile::commit()
{
    if (!m_failure.isEmpty() || !m_fd.isOpen())
        return false;
    // From here on the new text takes the target's place: a signal waits until that is done
    // (an interrupted rewrite in place would leave the file half old, half new).
    const TerminationDeferred untilReplaced;
    if (::fdatasync(m_fd.get()) != 0 || !m_fd.close())
        return failWithErrno();
    if (!stillTheSameTarget())
        return fail(QStringLiteral("something else took its place while it was being saved"));
    return m_inPlace ? rewriteInPlace() : replaceByRename();
}

// Whatever stood at the target when the save began stands there still.
bool CheckedSaveFile::stillTheSameTarget() const
{
    struct stat now = {};
    if (::lstat(nativePath(m_target.path).constData(), &now) != 0)
        return !m_target.exists && errno == ENOENT;
    return m_target.exists && now.st_dev == m_target.info.st_dev &&
           now.st_ino == m_target.info.st_ino;
}

bool CheckedSaveFile::replaceByRename()
{
    if (::rename(m_temporary.constData(), nativePath(m_target.path).constData()) != 0)
        return failWithErrno();
    forgetTemporary(std::exchange(m_temporarySlot, -1));
    m_temporary.clear();
    return true;
}

bool CheckedSaveFile::rewriteInPlace()
{
    const QByteArray target = nativePath(m_target.path);
    UniqueFd into(::open(target.constData(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    UniqueFd from(::open(m_temporary.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (!into.isOpen() || !from.isOpen())
        return failWithErrno();
    struct stat opened = {};
    if (::fstat(into.get(), &opened) != 0)
        return failWithErrno();
    if (opened.st_dev != m_target.info.st_dev || opened.st_ino != m_target.info.st_ino)
        return fail(QStringLiteral("something else took its place while it was being saved"));
    // Claim the room first: where the file system can, a full disk stops the save here, before
    // a byte of the old file is touched.
    if (m_size > 0 && ::fallocate(into.get(), FALLOC_FL_KEEP_SIZE, 0, off_t(m_size)) != 0 &&
        errno != EOPNOTSUPP && errno != ENOSYS)
        return failWithErrno();
    if (!copyInto(from.get(), into.get(), m_size) || ::ftruncate(into.get(), off_t(m_size)) != 0 ||
        ::fdatasync(into.get()) != 0 || !into.close()) {
        const QString reason = qt_error_string(errno);
        m_keepTemporary = true; // the only whole copy of the new text: kept on a signal too
        forgetTemporary(std::exchange(m_temporarySlot, -1));
        return fail(
            QStringLiteral("%1. The file may hold only part of the new text; all of it "
                           "is in \"%2\".")
                .arg(reason, QDir::toNativeSeparators(shownPath(pathFromNative(m_temporary)))));
    }
    from.close();
    ::unlink(m_temporary.constData());
    forgetTemporary(std::exchange(m_temporarySlot, -1));
    m_temporary.clear();
    return true;
}

QString saveWholeFile(const QString &path, QByteArrayView bytes)
{
    CheckedSaveFile file(path);
    if (file.open() && file.write(bytes) && file.commit())
        return QString();
    return file.failure();
}

} // namespace corvane
