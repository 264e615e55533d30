#include "filelist/filelisting.h"

#include "filelist/pathfix.h"
#include "platform/paths.h"

#include <algorithm>
#include <climits>

namespace corvane {

namespace {

constexpr int kHiddenArchive = AttrHidden | AttrArchive;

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

// Whether an entry is a folder, after links.
bool isFolderEntry(const RawFolder &dir, const QByteArray &raw, unsigned char type)
{
    if (type != DT_DIR && type != DT_LNK && type != DT_UNKNOWN)
        return false;
    struct stat info = {};
    return type == DT_DIR || (dir.statEntry(raw, info, true) && S_ISDIR(info.st_mode));
}

} // namespace

Wildcard::Wildcard(const QString &pattern) : m_pattern(pattern.toCaseFolded())
{
    m_everything = m_pattern == QLatin1String("*") || m_pattern == QLatin1String("*.*");
}

bool Wildcard::matches(QStringView name) const
{
    if (m_everything)
        return true;
    const QStringView folded = foldName(name, m_folded);
    if (matchFolded(m_pattern, folded))
        return true;
    return m_pattern.endsWith(QLatin1String(".*")) &&
           matchFolded(QStringView(m_pattern).chopped(2), folded);
}

bool FileCollector::searchable()
{
    // A folder whose names can be read but which cannot be searched holds no file that stat can
    // see, so none is an existing file; the shortcut for plain names below would list them.
    if (m_searchable < 0) {
        struct stat self = {};
        m_searchable = m_dir.statEntry(QByteArrayLiteral("."), self, true) ? 1 : 0;
    }
    return m_searchable == 1;
}

void FileCollector::offer(const QByteArray &raw, unsigned char type)
{
    // Folders, FIFOs, sockets and devices are never files; they are not even examined.
    if (type != DT_REG && type != DT_LNK && type != DT_UNKNOWN)
        return;
    decodeName(raw, m_name);
    if (!m_wildcard.matches(m_name))
        return;
    // The full path must stay usable by every later open, as stat on it would demand.
    if (m_folderBytes + raw.size() >= PATH_MAX || !searchable())
        return;
    // A regular file without a leading dot can never be a plain dot-file: no stat needed.
    if (type == DT_REG && !raw.startsWith('.')) {
        m_files.push_back({m_name, false});
        return;
    }
    struct stat own = {}, target = {};
    if (!m_dir.statEntry(raw, own, false))
        return;
    const bool isLink = S_ISLNK(own.st_mode);
    if (isLink && !m_dir.statEntry(raw, target, true))
        return;
    const struct stat &info = isLink ? target : own;
    if (S_ISREG(info.st_mode))
        m_files.push_back({m_name, attributeWord(raw, info, isLink) == kHiddenArchive});
}

std::vector<ListedFile> FileCollector::take()
{
    std::sort(m_files.begin(), m_files.end(), [](const ListedFile &a, const ListedFile &b) {
        return windowsNameOrder(a.name, b.name);
    });
    return std::move(m_files);
}

std::vector<ListedFile> readFolderFiles(FolderHandles &handles, const QString &folder,
                                        const Wildcard &wildcard, bool *hasSubFolder)
{
    QString withSep = folder;
    if (!withSep.endsWith(kSep))
        withSep += kSep;
    QByteArray rawFolder;
    if (!nativePath(withSep, rawFolder))
        return {};
    int error = 0;
    const int fd = handles.openFolder(rawFolder, error);
    RawFolder dir(fd, error);
    FileCollector collector(wildcard, dir, rawFolder.size());
    QByteArray raw;
    unsigned char type = DT_UNKNOWN;
    while (dir.next(raw, type)) {
        collector.offer(raw, type);
        if (hasSubFolder && !*hasSubFolder && isFolderEntry(dir, raw, type))
            *hasSubFolder = true;
    }
    return collector.take();
}

void appendFolderFiles(const QString &entry, const std::vector<ListedFile> &files,
                       std::vector<QString> &out)
{
    const QStringView folder = entry.endsWith(kSep) ? QStringView(entry).chopped(1) : entry;
    // A name holds no separator and is never empty, so no doubled separator starts or ends in
    // it: fixing the folder part once gives what fixing every whole path gives, without
    // rescanning a long folder path for each of its files.
    QString prefix;
    prefix.reserve(folder.size() + 1);
    prefix.append(folder).append(kSep);
    prefix = FixDoubleBackslashes(prefix);
    for (const ListedFile &file : files) {
        if (file.name.startsWith(u'~') || file.plainHidden)
            continue;
        QString path;
        path.reserve(prefix.size() + file.name.size());
        path.append(prefix).append(file.name);
        out.push_back(std::move(path));
    }
}

} // namespace corvane
