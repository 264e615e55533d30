/*
 * Builds file trees for the file-list tests under a canonical temporary root, and throws
 * std::runtime_error whenever a step fails. The destructor restores what was locked and then
 * removes the tree with rm -rf. Links, FIFOs, sockets, raw-byte names and chains deeper than the
 * path limit are made with POSIX calls on the native bytes. runAsNobody starts the test program
 * again through setpriv as user and group 65534, trying a copy in a folder others can enter before
 * the built program.
 */
#include "support/filelist_tree.h"

#include "platform/paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <cerrno>
#include <fcntl.h>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace corvane::test {

namespace {
void check(bool ok, const QString &what)
{
    if (!ok)
        throw std::runtime_error(what.toStdString() + ": " + std::to_string(errno));
}
QByteArray raw(const QString &path)
{
    return nativePath(path);
}
} // namespace

// m_root is the canonical form of the temporary folder, so relative() can strip it from canonical
// paths.
FileTree::FileTree() : m_root(QDir(m_dir.path()).canonicalPath()) {}

FileTree::~FileTree()
{
    // Locked entries get 0755 back in reverse order of locking, so rm can enter each one.
    for (const QString &locked : m_locked)
        chmod(raw(locked).constData(), 0755);
    // An empty root skips removal, so rm never gets an empty path.
    if (!m_root.isEmpty())
        QProcess::execute(QStringLiteral("rm"),
                          {QStringLiteral("-rf"), QStringLiteral("--"), m_root});
}

void FileTree::folder(const QString &relative)
{
    check(QDir().mkpath(path(relative)), "mkpath " + relative);
}

void FileTree::file(const QString &relative, const QByteArray &content)
{
    // For a bare name QFileInfo gives ".", so folder() is asked for the root itself, which already
    // exists and passes.
    folder(QFileInfo(relative).path());
    QFile f(path(relative));
    check(f.open(QIODevice::WriteOnly) && f.write(content) == content.size(), "write " + relative);
}

void FileTree::files(const QStringList &relatives)
{
    for (const QString &r : relatives)
        file(r);
}

void FileTree::readOnly(const QString &relative)
{
    check(chmod(raw(path(relative)).constData(), 0444) == 0, "chmod " + relative);
}

void FileTree::noPermission(const QString &relative)
{
    check(chmod(raw(path(relative)).constData(), 0) == 0, "chmod " + relative);
    m_locked.prepend(path(relative)); // inner ones first
}

void FileTree::notSearchable(const QString &relative)
{
    // 0444 keeps read but drops execute, so the names can be listed but the entries cannot be
    // opened or stat'ed through the folder.
    check(chmod(raw(path(relative)).constData(), 0444) == 0, "chmod " + relative);
    m_locked.prepend(path(relative));
}

void FileTree::link(const QString &relative, const QString &target)
{
    // The target is stored as given: a relative target resolves from the link's folder, and a
    // missing one leaves a dangling link.
    check(symlink(raw(target).constData(), raw(path(relative)).constData()) == 0,
          "symlink " + relative);
}

void FileTree::fifo(const QString &relative)
{
    check(mkfifo(raw(path(relative)).constData(), 0644) == 0, "mkfifo " + relative);
}

void FileTree::socket(const QString &relative)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    check(fd >= 0, "socket");
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray p = raw(path(relative));
    // sun_path must also hold the terminating zero, which the zeroed address supplies, so a path
    // that fills it is rejected before bind.
    check(size_t(p.size()) < sizeof(address.sun_path), "socket path too long");
    memcpy(address.sun_path, p.constData(), size_t(p.size()));
    // The socket node stays on disk after close, which is all the tree needs.
    const bool bound = bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)) == 0;
    close(fd);
    check(bound, "bind " + relative);
}

void FileTree::rawFile(const QString &folder, const QByteArray &name)
{
    // The path is joined from bytes rather than from a QString, so the name reaches the file
    // system unchanged.
    const QByteArray p = raw(path(folder)) + '/' + name;
    const int fd = open(p.constData(), O_CREAT | O_WRONLY, 0644);
    check(fd >= 0 && write(fd, "three\n", 6) == 6, "raw file");
    close(fd);
}

void FileTree::rawFolder(const QString &folder, const QByteArray &name)
{
    check(mkdir((raw(path(folder)) + '/' + name).constData(), 0755) == 0, "raw folder");
}

QString FileTree::deepChain(const QString &start, int nameLength, int length)
{
    folder(start);
    // Each level is made and opened relative to its parent's descriptor, so no call sees the full
    // path, which may pass the path limit.
    int fd = open(raw(path(start)).constData(), O_RDONLY | O_DIRECTORY);
    check(fd >= 0, "open " + start);
    QString at = path(start);
    // Letters cycle a to z, and the loop stops once the path reaches length, so it may overshoot.
    // Example: a 20-character root, start "s", nameLength 10 and length 50 go 22 → 33 → 44 → 55,
    // making levels of ten a, b and c.
    for (char c = 'a'; at.size() < length; c = c == 'z' ? 'a' : char(c + 1)) {
        const QByteArray name(nameLength, c);
        check(mkdirat(fd, name.constData(), 0755) == 0, "mkdirat");
        const int next = openat(fd, name.constData(), O_RDONLY | O_DIRECTORY);
        // The parent's descriptor is closed as soon as the next one is open, so at most two are
        // open at a time.
        close(fd);
        check(next >= 0, "openat");
        fd = next;
        at += u'/' + QString::fromLatin1(name);
    }
    const int file = openat(fd, "deep.txt", O_CREAT | O_WRONLY, 0644);
    check(file >= 0, "deep file");
    close(file);
    close(fd);
    return at;
}

QStringList FileTree::relative(const std::vector<QString> &paths) const
{
    return relative(QStringList(paths.begin(), paths.end()));
}

QStringList FileTree::relative(const QStringList &paths) const
{
    QStringList out;
    for (const QString &p : paths)
        out << (p.startsWith(m_root + u'/') ? p.mid(m_root.size() + 1) : p);
    return out;
}

bool mustDropPrivileges()
{
    return geteuid() == 0;
}

UnprivilegedRun runAsNobody(const QString &testFunction)
{
    UnprivilegedRun run;
    // Without setpriv the run is marked skipped, which the macro turns into QSKIP.
    const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
    if (setpriv.isEmpty()) {
        run.skipped = true;
        return run;
    }
    // A copy of the program in a folder that the other user may enter, with its own TMPDIR.
    QTemporaryDir holder;
    const QString program = holder.path() + QStringLiteral("/program");
    const QString tmp = holder.path() + QStringLiteral("/tmp");
    // The copy and its folder get 0755 so user 65534 can enter and run them; tmp gets 01777
    // (writable by all, sticky) to serve as that user's TMPDIR and HOME.
    if (!QFile::copy(QCoreApplication::applicationFilePath(), program) ||
        chmod(raw(holder.path()).constData(), 0755) != 0 ||
        chmod(raw(program).constData(), 0755) != 0 || !QDir().mkpath(tmp) ||
        chmod(raw(tmp).constData(), 01777) != 0) {
        run.output = QStringLiteral("cannot prepare the unprivileged run");
        return run;
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TMPDIR"), tmp);
    env.insert(QStringLiteral("HOME"), tmp);
    // The copy first; where the temporary folder forbids running programs (126, 127: could not
    // execute), the program where it was built.
    for (const QString &candidate : {program, QCoreApplication::applicationFilePath()}) {
        QProcess process;
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(setpriv, {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                                QStringLiteral("--clear-groups"), candidate, testFunction});
        process.waitForFinished(60000);
        // An abnormal exit becomes -1, which fails the macro's check and shows the merged output.
        run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        // Output from every attempt is appended, so what the first attempt printed stays visible
        // next to the second.
        run.output += QString::fromLocal8Bit(process.readAll());
        // Any other code, whether success or failure, ends the search.
        if (run.exitCode != 126 && run.exitCode != 127)
            break;
    }
    return run;
}

} // namespace corvane::test
