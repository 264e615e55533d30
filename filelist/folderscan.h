#pragma once
// The folder scan: the breadth-first walk that turns one folder into the list of its folders,
// and the file listing that turns that list into the paths the add commands append.
#include "platform/services.h"

#include <QString>
#include <memory>
#include <optional>
#include <vector>

namespace corvane {

// Folder paths, each ending in a separator.
using FolderList = std::vector<QString>;

// One file found by the listing: its name, and whether its attribute word is exactly hidden
// plus archive (a plain dot-file), which the file listing leaves out.
struct ListedFile
{
    QString name;
    bool plainHidden = false;
};

// The attribute word of a path (see rawfolder.h), or -1 when it cannot be read.
int AttributeWord(const QString &path);
bool IsFolder(const QString &path);
// True for code points below 32, from 127 to 159, and the question mark.
bool HasUnusualCharacters(const QString &name);
// True only for a regular file (after links) that stat can see; the file is never opened, so a
// FIFO, socket or device can never block.
bool IsExistingFile(const QString &path);
// Case-insensitive wildcards ('*', '?'); a pattern ending in ".*" also matches names without a
// dot, so "*.*" matches every name.
bool MatchesWildcard(const QString &name, const QString &pattern);

// The regular files directly inside a folder whose names match the pattern, in the order the
// Windows file system gives (ordinal order of the upper-cased names). Names that are not valid
// UTF-8 on disk are left out: they could not be opened again from their text.
std::vector<ListedFile> ListFilesWithAttributes(const QString &folder, const QString &pattern);
std::vector<QString> ListFilesInFolder(const QString &folder, const QString &pattern);

// The user's request to stop a folder scan (Escape). A scan marks itself running while it walks;
// a request made while no scan runs is forgotten.
class ScanStop
{
public:
    void request()
    {
        if (m_running > 0)
            m_requested = true;
    }
    bool requested() const { return m_requested; }

    // Marks a scan running for its lifetime; the last one to end forgets the request.
    class Running
    {
    public:
        explicit Running(ScanStop *stop) : m_stop(stop)
        {
            if (m_stop)
                ++m_stop->m_running;
        }
        ~Running()
        {
            if (m_stop && --m_stop->m_running == 0)
                m_stop->m_requested = false;
        }
        Running(const Running &) = delete;
        Running &operator=(const Running &) = delete;

    private:
        ScanStop *m_stop;
    };

private:
    int m_running = 0;
    bool m_requested = false;
};

// Extends the folder list in place, level by level. Folders that cannot be listed because they
// are unreadable or gone are removed from it; symbolic links are followed, but a folder already
// on the walk is never entered again. Yields through services.pump; failures outside the
// sub-folder listing get the error report of the walk. A stop request ends the walk at the next
// folder; the folders found until then stay in the list.
void GetSubDirectories2016(Services &services, FolderList &folders, bool recurse,
                           const ScanStop *stop = nullptr);

// The file listing after the walk: the paths of every matching file of every folder, in folder
// order, leaving out names that start with '~' and files whose attribute word is exactly
// hidden plus archive (a plain dot-file).
void ListFolderFiles(const FolderList &folders, const QString &pattern, std::vector<QString> &out);

class Wildcard;

// The walk and the file listing as the add commands run them, GetSubDirectories2016 (recursing)
// and then ListFolderFiles with one pattern, with the same results; the walk collects each
// folder's files while it reads the folder for its sub-folders, so every folder is read once.
class FolderScan
{
public:
    FolderScan(Services &services, const QString &pattern, const ScanStop *stop = nullptr);
    ~FolderScan();
    void walk(FolderList &folders);
    void listFiles(const FolderList &folders, std::vector<QString> &out);
    // The same, letting go of each folder once it is listed: the folder paths of a deep tree
    // take as much memory as its file paths, and fresh memory costs a page fault a page.
    void listFiles(FolderList &&folders, std::vector<QString> &out);
    // After the listing: whether a stop during the walk left folders out, below the folders it
    // found but did not look into. False when the stop came too late to keep less.
    bool leftOutFolders() const { return m_leftOutFolders; }

private:
    Services &m_services;
    const ScanStop *m_stop;
    std::unique_ptr<Wildcard> m_wildcard;
    // Per entry of the walked list: the files read with it (none when the walk did not read
    // that folder whole), and the entry itself, to tell whether the list changed since.
    std::vector<std::optional<std::vector<ListedFile>>> m_walked;
    FolderList m_walkedPaths;
    std::vector<bool> m_unwalked; // per entry of the walked list: found, but not looked into
    bool m_leftOutFolders = false;
};

} // namespace corvane
