// The walk of the folder scan, GetSubDirectories2016: breadth-first, one level at a time.
#include "filelist/filelisting.h"
#include "filelist/folderhandles.h"
#include "filelist/folderscan.h"
#include "filelist/rawfolder.h"
#include "platform/paths.h"
#include "platform/steps.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <iterator>
#include <optional>
#include <unordered_set>

namespace corvane {

namespace {

constexpr int kSystemHiddenFolder = AttrDirectory | AttrSystem | AttrHidden;

struct NodeKey
{
    dev_t dev;
    ino_t ino;
    bool operator==(const NodeKey &) const = default;
};

struct NodeKeyHash
{
    size_t operator()(const NodeKey &k) const
    {
        return std::hash<unsigned long long>()((unsigned long long)k.ino * 1000003ULL ^
                                               (unsigned long long)k.dev);
    }
};

constexpr int kUnexamined = INT_MIN;

struct SubFolder
{
    QString name;
    NodeKey key{};
    int word = kUnexamined;
};

using FileList = std::optional<std::vector<ListedFile>>;

// A folder of the walk's lists with its attribute word, once examined (-1: not there), and its
// files when the walk collects them and read the folder whole.
struct Folder
{
    QString path;
    int word = kUnexamined;
    FileList files;
    bool unwalked = false; // found, but a stop came before its sub-folders were looked at
};
using Level = std::vector<Folder>;

bool isDriveRoot(const QString &folder)
{
    return !folder.isEmpty() &&
           std::all_of(folder.begin(), folder.end(), [](QChar c) { return c == kSep; });
}

bool isExcludedFolder(const QString &folder, int word)
{
    return !isDriveRoot(folder) &&
           (word == kSystemHiddenFolder || word == (kSystemHiddenFolder | AttrReparsePoint));
}

bool isFolderWord(int word)
{
    return word >= 0 && (word & AttrDirectory);
}

// Unreadable (permission denied) and gone (not found) are the two failures that drop a folder
// from the list; any other failure leaves it listed.
bool dropsFolder(int error)
{
    return error == EACCES || error == ENOENT || error == ENOTDIR;
}

// The walk, one level at a time. Each level is the sub-folders of the level above, grouped by
// parent in list order; the result is the starting list followed by every level in turn, each
// level checked once as it is handed up (step 152), from the deepest level up.
class Walk
{
public:
    Walk(Services &services, const Wildcard *collect, const ScanStop *stop)
        : m_services(services), m_stop(stop),
          m_steps(services.dialogs, location(QStringLiteral("AddFolder"),
                                             QStringLiteral("GetSubDirectories2016"), kWalkTag)),
          m_collect(collect)
    {
    }

    void seed(const Level &folders)
    {
        for (const Folder &folder : folders) {
            struct stat info = {};
            QByteArray raw;
            if (nativePath(folder.path, raw) && m_handles.stat(raw, info, true))
                m_visited.insert({info.st_dev, info.st_ino});
        }
    }

    void run(Level &folders, bool recurse);

private:
    int examine(Folder &folder);
    void walkLevel(Level &folders, Level &newFolders, bool mayRepeat);
    void handUp(Level &level);
    int listSubFolders(Folder &folder, Level &newFolders);
    std::vector<SubFolder> readSubFolders(Folder &folder, int &error);
    bool takeName(const SubFolder &sub);
    bool stopped() const { return m_stop && m_stop->requested(); }

    Services &m_services;
    const ScanStop *m_stop;
    StepRunner m_steps;
    const Wildcard *m_collect; // null: the walk alone
    FolderHandles m_handles;
    std::unordered_set<NodeKey, NodeKeyHash> m_visited; // every folder entered or queued
};

int Walk::examine(Folder &folder)
{
    QByteArray raw;
    folder.word = nativePath(folder.path, raw) ? m_handles.attributeWord(raw) : -1;
    return folder.word;
}

void Walk::run(Level &folders, bool recurse)
{
    std::vector<Level> levels;
    levels.push_back(std::move(folders));
    for (size_t k = 0;; ++k) {
        Level next;
        if (k == 0)
            walkLevel(levels[0], next, true);
        else
            m_steps.step(150, [&] { walkLevel(levels[k], next, false); });
        if (next.empty())
            break;
        // Sub-folders found before a stop stay: they are handed up without being walked.
        levels.push_back(std::move(next));
        if (!recurse)
            break;
        if (stopped()) {
            for (Folder &folder : levels.back())
                folder.unwalked = true;
            break;
        }
    }
    for (size_t k = levels.size() - 1; k >= 1; --k)
        handUp(levels[k]);
    folders = std::move(levels[0]);
    for (size_t k = 1; k < levels.size(); ++k)
        std::move(levels[k].begin(), levels[k].end(), std::back_inserter(folders));
}

// Step 106 for one level: examines and lists every folder of it; the sub-folders found go to
// `newFolders`. `mayRepeat`: the list may hold a path more than once (the caller's list; the
// walk's own lists never do, as no folder is entered twice).
void Walk::walkLevel(Level &folders, Level &newFolders, bool mayRepeat)
{
    // Removal marks the first entry equal to the folder and compacts once at the end: erasing
    // at once moved the rest of the list for every folder that could not be listed.
    std::vector<bool> removed(folders.size(), false);
    for (size_t i = 0; i < folders.size(); ++i) {
        if (stopped()) {
            for (size_t j = i; j < folders.size(); ++j)
                folders[j].unwalked = true;
            break;
        }
        Folder &folder = folders[i];
        // Steps 108 and 112: whether it is a folder, and its word. A folder the walk found was
        // examined when its parent was listed; only the caller's folders are examined here.
        int word = folder.word;
        if (word == kUnexamined)
            m_steps.step(108, [&] { word = examine(folder); });
        if (!isFolderWord(word) || folder.path.size() >= PATH_MAX)
            continue;
        m_steps.step(114, [&] { m_services.pump.yield(); });
        bool excluded = false;
        m_steps.step(116, [&] { excluded = isExcludedFolder(folder.path, word); });
        if (excluded)
            continue;
        if (!dropsFolder(listSubFolders(folder, newFolders)))
            continue;
        size_t first = i;
        for (size_t j = 0; mayRepeat && j < i; ++j) {
            if (!removed[j] && folders[j].path == folder.path) {
                first = j;
                break;
            }
        }
        removed[first] = true;
    }
    if (std::find(removed.begin(), removed.end(), true) == removed.end())
        return;
    size_t kept = 0;
    for (size_t i = 0; i < folders.size(); ++i) {
        if (removed[i])
            continue;
        if (kept != i) // a vector moved onto itself would come out empty
            folders[kept] = std::move(folders[i]);
        ++kept;
    }
    folders.resize(kept);
}

// Step 152 for one level: a folder is handed up when it is still a folder, by the word found
// when its parent was listed, and not excluded.
void Walk::handUp(Level &level)
{
    size_t kept = 0;
    for (size_t i = 0; i < level.size(); ++i) {
        Folder &folder = level[i];
        bool keep = false;
        m_steps.step(152, [&] {
            const int word = folder.word == kUnexamined ? examine(folder) : folder.word;
            if (!isFolderWord(word))
                return;
            m_services.pump.yield();
            keep = !isExcludedFolder(folder.path, word);
        });
        if (!keep)
            continue;
        if (kept != i) // a vector moved onto itself would come out empty
            level[kept] = std::move(folder);
        ++kept;
    }
    level.resize(kept);
}

std::vector<SubFolder> Walk::readSubFolders(Folder &folder, int &error)
{
    std::vector<SubFolder> subs;
    QByteArray path;
    if (!nativePath(folder.path, path)) {
        error = ENOENT;
        return subs;
    }
    const int fd = m_handles.openFolder(path, error);
    RawFolder dir(fd, error);
    std::optional<FileCollector> files;
    if (m_collect)
        files.emplace(*m_collect, dir, path.size());
    QByteArray raw;
    unsigned char type = DT_UNKNOWN;
    while (dir.next(raw, type)) {
        if (files)
            files->offer(raw, type);
        if (type != DT_DIR && type != DT_LNK && type != DT_UNKNOWN)
            continue;
        struct stat info = {};
        if (!dir.statEntry(raw, info, true) || !S_ISDIR(info.st_mode))
            continue;
        SubFolder sub;
        decodeName(raw, sub.name);
        sub.key = {info.st_dev, info.st_ino};
        // Its word as the path with its final separator gives it, which follows a link; a path
        // the system's calls would refuse as too long is no folder, as examining it would say.
        const bool fits = path.size() + raw.size() + 1 < PATH_MAX;
        sub.word = fits ? attributeWord(raw, info, false) : -1;
        subs.push_back(std::move(sub));
    }
    error = dir.openError() ? dir.openError() : dir.readError();
    // Only a folder read whole stands for its files; the listing reads any other again.
    if (files && error == 0)
        folder.files = files->take();
    std::sort(subs.begin(), subs.end(), [](const SubFolder &a, const SubFolder &b) {
        return windowsNameOrder(a.name, b.name);
    });
    return subs;
}

bool Walk::takeName(const SubFolder &sub)
{
    const QString &name = sub.name;
    // A name that is not valid UTF-8 on disk is walked: its text keeps every byte.
    if (name.size() >= PATH_MAX || HasUnusualCharacters(name) || name == QLatin1String(".") ||
        name == QLatin1String(".."))
        return false;
    return m_visited.insert(sub.key).second;
}

// Steps 118 to 136: failures here end the listing of this folder silently; the sub-folders
// collected before stay collected. Returns the errno of the failure, 0 when none.
int Walk::listSubFolders(Folder &folder, Level &newFolders)
{
    int error = 0;
    try {
        for (const SubFolder &sub : readSubFolders(folder, error)) {
            m_services.pump.yield();
            if (!takeName(sub))
                continue;
            // Built in one piece: the paths of a deep tree are thousands of characters long.
            QString path;
            path.reserve(folder.path.size() + sub.name.size() + 1);
            path.append(folder.path).append(sub.name).append(kSep);
            newFolders.push_back({std::move(path), sub.word, {}});
        }
    } catch (const std::exception &) {
        return error ? error : EIO;
    }
    return error;
}

Level toLevel(FolderList &folders)
{
    Level level;
    level.reserve(folders.size());
    for (QString &folder : folders)
        level.push_back({std::move(folder), kUnexamined, {}});
    return level;
}

} // namespace

void GetSubDirectories2016(Services &services, FolderList &folders, bool recurse,
                           const ScanStop *stop)
{
    Level level = toLevel(folders);
    Walk walk(services, nullptr, stop);
    walk.seed(level);
    walk.run(level, recurse);
    folders.clear();
    folders.reserve(level.size());
    for (Folder &folder : level)
        folders.push_back(std::move(folder.path));
}

void FolderScan::walk(FolderList &folders)
{
    Level level = toLevel(folders);
    Walk walk(m_services, m_wildcard.get(), m_stop);
    walk.seed(level);
    walk.run(level, true);
    folders.clear();
    folders.reserve(level.size());
    m_walked.clear();
    m_walked.reserve(level.size());
    m_unwalked.assign(level.size(), false);
    for (Folder &folder : level) {
        m_unwalked[folders.size()] = folder.unwalked;
        folders.push_back(std::move(folder.path));
        m_walked.push_back(std::move(folder.files));
    }
    m_leftOutFolders = false;
    m_walkedPaths = folders;
}

} // namespace corvane
