#pragma once
// Fixtures for the engine's tests: files made in a temporary folder, a plain file list and a
// headless extraction run wired to the test doubles.
#include "engine/extractionrun.h"
#include "engine/options.h"
#include "engine/pathlist.h"
#include "engine/resultsmodel.h"
#include "support/fakes.h"

#include <QByteArray>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <vector>

namespace corvane::test {

// Writes bytes to dir/name and returns the full path.
QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes);

// File names as the file system may hold them, and how every list, output and message shows
// them: bytes that are not UTF-8, line breaks, a TAB.
struct OddName
{
    const char *tag;
    QByteArray bytes;
    QString shown;
};
std::vector<OddName> oddFileNames();
// For a test's _data(): the columns "name" (QByteArray) and "shown" (QString), a row per name.
void addOddNameRows();

// Removes the file when it goes out of scope: QTemporaryDir leaves a name that is not UTF-8
// behind.
class RemovedAtEnd
{
public:
    explicit RemovedAtEnd(const QString &path) : m_path(path) {}
    ~RemovedAtEnd();
    RemovedAtEnd(const RemovedAtEnd &) = delete;
    RemovedAtEnd &operator=(const RemovedAtEnd &) = delete;

private:
    QString m_path;
};

class VectorPathList : public PathList
{
public:
    QStringList paths;
    int pathCount() const override { return int(paths.size()); }
    QString pathAt(int i) const override;
};

struct RunFixture
{
    FakeServices fake;
    VectorPathList files;
    PlainOptions options;
    ResultsModel results;
    ExtractionRun run{fake.services, files, options, results};

    QStringList rows() const;
    QStringList messages() const { return fake.dialogs.messages(); }
};

// A folder under /tmp, so that an unprivileged child can reach it whatever TMPDIR says, holding
// "locked.txt" (no permission for anyone; "needle locked") and "open.txt" (readable by all;
// "needle open"). `made` is false when the folder or the lock could not be made.
struct LockedAndOpenFiles
{
    LockedAndOpenFiles();
    QTemporaryDir dir{QStringLiteral("/tmp/corvane-unreadable-XXXXXX")};
    QString locked;
    QString open;
    bool made = false;
};

// "rows\x1fmessages" of a run done in a child process under user and group 65534, so a
// file without read permission really is unreadable even when the tests run as root.
// The run reads the given paths by text with the given search text, A = 0, B = 0.
QString runAsNobody(const QStringList &paths, const QString &find);

// What body returns when it runs in a child process under user and group 65534 (when the
// tests run as root; otherwise as the current user). "child failed" when it could not run.
QString inChildAsNobody(const std::function<QString()> &body);

} // namespace corvane::test
