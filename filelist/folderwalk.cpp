// The walk of the folder scan, GetSubDirectories2016: breadth-first, one level per recursion.
#include "filelist/folderscan.h"
#include "filelist/rawfolder.h"
#include "platform/paths.h"
#include "platform/steps.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <climits>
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

struct SubFolder
{
    QString name;
    bool decodable = true;
    NodeKey key{};
};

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

// Unreadable (permission denied) and gone (not found) are the two failures that drop a folder
// from the list; any other failure leaves it listed.
bool dropsFolder(int error)
{
    return error == EACCES || error == ENOENT || error == ENOTDIR;
}

class Walk
{
public:
    Walk(Services &services, const ScanStop *stop)
        : m_services(services), m_stop(stop),
          m_steps(services.dialogs, location(QStringLiteral("AddFolder"),
                                             QStringLiteral("GetSubDirectories2016"), kWalkTag))
    {
    }

    void seed(const FolderList &folders)
    {
        for (const QString &folder : folders) {
            struct stat info = {};
            QByteArray raw;
            if (nativePath(folder, raw) && stat(raw.constData(), &info) == 0)
                m_visited.insert({info.st_dev, info.st_ino});
        }
    }

    // Returns how many folders it appended to `folders` (the deeper levels it handed up).
    size_t run(FolderList &folders, bool recurse);

private:
    int listSubFolders(const QString &folder, FolderList &newFolders);
    std::vector<SubFolder> readSubFolders(const QString &folder, int &error);
    bool takeName(const SubFolder &sub);

    bool stopped() const { return m_stop && m_stop->requested(); }

    Services &m_services;
    const ScanStop *m_stop;
    StepRunner m_steps;
    std::unordered_set<NodeKey, NodeKeyHash> m_visited; // every folder entered or queued
};

size_t Walk::run(FolderList &folders, bool recurse)
{
    FolderList newFolders;
    for (qsizetype i = 0; i < qsizetype(folders.size()) && !stopped(); ++i) {
        const QString folder = folders[size_t(i)];
        bool isFolder = false;
        m_steps.step(108, [&] { isFolder = IsFolder(folder); });
        if (!isFolder || folder.size() >= PATH_MAX)
            continue;
        int word = -1;
        m_steps.step(112, [&] { word = AttributeWord(folder); });
        m_steps.step(114, [&] { m_services.pump.yield(); });
        // A folder that vanished since step 108 is dropped like one whose listing fails.
        int error = word < 0 ? ENOENT : 0;
        if (error == 0) {
            bool excluded = false;
            m_steps.step(116, [&] { excluded = isExcludedFolder(folder, word); });
            if (excluded)
                continue;
            error = listSubFolders(folder, newFolders);
        }
        if (!dropsFolder(error))
            continue;
        const auto at = std::find(folders.begin(), folders.end(), folder);
        if (at != folders.end()) {
            if (at - folders.begin() <= i)
                --i;
            folders.erase(at);
        }
    }
    size_t deeper = 0;
    if (recurse && !newFolders.empty() && !stopped())
        m_steps.step(150, [&] { deeper = run(newFolders, true); });
    // The folders of this level are checked as they are handed up; the deeper ones were checked
    // when the level below handed them up. Checking those again at every level above would
    // examine each folder once per level above it, on ever longer paths: a chain of 2,000
    // nested folders would take minutes.
    const size_t direct = newFolders.size() - deeper;
    const size_t before = folders.size();
    for (size_t i = 0; i < newFolders.size(); ++i) {
        QString &folder = newFolders[i];
        if (i >= direct) {
            folders.push_back(std::move(folder));
            continue;
        }
        m_steps.step(152, [&] {
            if (!IsFolder(folder))
                return;
            m_services.pump.yield();
            if (!isExcludedFolder(folder, AttributeWord(folder)))
                folders.push_back(std::move(folder));
        });
    }
    return folders.size() - before;
}

std::vector<SubFolder> Walk::readSubFolders(const QString &folder, int &error)
{
    std::vector<SubFolder> subs;
    QByteArray path;
    if (!nativePath(folder, path)) {
        error = ENOENT;
        return subs;
    }
    RawFolder dir(path);
    QByteArray raw;
    unsigned char type = DT_UNKNOWN;
    while (dir.next(raw, type)) {
        if (type != DT_DIR && type != DT_LNK && type != DT_UNKNOWN)
            continue;
        struct stat info = {};
        if (!dir.statEntry(raw, info, true) || !S_ISDIR(info.st_mode))
            continue;
        SubFolder sub;
        sub.decodable = decodeName(raw, sub.name);
        sub.key = {info.st_dev, info.st_ino};
        subs.push_back(std::move(sub));
    }
    error = dir.openError() ? dir.openError() : dir.readError();
    std::sort(subs.begin(), subs.end(), [](const SubFolder &a, const SubFolder &b) {
        return windowsNameOrder(a.name, b.name);
    });
    return subs;
}

bool Walk::takeName(const SubFolder &sub)
{
    const QString &name = sub.name;
    // A name that is not valid UTF-8 on disk counts as unusual, like a character the Windows
    // code page cannot carry.
    if (!sub.decodable || name.size() >= PATH_MAX || HasUnusualCharacters(name) ||
        name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    return m_visited.insert(sub.key).second;
}

// Steps 118 to 136: failures here end the listing of this folder silently; the sub-folders
// collected before stay collected. Returns the errno of the failure, 0 when none.
int Walk::listSubFolders(const QString &folder, FolderList &newFolders)
{
    int error = 0;
    try {
        for (const SubFolder &sub : readSubFolders(folder, error)) {
            m_services.pump.yield();
            if (takeName(sub))
                newFolders.push_back(folder + sub.name + kSep);
        }
    } catch (const std::exception &) {
        return error ? error : EIO;
    }
    return error;
}

} // namespace

void GetSubDirectories2016(Services &services, FolderList &folders, bool recurse,
                           const ScanStop *stop)
{
    Walk walk(services, stop);
    walk.seed(folders);
    walk.run(folders, recurse);
}

} // namespace corvane
