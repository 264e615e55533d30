#include "output/savefile.h"

#include "platform/paths.h"

#include <QDir>
#include <QFileInfo>

namespace corvane {

CheckedSaveFile::CheckedSaveFile(const QString &path) : m_path(path), m_file(path) {}

CheckedSaveFile::~CheckedSaveFile()
{
    // A save that never reached commit() must not leave its temporary file behind.
    if (m_file.isOpen())
        m_file.cancelWriting();
}

bool CheckedSaveFile::fail(const QString &reason)
{
    if (m_failure.isEmpty())
        m_failure = QStringLiteral("Cannot save the file \"%1\": %2")
                        .arg(QDir::toNativeSeparators(m_path), reason);
    if (m_file.isOpen()) {
        m_file.cancelWriting();
        m_file.commit(); // after cancelWriting() this only removes the temporary file
    }
    return false;
}

bool CheckedSaveFile::open()
{
    // The file calls would stop at the NUL and write over another file.
    if (m_path.contains(QChar(0)))
        return fail(badFileNameText());
    if (QFileInfo(m_path).isDir())
        return fail(QStringLiteral("it is a folder"));
    // Unbuffered: our callers write large chunks, and a full disk shows at the write itself.
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return fail(m_file.errorString());
    return true;
}

bool CheckedSaveFile::write(QByteArrayView bytes)
{
    if (!m_failure.isEmpty() || !m_file.isOpen())
        return false;
    // A short count says nothing about the reason; writing the rest once more either goes on
    // or fails outright, and then the error names it (a full disk, a file-size limit).
    while (!bytes.isEmpty()) {
        const qint64 written = m_file.write(bytes.data(), bytes.size());
        if (written <= 0)
            return fail(m_file.errorString());
        bytes = bytes.sliced(written);
    }
    return true;
}

bool CheckedSaveFile::commit()
{
    if (!m_failure.isEmpty() || !m_file.isOpen())
        return false;
    // Qt can report a successful commit after a failed buffered write, so check the flush too.
    if (!m_file.flush() || m_file.error() != QFileDevice::NoError)
        return fail(m_file.errorString());
    // A failed commit removes the temporary file itself and leaves the old file alone.
    if (!m_file.commit())
        return fail(m_file.errorString());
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
