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

// '*' and '?' wildcards over the folded pattern and the folded name.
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

// The name folded as the pattern is: as a whole string, so a letter outside the Basic
// Multilingual Plane (a surrogate pair) folds like any other. Plain ASCII names, nearly all of
// them, fold into the reused buffer without an allocation.
QStringView foldName(QStringView name, QString &buffer)
{
    const bool ascii =
        std::all_of(name.begin(), name.end(), [](QChar c) { return c.unicode() < 0x80; });
    if (!ascii) {
        buffer = name.toString().toCaseFolded();
        return buffer;
    }
    buffer.resize(name.size());
    QChar *out = buffer.data();
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        *out++ = QChar(u >= u'A' && u <= u'Z' ? char16_t(u + 32) : u);
    }
    return buffer;
}

class Wildcard
{
public:
    explicit Wildcard(const QString &pattern) : m_pattern(pattern.toCaseFolded())
    {
        m_everything = m_pattern == QLatin1String("*") || m_pattern == QLatin1String("*.*");
    }
    bool matches(QStringView name) const
    {
        if (m_everything)
            return true;
        const QStringView folded = foldName(name, m_folded);
        if (matchFolded(m_pattern, folded))
            return true;
        return m_pattern.endsWith(QLatin1String(".*")) &&
               matchFolded(QStringView(m_pattern).chopped(2), folded);
    }

private:
    QString m_pattern;
    bool m_everything = false;
    mutable QString m_folded; // reused for every name
};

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
    std::vector<ListedFile> files;
    QString withSep = folder;
    if (!withSep.endsWith(kSep))
        withSep += kSep;
    QByteArray rawFolder;
    if (!nativePath(withSep, rawFolder))
        return files;
    RawFolder dir(rawFolder);
    // A folder whose names can be read but which cannot be searched holds no file that stat can
    // see, so none is an existing file; the shortcut for plain names below would list them.
    struct stat self = {};
    if (!dir.statEntry(QByteArrayLiteral("."), self, true))
        return files;
    const Wildcard wildcard(pattern);
    QByteArray raw;
    unsigned char type = DT_UNKNOWN;
    QString name;
    while (dir.next(raw, type)) {
        // Folders, FIFOs, sockets and devices are never files; they are not even examined.
        if (type != DT_REG && type != DT_LNK && type != DT_UNKNOWN)
            continue;
        if (!decodeName(raw, name) || !wildcard.matches(name))
            continue;
        // The full path must stay usable by every later open, as stat on it would demand.
        if (rawFolder.size() + raw.size() >= PATH_MAX)
            continue;
        // A regular file without a leading dot can never be a plain dot-file: no stat needed.
        if (type == DT_REG && !raw.startsWith('.')) {
            files.push_back({name, false});
            continue;
        }
        struct stat own = {}, target = {};
        if (!dir.statEntry(raw, own, false))
            continue;
        const bool isLink = S_ISLNK(own.st_mode);
        if (isLink && !dir.statEntry(raw, target, true))
            continue;
        const struct stat &info = isLink ? target : own;
        if (S_ISREG(info.st_mode))
            files.push_back({name, attributeWord(raw, info, isLink) == kHiddenArchive});
    }
    std::sort(files.begin(), files.end(), [](const ListedFile &a, const ListedFile &b) {
        return windowsNameOrder(a.name, b.name);
    });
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
        // The listing has just examined each file: that is its existence test and its
        // attribute word, read once instead of three times.
        for (const ListedFile &file : ListFilesWithAttributes(folder, pattern)) {
            if (file.name.startsWith(u'~') || file.plainHidden)
                continue;
            QString path;
            path.reserve(folder.size() + 1 + file.name.size());
            path.append(folder).append(kSep).append(file.name);
            out.push_back(FixDoubleBackslashes(path));
        }
    }
}

} // namespace corvane
