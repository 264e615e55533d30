#pragma once
// Writes a file the user asked for so that a failure never harms what stands at the path.
//
// Only a regular file is replaced (see platform/savetarget.h for what is refused and which
// symbolic links are followed). The bytes go to a new file with a short unique name beside the
// target, every write checked and the whole flushed to the disk. Then:
// - a new file, or a file with one name whose owner and group the new file can take, is
//   replaced by renaming the new file over it, with the old file's permission bits, owner and
//   group; a failure up to the rename leaves the old file byte-identical;
// - a file with several hard links, or one whose owner or group we may not give away, is
//   rewritten in place from the verified copy, so every name shows the new text and the owner
//   stays. Room for the new size is claimed first, so a full disk stops the save before the
//   file is touched; if a write into it still fails, the report says so and names the copy,
//   which holds the whole new text.
// - a file the user may write in a folder the user may not write to gets the same rewrite in
//   place, from a copy in the temporary folder (no new name can be made beside it). The price
//   is the one every rewrite in place pays: the file is not swapped whole, so a crash or a
//   power cut during the rewrite can leave it part old, part new. Refusing would keep the old
//   text safe but make such a file impossible to save over at all, where any editor can.
// Nothing is left beside the target or in the temporary folder, except that copy after a
// failed rewrite in place; not even when a signal ends the program (platform/exitcleanup.h),
// which waits while the target is being replaced.
#include "platform/rawfile.h"
#include "platform/savetarget.h"

#include <QByteArrayView>
#include <QString>

namespace corvane {

class CheckedSaveFile
{
public:
    explicit CheckedSaveFile(const QString &path);
    ~CheckedSaveFile();
    CheckedSaveFile(const CheckedSaveFile &) = delete;
    CheckedSaveFile &operator=(const CheckedSaveFile &) = delete;

    // Each returns false on failure; failure() then names the path and the reason, and the
    // save is cancelled (later calls return false too).
    bool open();
    bool write(QByteArrayView bytes);
    bool commit();

    const QString &failure() const { return m_failure; }

private:
    bool fail(const QString &reason);
    bool failWithErrno();
    bool takeOwnerAndMode();
    bool stillTheSameTarget() const;
    bool replaceByRename();
    bool rewriteInPlace();

    QString m_path;
    SaveTarget m_target;
    UniqueFd m_fd;
    QByteArray m_temporary;   // the new file beside the target, while it is ours to remove
    int m_temporarySlot = -1; // where a signal that ends the program finds it to remove it
    bool m_inPlace = false;
    bool m_keepTemporary = false;
    qint64 m_size = 0;
    QString m_failure;
};

// One whole file in one go; the failure text, or the empty text on success.
QString saveWholeFile(const QString &path, QByteArrayView bytes);

} // namespace corvane
