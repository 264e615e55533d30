// Runs a fuzz target's checks over saved inputs without libFuzzer, so the test suite replays
// every input that once failed (and the seeds) on every build: replay DIR_OR_FILE...
// A folder that does not exist holds no input (a target without findings has none); a run that
// replays nothing at all fails.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size);

namespace {

int replayFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
        return 0;
    }
    const QByteArray bytes = file.readAll();
    std::fprintf(stderr, "%s\n", qPrintable(path)); // names the input if a check aborts
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t *>(bytes.constData()),
                           std::size_t(bytes.size()));
    return 1;
}

} // namespace

int main(int argc, char **argv)
{
    int replayed = 0;
    bool unreadable = false;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QFile::decodeName(argv[i]);
        const QFileInfo info(arg);
        if (info.isDir()) {
            const QStringList names = QDir(arg).entryList(QDir::Files, QDir::Name);
            for (const QString &name : names)
                replayed += replayFile(QDir(arg).filePath(name));
        } else if (info.isFile()) {
            replayed += replayFile(arg);
        } else if (info.exists()) {
            std::fprintf(stderr, "not a file or folder: %s\n", argv[i]);
            unreadable = true;
        }
    }
    std::printf("replayed %d inputs\n", replayed);
    return unreadable || replayed == 0 ? 1 : 0;
}
