#include "filelist/folderscan.h"

#include "filelist/pathfix.h"
#include "filelist/rawfolder.h"
#include "platform/paths.h"

#include <QFile>

#include <algorithm>
#include <climits>

namespace corvane {

namespace {

constexpr int kHiddenArchive = AttrHidden | AttrArchive;

QByteArray lastComponent(const QByteArray &path)
{
    QByteArray trimmed = path;
    while (trimmed.size() > 1 && trimmed.endsWith('/'))
        trimmed.chop(1);
    return trimmed.mid(trimmed.lastIndexOf('/') + 1);
}

bool matchFolded(QStringView pattern, QStringView name)
{
    qsizetype p = 0, s = 0, starP = -1, starS = 0;
    while (s < name.size()) {
        if (p < pattern.size() && (pattern[p] == u'?' || pattern[p] == name[s])) {
            ++p;
            ++s;
        } else if (p < pattern.size() && pattern[p] == u'*') {
            starP = p++;
            starS = s;
        } else if (starP >= 0) {
            p = starP + 1;
            s = ++starS;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == u'*')
        ++p;
    return p == pattern.size();
}

// The pattern folded once, so a folder of many names folds only the names.
class Wildcard
{
public:
    explicit Wildcard(const QString &pattern) : m_pattern(pattern.toCaseFolded()) {}
    bool matches(const QString &name) const
    {
        const QString folded = name.toCaseFolded();
        if (matchFolded(m_pattern, folded))
            return true;
        return m_pattern.endsWith(QStringLiteral(".*")) &&
               matchFolded(QStringView(m_pattern).chopped(2), folded);
    }

private:
    QString m_pattern;
};

template <class T> void sortAsWindowsLists(std::vector<T> &items, QString T::*name)
{
    std::vector<std::pair<QString, T>> keyed;
    keyed.reserve(items.size());
    for (T &item : items)
        keyed.emplace_back((item.*name).toUpper(), std::move(item));
    std::sort(keyed.begin(), keyed.end(), [name](const auto &a, const auto &b) {
        if (a.first != b.first)
            return a.first < b.first;
        return a.second.*name < b.second.*name; // names differing only in case: stay stable
    });
    items.clear();
    for (auto &entry : keyed)
        items.push_back(std::move(entry.second));
}

} // namespace

int AttributeWord(const QString &path)
{
    const QByteArray raw = QFile::encodeName(path);
    struct stat own
    {
    }, target{};
    if (raw.isEmpty() || lstat(raw.constData(), &own) != 0)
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
    const QByteArray raw = QFile::encodeName(path);
    struct stat info
    {
    };
    return !raw.isEmpty() && stat(raw.constData(), &info) == 0 && S_ISREG(info.st_mode);
}

bool MatchesWildcard(const QString &name, const QString &pattern)
{
    return Wildcard(pattern).matches(name);
}

std::vector<ListedFile> ListFilesWithAttributes(const QString &folder, const QString &pattern)
{
    std::vector<ListedFile> files;
    QString withSep = folder;
    if (!withSep.endsWith(kSep))
        withSep += kSep;
    const QByteArray rawFolder = QFile::encodeName(withSep);
    RawFolder dir(rawFolder);
    const Wildcard wildcard(pattern);
    QByteArray raw;
    unsigned char type = DT_UNKNOWN;
    QString name;
    while (dir.next(raw, type)) {
        if (type == DT_DIR || !decodeName(raw, name) || !wildcard.matches(name))
            continue;
        // The full path must stay usable by every later open, as stat on it would demand.
        if (rawFolder.size() + raw.size() >= PATH_MAX)
            continue;
        struct stat own
        {
        }, target{};
        if (!dir.statEntry(raw, own, false))
            continue;
        const bool isLink = S_ISLNK(own.st_mode);
        if (isLink && !dir.statEntry(raw, target, true))
            continue;
        const struct stat &info = isLink ? target : own;
        if (!S_ISREG(info.st_mode))
            continue;
        files.push_back({name, attributeWord(raw, info, isLink)});
    }
    sortAsWindowsLists(files, &ListedFile::name);
    return files;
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
    for (const QString &entry : folders) {
        const QString folder = entry.endsWith(kSep) ? entry.chopped(1) : entry;
        // The listing has just stat'ed each file: that is its existence test and its attribute
        // word, read once instead of three times.
        for (const ListedFile &file : ListFilesWithAttributes(folder, pattern)) {
            if (file.name.startsWith(u'~') || file.attributes == kHiddenArchive)
                continue;
            out.push_back(FixDoubleBackslashes(folder + kSep + file.name));
        }
    }
}

} // namespace corvane
