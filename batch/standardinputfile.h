#pragma once
// "-" among the input paths is standard input, read as one file, as grep reads it. Standard
// input is copied once into an unnamed file (batch/unnamedfile.h), so that it can be read
// like any listed file: by the read-ahead workers, and again when "-" is listed twice.
#include "engine/readahead.h"

#include <QString>
#include <vector>

namespace corvane {

inline const QString kStandardInputPath = QStringLiteral("-");

class StandardInputFile
{
public:
    StandardInputFile() = default;
    ~StandardInputFile();
    StandardInputFile(const StandardInputFile &) = delete;
    StandardInputFile &operator=(const StandardInputFile &) = delete;

    // Reads standard input when "-" is among the paths. listIsStandardInput: standard input is
    // a list of paths already (--files-from -), and cannot be a file too. The problem, or the
    // empty text.
    QString readIfListed(const std::vector<QString> &paths, bool listIsStandardInput);
    // Opens "-" as the copy of standard input, every other path on disk.
    FileOpener opener() const;

private:
    int m_fd = -1;
};

} // namespace corvane
