#pragma once
// The file listing of one folder: which of its entries are files the scan lists. Shared by the
// file listing after the walk and by the walk itself, which collects each folder's files while
// it reads the folder for its sub-folders, so that a scan reads every folder once.
#include "filelist/folderhandles.h"
#include "filelist/folderscan.h"
#include "filelist/rawfolder.h"

#include <QString>
#include <vector>

namespace corvane {

// Case-insensitive wildcards ('*', '?'): the pattern and each name folded the same way, as
// whole strings.
class Wildcard
{
public:
    explicit Wildcard(const QString &pattern);
    bool matches(QStringView name) const;

private:
    QString m_pattern;
    bool m_everything = false;
    mutable QString m_folded; // reused for every name
};

// Takes a folder's entries as they are read and keeps the matching regular files.
class FileCollector
{
public:
    // `folderBytes`: the length of the folder's path with its final separator.
    FileCollector(const Wildcard &wildcard, const RawFolder &dir, qsizetype folderBytes)
        : m_wildcard(wildcard), m_dir(dir), m_folderBytes(folderBytes)
    {
    }
    void offer(const QByteArray &raw, unsigned char type);
    // The files in the order the Windows file system gives (upper-cased ordinal order).
    std::vector<ListedFile> take();

private:
    bool searchable();

    const Wildcard &m_wildcard;
    const RawFolder &m_dir;
    qsizetype m_folderBytes;
    int m_searchable = -1; // unknown until the first candidate
    QString m_name;
    std::vector<ListedFile> m_files;
};

// The files of one folder, read from disk. `hasSubFolder`, when given, tells whether the folder
// holds a folder too (a link to one counts).
std::vector<ListedFile> readFolderFiles(FolderHandles &handles, const QString &folder,
                                        const Wildcard &wildcard, bool *hasSubFolder = nullptr);

// Appends the paths of a folder's listed files, leaving out names that start with '~' and
// plain dot-files. `entry` is the folder as the folder list holds it.
void appendFolderFiles(const QString &entry, const std::vector<ListedFile> &files,
                       std::vector<QString> &out);

} // namespace corvane
