#pragma once
// Writes a file the user asked for so that a failure never destroys the old one: the bytes go
// to a temporary file beside the target, which replaces the target only when every byte
// reached the disk. A short write, a failed flush or a failed rename cancels the whole save and
// leaves the old file byte-identical, with no temporary file behind.
#include <QByteArrayView>
#include <QSaveFile>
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

    QString m_path;
    QSaveFile m_file;
    QString m_failure;
};

// One whole file in one go; the failure text, or the empty text on success.
QString saveWholeFile(const QString &path, QByteArrayView bytes);

} // namespace corvane
