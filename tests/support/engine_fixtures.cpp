#include "support/engine_fixtures.h"

#include "platform/steps.h"

#include <QFile>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

namespace corvane::test {

QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write the fixture %s", qPrintable(path));
    return path;
}

LockedAndOpenFiles::LockedAndOpenFiles()
{
    if (!dir.isValid())
        return;
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                          QFileDevice::ExeOther);
    locked = writeFile(dir, QStringLiteral("locked.txt"), "needle locked");
    open = writeFile(dir, QStringLiteral("open.txt"), "needle open");
    made = QFile::setPermissions(locked, QFileDevice::Permissions());
    QFile::setPermissions(open, QFileDevice::ReadOwner | QFileDevice::ReadOther);
}

QString VectorPathList::pathAt(int i) const
{
    if (i < 1 || i > paths.size())
        throw StepFailure(QStringLiteral("Index out of bounds"));
    return paths[i - 1];
}

QStringList RunFixture::rows() const
{
    return QStringList(results.rows().begin(), results.rows().end());
}

QString inChildAsNobody(const std::function<QString()> &body)
{
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return QStringLiteral("pipe failed");
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeFds[0]);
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
        f.run.PushButton3_Click();
        return f.rows().join(u'\n') + u'\x1f' + f.messages().join(u'\n');
    });
}

} // namespace corvane::test
