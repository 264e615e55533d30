// Saving never harms what stands at the target path: only a regular file is replaced, a
// read-only one is refused for root too, a replaced file keeps its mode, owner and every hard
// link, any legal name can be replaced, and a symbolic link is followed only where the kernel
// would follow it in a shared folder. Every case checks the target and that nothing is left
// beside it. Cases that need root say so; the rest also run as an unprivileged user
// (output_faults.test.sh runs this program as one).
#include "output/savefile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

using namespace corvane;

namespace {

const QByteArray kOld("old text\r\n");
const QByteArray kNew("the new text, longer than the old one\r\n");

constexpr uid_t kOtherUser = 65534;
constexpr uid_t kFolderOwner = 65533;

enum class Target {
    Missing,
    Regular,
    ReadOnly,
    Fifo,
    Device,
    Socket,
    Folder,
    HardLink,
    OtherOwner,
    LongName,
    LongCjkName,
};

bool isRoot()
{
    return ::geteuid() == 0;
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

void writeFile(const QString &path, const QByteArray &bytes, mode_t mode)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
    file.close();
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode), 0);
}

struct stat statOf(const QString &path)
{
    struct stat info = {};
    ::lstat(QFile::encodeName(path).constData(), &info);
    return info;
}

QStringList entries(const QString &folder)
{
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot |
                                               QDir::Hidden | QDir::System);
    names.sort();
    return names;
}

QString cannotSave(const QString &path, const QString &reason)
{
    return QStringLiteral("Cannot save the file \"%1\": %2").arg(path, reason);
}

} // namespace

class tst_SaveFile : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void targets_data();
    void targets();
    void links_data();
    void links();
    void partOfALongerSaveIsNeverVisible();
    void pathHoldingNulNamesNoFile();
    void writableFileInALockedFolderIsRewrittenInPlace();
    void cleanup();

private:
    // Makes what the case needs at the path; the names that must be in its folder afterwards,
    // none when the system does not let the test make it.
    QStringList make(Target target, const QString &path);
    std::unique_ptr<QTemporaryDir> m_dir;
};

void tst_SaveFile::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

QStringList tst_SaveFile::make(Target target, const QString &path)
{
    const QByteArray encoded = QFile::encodeName(path);
    const QString name = QFileInfo(path).fileName();
    switch (target) {
    case Target::Missing:
        break;
    case Target::Regular:
    case Target::LongName:
    case Target::LongCjkName:
        writeFile(path, kOld, 0640);
        break;
    case Target::ReadOnly:
        writeFile(path, kOld, 0444);
        break;
    case Target::Fifo:
        [&] { QCOMPARE(::mkfifo(encoded.constData(), 0666), 0); }();
        break;
    case Target::Device:
        if (::mknod(encoded.constData(), S_IFCHR | 0666, makedev(1, 3)) != 0)
            return {}; // a container may forbid it even to root
        break;
    case Target::Socket: {
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        if (size_t(encoded.size()) >= sizeof address.sun_path)
            return {}; // a socket's path has a small limit of its own
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        std::memcpy(address.sun_path, encoded.constData(), size_t(encoded.size()));
        [&] { QCOMPARE(::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address), 0); }();
        ::close(fd);
        break;
    }
    case Target::Folder:
        [&] { QVERIFY(QDir().mkdir(path)); }();
        break;
    case Target::HardLink:
        writeFile(path, kOld, 0640);
        [&] { QCOMPARE(::link(encoded.constData(), (encoded + ".second").constData()), 0); }();
        return {name, name + ".second"};
    case Target::OtherOwner:
        writeFile(path, kOld, 0604);
        if (::chown(encoded.constData(), kOtherUser, kOtherUser) != 0)
            return {}; // a user namespace may not map that user
        break;
    }
    return {name};
}

void tst_SaveFile::targets_data()
{
    QTest::addColumn<Target>("target");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("needsRoot");
    QTest::addColumn<QString>("refusal"); // the reason given; empty when the save succeeds

    const QString notRegular = QStringLiteral("it is not a regular file");
    QTest::newRow("new file") << Target::Missing << "new.txt" << false << "";
    QTest::newRow("regular file, mode kept") << Target::Regular << "old.txt" << false << "";
    QTest::newRow("named pipe") << Target::Fifo << "pipe" << false << notRegular;
    QTest::newRow("device node") << Target::Device << "null" << true << notRegular;
    QTest::newRow("socket") << Target::Socket << "socket" << false << notRegular;
    QTest::newRow("folder") << Target::Folder << "folder" << false << "it is a folder";
    QTest::newRow("read-only file, root too")
        << Target::ReadOnly << "ro.txt" << false << "Existing file %1 is not writable";
    QTest::newRow("hard links") << Target::HardLink << "linked.txt" << false << "";
    QTest::newRow("owner and group kept") << Target::OtherOwner << "theirs.txt" << true << "";
    QTest::newRow("255-byte name")
        << Target::LongName << QString(251, u'n') + ".txt" << false << "";
    QTest::newRow("83 CJK characters")
        << Target::LongCjkName << QString(83, QChar(0x5B57)) << false << "";
}

void tst_SaveFile::targets()
{
    QFETCH(Target, target);
    QFETCH(QString, name);
    QFETCH(bool, needsRoot);
    QFETCH(QString, refusal);
    if (needsRoot && !isRoot())
        QSKIP("only root may make this target");
    const QString path = m_dir->filePath(name);
    const QStringList made = make(target, path);
    if (QTest::currentTestFailed())
        return;
    if (made.isEmpty())
        QSKIP("the system does not let the test make this target");
    const struct stat before = statOf(path);

    const QString failure = saveWholeFile(path, kNew);

    const struct stat after = statOf(path);
    QCOMPARE(entries(m_dir->path()), target == Target::Missing ? QStringList{name} : made);
    if (!refusal.isEmpty()) {
        QCOMPARE(failure, cannotSave(path, refusal.contains("%1") ? refusal.arg(path) : refusal));
        QCOMPARE(after.st_mode, before.st_mode);
        QCOMPARE(after.st_ino, before.st_ino);
        QCOMPARE(after.st_rdev, before.st_rdev);
        if (S_ISREG(before.st_mode))
            QCOMPARE(readAll(path), kOld);
        return;
    }
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    for (const QString &each : made)
        QCOMPARE(readAll(m_dir->filePath(each)), kNew);
    if (target == Target::Missing) {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        QCOMPARE(after.st_mode & 07777, 0666 & ~mask);
        return;
    }
    QCOMPARE(after.st_mode, before.st_mode);
    QCOMPARE(after.st_uid, before.st_uid);
    QCOMPARE(after.st_gid, before.st_gid);
    QCOMPARE(after.st_nlink, before.st_nlink);
}

void tst_SaveFile::links_data()
{
    QTest::addColumn<bool>("sticky");
    QTest::addColumn<uid_t>("linkOwner"); // the saving user when it is ~0
    QTest::addColumn<bool>("dangling");
    QTest::addColumn<bool>("followed");

    const uid_t me = uid_t(-1);
    QTest::newRow("own link in a sticky folder") << true << me << false << true;
    QTest::newRow("own dangling link in a sticky folder") << true << me << true << true;
    QTest::newRow("another user's link elsewhere") << false << kOtherUser << false << true;
    QTest::newRow("folder owner's link in a sticky folder")
        << true << kFolderOwner << false << true;
    QTest::newRow("another user's link in a sticky folder") << true << kOtherUser << false << false;
    QTest::newRow("another user's dangling link in a sticky folder")
        << true << kOtherUser << true << false;
}

void tst_SaveFile::links()
{
    QFETCH(bool, sticky);
    QFETCH(uid_t, linkOwner);
    QFETCH(bool, dangling);
    QFETCH(bool, followed);
    const bool other = linkOwner != uid_t(-1);
    if (other && !isRoot())
        QSKIP("only root may give a link to another user");

    // The shared folder holds the link; the file it names lies in a folder of its own.
    const QString shared = m_dir->filePath("shared");
    const QString away = m_dir->filePath("away");
    QVERIFY(QDir().mkdir(shared) && QDir().mkdir(away));
    const QString victim = away + "/victim.txt";
    if (!dangling)
        writeFile(victim, kOld, 0666);
    const QString link = shared + "/results.txt";
    const QByteArray linkName = QFile::encodeName(link);
    QCOMPARE(::symlink(QFile::encodeName(victim).constData(), linkName.constData()), 0);
    if (other && ::lchown(linkName.constData(), linkOwner, linkOwner) != 0)
        QSKIP("the system does not let the test give a link to another user");
    const QByteArray folder = QFile::encodeName(shared);
    QCOMPARE(::chmod(folder.constData(), sticky ? 01777 : 0777), 0);
    if (other)
        QCOMPARE(::chown(folder.constData(), kFolderOwner, kFolderOwner), 0);

    const QString failure = saveWholeFile(link, kNew);

    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(entries(shared), QStringList{"results.txt"});
    if (followed) {
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QCOMPARE(readAll(victim), kNew);
    } else {
        QCOMPARE(failure, cannotSave(link, "it is a symbolic link in a folder that everyone may "
                                           "write to, and neither you nor the folder's owner "
                                           "owns the link"));
        QVERIFY(dangling ? !QFileInfo::exists(victim) : readAll(victim) == kOld);
    }
    QCOMPARE(entries(away), dangling && !followed ? QStringList{} : QStringList{"victim.txt"});
}

void tst_SaveFile::partOfALongerSaveIsNeverVisible()
{
    // Until commit() the old text stands at the path, and a save that ends without a commit
    // takes its new file with it.
    const QString path = m_dir->filePath("old.txt");
    writeFile(path, kOld, 0644);
    {
        CheckedSaveFile file(path);
        QVERIFY(file.open());
        QVERIFY(file.write(kNew));
        QCOMPARE(readAll(path), kOld);
    }
    QCOMPARE(readAll(path), kOld);
    QCOMPARE(entries(m_dir->path()), QStringList{"old.txt"});
}

void tst_SaveFile::pathHoldingNulNamesNoFile()
{
    // The part before the NUL is an existing file: it stays as it was, and nothing is made.
    const QString real = m_dir->filePath(QStringLiteral("real.txt"));
    writeFile(real, kOld, 0644);
    const QString path = real + QChar(0) + QStringLiteral(".bogus");
    QCOMPARE(saveWholeFile(path, kNew),
             cannotSave(path, QStringLiteral("Bad file name or number")));
    QCOMPARE(readAll(real), kOld);
    QCOMPARE(entries(m_dir->path()), QStringList{"real.txt"});
}

void tst_SaveFile::writableFileInALockedFolderIsRewrittenInPlace()
{
    // No new name can be made beside the file, so the file itself takes the new text; the
    // copy it comes from lives in the temporary folder and goes once the file holds it. Root
    // may write into any folder: for root this is the ordinary save.
    const QString path = m_dir->filePath(QStringLiteral("writable.txt"));
    writeFile(path, kOld, 0646);
    QTemporaryDir temporary;
    const bool hadTemporary = qEnvironmentVariableIsSet("TMPDIR");
    const QByteArray oldTemporary = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(temporary.path()));
    QCOMPARE(::chmod(QFile::encodeName(m_dir->path()).constData(), 0555), 0);
    const struct stat before = statOf(path);

    const QString failure = saveWholeFile(path, kNew);

    hadTemporary ? qputenv("TMPDIR", oldTemporary) : qunsetenv("TMPDIR");
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QCOMPARE(readAll(path), kNew);
    QCOMPARE(entries(m_dir->path()), QStringList{"writable.txt"});
    QCOMPARE(entries(temporary.path()), QStringList{});
    const struct stat after = statOf(path);
    QCOMPARE(after.st_mode, before.st_mode);
    if (!isRoot())
        QCOMPARE(after.st_ino, before.st_ino);
}

void tst_SaveFile::cleanup()
{
    // A case may have locked its folder; the folder must go with the case.
    ::chmod(QFile::encodeName(m_dir->path()).constData(), 0700);
}

QTEST_GUILESS_MAIN(tst_SaveFile)
#include "tst_savefile.moc"
