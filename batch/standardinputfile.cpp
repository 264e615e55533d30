/*
 * Copies standard input into an unnamed file when the path list names it. It then builds an opener
 * that serves that path from the copy and every other path from the disk opener. Each open reopens
 * the copy, so every reader starts from its beginning.
 */
#include "batch/standardinputfile.h"

#include "batch/unnamedfile.h"
#include "engine/bytesource.h"
#include "platform/steps.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace corvane {

StandardInputFile::~StandardInputFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

QString StandardInputFile::readIfListed(const std::vector<QString> &paths, bool listIsStandardInput)
{
    // If the path is not listed, standard input is left unread and m_fd stays −1.
    if (std::find(paths.begin(), paths.end(), kStandardInputPath) == paths.end())
        return QString();
    if (listIsStandardInput)
        return QStringLiteral("Standard input is the list of paths (--files-from -), so it cannot "
                              "be the file - as well.");
    QString why;
    m_fd = copyIntoUnnamedFile(STDIN_FILENO, &why);
    return m_fd < 0 ? QStringLiteral("Cannot read standard input: ") + why : QString();
}

FileOpener StandardInputFile::opener() const
{
    return [fd = m_fd, disk = diskOpener()](const QString &path) -> std::unique_ptr<ByteSource> {
        // Until readIfListed made a copy, even the standard-input path goes to the disk opener.
        if (fd < 0 || path != kStandardInputPath)
            return disk(path);
        const int own = reopen(fd); // an offset of its own, for every reader
        if (own < 0)
            throw StepFailure(QString::fromLocal8Bit(std::strerror(errno)));
        return std::make_unique<FileSource>(own);
    };
}

} // namespace corvane
