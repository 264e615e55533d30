/*
 * Builds the engine tests' fixtures. It writes files byte for byte into a temporary folder,
 * supplies the table of odd file names for data-driven tests, and sets up a folder with one
 * unreadable file and one readable file. It can also run a body, or a whole extraction, in a
 * forked child under user and group 65534. The child's text comes back through a pipe as UTF-8,
 * and a child that fails yields "child failed" instead of its output.
 */
#include "support/engine_fixtures.h"

#include "platform/paths.h"
#include "platform/steps.h"

#include <QFile>
#include <QTest>
#include <fcntl.h>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

namespace corvane::test {

QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    // Through the name's own bytes: QFile would write a name that is not UTF-8 as another one.
    const QString path = dir.filePath(name);
    // O_TRUNC makes a second write to the same name replace the old content; 0644 lets other users
    // read the file.
    const int fd = ::open(nativePath(path).constData(), O_CREAT | O_TRUNC | O_WRONLY, 0644);
    // A failed open or a short write both count as not written, and qFatal then stops the whole
    // test program.
    const bool written =
        fd >= 0 && ::write(fd, bytes.constData(), size_t(bytes.size())) == ssize_t(bytes.size());
    if (fd >= 0)
        ::close(fd);
    if (!written)
        qFatal("cannot write the fixture %s", qPrintable(shownPath(path)));
    return path;
}

// Each entry holds a row tag, the raw bytes as they lie on disk, and the shown form, where each
// odd byte or control character is a backslash escape and a real backslash is doubled.
std::vector<OddName> oddFileNames()
{
    return {{"0xE9", "lat\xE9.txt", QStringLiteral("lat\\xE9.txt")},
            {"0xFF", "\xFF.txt", QStringLiteral("\\xFF.txt")},
            {"truncated UTF-8", "euro\xE2\x82.txt", QStringLiteral("euro\\xE2\\x82.txt")},
            {"line feed", "a\nb.txt", QStringLiteral("a\\nb.txt")},
            {"CR", "a\rb.txt", QStringLiteral("a\\rb.txt")},
            {"TAB", "a\tb.txt", QStringLiteral("a\\tb.txt")},
            {"TAB and a backslash", "back\\slash\t.txt", QStringLiteral("back\\\\slash\\t.txt")}};
}

void addOddNameRows()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QString>("shown");
    // Each row is named after the entry's tag, so QTest reports a failure under that tag.
    for (const OddName &name : oddFileNames())
        QTest::newRow(name.tag) << name.bytes << name.shown;
}

RemovedAtEnd::~RemovedAtEnd()
{
    ::unlink(nativePath(m_path).constData());
}

LockedAndOpenFiles::LockedAndOpenFiles()
{
    // Without the folder, every path stays empty and made stays false.
    if (!dir.isValid())
        return;
    // This gives 0705: the owner keeps full access, others may list and enter the folder so a
    // child under 65534 can reach the files, and the group gets nothing.
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                          QFileDevice::ExeOther);
    locked = writeFile(dir, QStringLiteral("locked.txt"), "needle locked");
    open = writeFile(dir, QStringLiteral("open.txt"), "needle open");
    // made depends only on taking every permission from locked.txt; the result of the chmod on
    // open.txt is ignored.
    made = QFile::setPermissions(locked, QFileDevice::Permissions());
    QFile::setPermissions(open, QFileDevice::ReadOwner | QFileDevice::ReadOther);
}

QString VectorPathList::pathAt(int i) const
{
    // Indices are 1-based: with three paths, 1 to 3 are valid, and 0 or 4 throw StepFailure.
    if (i < 1 || i > paths.size())
        throw StepFailure(QStringLiteral("Index out of bounds"));
    return paths[i - 1];
}

QStringList RunFixture::rows() const
{
    const std::vector<QString> all = results.rows();
    return QStringList(all.begin(), all.end());
}

QString inChildAsNobody(const std::function<QString()> &body)
{
    // After fork the child has its own memory, so its answer must travel back through this pipe.
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return QStringLiteral("pipe failed");
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeFds[0]);
        // Only a root process changes identity; otherwise body runs as the current user. The
        // groups go first, then the gid, then the uid, because after setuid the process can no
        // longer change the others.
        if (::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(3);
        const QByteArray out = body().toUtf8();
        const bool ok = ::write(pipeFds[1], out.constData(), size_t(out.size())) == out.size();
        ::_exit(ok ? 0 : 4);
    }
    ::close(pipeFds[1]);
    QByteArray out;
    char chunk[4096];
    ssize_t got;
    while ((got = ::read(pipeFds[0], chunk, sizeof chunk)) > 0)
        out.append(chunk, got);
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child killed by a signal, or one that exited with 3 or 4, yields "child failed", so a
    // half-finished body's text is never returned.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return QStringLiteral("child failed");
    return QString::fromUtf8(out);
}

QString runAsNobody(const QStringList &paths, const QString &find)
{
    return inChildAsNobody([&] {
        RunFixture f;
        f.files.paths = paths;
        f.options.find = find;
        f.options.above = QStringLiteral("0");
        f.options.below = QStringLiteral("0");
        // The result is the rows joined by LF, then 0x1F, then the message texts; for example,
        // rows "r1" and "r2" with no message give "r1\nr2\x1f".
        f.run.PushButton3_Click();
        return f.rows().join(u'\n') + u'\x1f' + f.messages().join(u'\n');
    });
}

} // namespace corvane::test
