#pragma once
// Folder trees for the file-list tests, made in a temporary folder, and a way to run one test
// function again as an unprivileged user (root reads every folder whatever its permissions).
#include "platform/services.h"
#include "support/fakes.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <vector>

namespace corvane::test {

class FileTree
{
public:
    FileTree();
    ~FileTree(); // also removes names QDir cannot, and trees deeper than the path limit
    bool isValid() const { return m_dir.isValid(); }
    QString root() const { return m_root; } // no final separator
    QString path(const QString &relative) const { return m_root + u'/' + relative; }

    void folder(const QString &relative); // with every missing parent
    void file(const QString &relative, const QByteArray &content = "one\ntwo\nthree\nfour\n");
    void files(const QStringList &relatives);
    void readOnly(const QString &relative);
    void noPermission(const QString &relative);
    void notSearchable(const QString &relative); // a folder whose names can be read, no more
    void link(const QString &relative, const QString &target);
    void fifo(const QString &relative);
    void socket(const QString &relative);
    // A file or folder whose last name is raw bytes (not valid UTF-8) in an existing folder.
    void rawFile(const QString &folder, const QByteArray &name);
    void rawFolder(const QString &folder, const QByteArray &name);
    // Nested folders of `nameLength` characters each below `start` until the path reaches
    // `length` characters; made relative to each parent, so it may pass the platform's limit.
    // Puts a file "deep.txt" in the deepest one and returns that folder's path.
    QString deepChain(const QString &start, int nameLength, int length);

    // Paths under the tree written relative to it ("A/b.txt"), for readable comparisons.
    QStringList relative(const std::vector<QString> &paths) const;
    QStringList relative(const QStringList &paths) const;

private:
    QTemporaryDir m_dir;
    QString m_root;
    QStringList m_locked; // folders made unreadable, opened again before removal
};

struct UnprivilegedRun
{
    bool skipped = false; // no way to change user here
    int exitCode = -1;
    QString output;
};

// The fake services with other dialogs or another settings store in place of the fakes.
inline Services replaced(FakeServices &fake, Dialogs &dialogs, SettingsStore &settings)
{
    return Services{dialogs,        fake.pump,    fake.pointer, fake.progress,
                    fake.clipboard, fake.desktop, settings,     fake.services.programDir};
}
inline Services withDialogs(FakeServices &fake, Dialogs &dialogs)
{
    return replaced(fake, dialogs, fake.settings);
}
inline Services withSettings(FakeServices &fake, SettingsStore &settings)
{
    return replaced(fake, fake.dialogs, settings);
}

// Inside a test function: when running as root, runs this very function again as "nobody"
// (whose folder permissions count), checks that it passed, and returns.
#define CORVANE_RUN_UNPRIVILEGED()                                                                 \
    do {                                                                                           \
        if (corvane::test::mustDropPrivileges()) {                                                 \
            const corvane::test::UnprivilegedRun run_ =                                            \
                corvane::test::runAsNobody(QTest::currentTestFunction());                          \
            if (run_.skipped)                                                                      \
                QSKIP("setpriv is missing: cannot run without privileges");                        \
            QVERIFY2(run_.exitCode == 0, qPrintable(run_.output));                                 \
            return;                                                                                \
        }                                                                                          \
    } while (false)

// True when this process is root and the test should instead be run again as "nobody".
bool mustDropPrivileges();
// Runs this test program again as user and group 65534 with only `testFunction`.
UnprivilegedRun runAsNobody(const QString &testFunction);

} // namespace corvane::test
