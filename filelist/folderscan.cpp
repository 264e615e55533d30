#include "filelist/folderscan.h"

#include "filelist/filelisting.h"
#include "filelist/folderhandles.h"
#include "filelist/pathfix.h"
#include "filelist/rawfolder.h"
#include "platform/paths.h"

#include <QFile>

#include <algorithm>
#include <climits>

namespace corvane {

namespace {

QByteArray lastComponent(const QByteArray &path)
{
    QByteArray trimmed = path;
    while (trimmed.size() > 1 && trimmed.endsWith('/'))
        trimmed.chop(1);
    return trimmed.mid(trimmed.lastIndexOf('/') + 1);
}

} // namespace

int AttributeWord(const QString &path)
{
    QByteArray raw;
    struct stat own = {}, target = {};
    if (!nativePath(path, raw) || lstat(raw.constData(), &own) != 0)
        return -1;
    const bool isLink = S_ISLNK(own.st_mode);
    if (isLink && stat(raw.constData(), &target) != 0)
        return -1;
    return attributeWord(lastComponent(raw), isLink ? target : own, isLink);
}

bool IsFolder(const QString &path)
{
    const int word = AttributeWord(path);
    return word >= 0 && (word & AttrDirectory);
}

bool HasUnusualCharacters(const QString &name)
{
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        if (u < 32 || (u >= 127 && u <= 159) || u == u'?')
            return true;
    }
    return false;
}

bool IsExistingFile(const QString &path)
{
    QByteArray raw;
    struct stat info = {};
    return nativePath(path, raw) && stat(raw.constData(), &info) == 0 && S_ISREG(info.st_mode);
}

bool MatchesWildcard(const QString &name, const QString &pattern)
{
    return Wildcard(pattern).matches(name);
}

std::vector<ListedFile> ListFilesWithAttributes(const QString &folder, const QString &pattern)
{
    FolderHandles handles;
    return readFolderFiles(handles, folder, Wildcard(pattern));
}

std::vector<QString> ListFilesInFolder(const QString &folder, const QString &pattern)
{
    std::vector<QString> names;
    for (ListedFile &file : ListFilesWithAttributes(folder, pattern))
        names.push_back(std::move(file.name));
    return names;
}

void ListFolderFiles(const FolderList &folders, const QString &pattern, std::vector<QString> &out)
{
    // The folders come in walk order, so each is usually reached from its parent just opened.
    FolderHandles handles;
    const Wildcard wildcard(pattern);
    for (const QString &entry : folders) {
        const QString folder = entry.endsWith(kSep) ? entry.chopped(1) : entry;
        // The listing has just examined each file: that is its existence test and its
        // attribute word, read once instead of three times.
        appendFolderFiles(entry, readFolderFiles(handles, folder, wildcard), out);
    }
}

namespace {
// The very entry the walk handed out shares its text: no need to compare thousands of
// characters on a deep path.
bool sameEntry(const QString &walked, const QString &entry)
{
    return (walked.constData() == entry.constData() && walked.size() == entry.size()) ||
           walked == entry;
}
} // namespace

FolderScan::FolderScan(Services &services, const QString &pattern, const ScanStop *stop)
    : m_services(services), m_stop(stop), m_wildcard(std::make_unique<Wildcard>(pattern))
{
}

FolderScan::~FolderScan() = default;

void FolderScan::listFiles(const FolderList &folders, std::vector<QString> &out)
{
    listFiles(FolderList(folders), out);
}

void FolderScan::listFiles(FolderList &&folders, std::vector<QString> &out)
{
    FolderHandles handles;
    for (size_t i = 0; i < folders.size(); ++i) {
        const QString &entry = folders[i];
        const bool walked = i < m_walked.size();
        // What the walk read for this very entry, unless the list changed since.
        if (walked && m_walked[i].has_value() && sameEntry(m_walkedPaths[i], entry)) {
            appendFolderFiles(entry, *m_walked[i], out);
        } else {
            // A folder a stop kept the walk out of: did the stop leave folders below it out?
            const bool unwalked = walked && m_unwalked[i] && sameEntry(m_walkedPaths[i], entry);
            bool hasSubFolder = false;
            const QString folder = entry.endsWith(kSep) ? entry.chopped(1) : entry;
            appendFolderFiles(
                entry,
                readFolderFiles(handles, folder, *m_wildcard, unwalked ? &hasSubFolder : nullptr),
                out);
            m_leftOutFolders = m_leftOutFolders || hasSubFolder;
        }
        folders[i] = QString();
        if (walked) {
            m_walkedPaths[i] = QString();
            m_walked[i].reset();
        }
    }
}

} // namespace corvane
