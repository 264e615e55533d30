// Reading a source file: the mark table, decoding, the two readings and paths that are not
// regular files.
#include "engine/bytesource.h"
#include "engine/encoding.h"
#include "engine/fileextraction.h"
#include "engine/textreading.h"
#include "platform/steps.h"
#include "support/engine_fixtures.h"
#include "support/run_tables.h"

#include <QtTest>
#include <chrono>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

using namespace corvane;
using namespace corvane::test;

class tst_Reading : public QObject
{
    Q_OBJECT
private slots:
    void markTable_data();
    void markTable();
    void decoding_data();
    void decoding();
    void decodingInPieces_data();
    void decodingInPieces();
    void utf16SurrogatesInLongText_data();
    void utf16SurrogatesInLongText();
    void readings_data();
    void readings();
    void wholeTextPieces_data();
    void wholeTextPieces();
    void failedDetectionFlags();
    void notRegularFiles_data();
    void notRegularFiles();
    void readThatWouldWaitFails();
    void kernelFiles_data();
    void kernelFiles();
    void slowSourceReadInLargePieces_data();
    void slowSourceReadInLargePieces();

private:
    // One folder for all slots. Each test writes under a fixed name, overwriting the previous
    // row's file.
    QTemporaryDir m_dir;
};

void tst_Reading::markTable_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("unicode");
    QTest::addColumn<bool>("utf8");
    // Rows run by length. Only the whole two-byte marks count as Unicode, and the UTF-8 mark needs
    // all three bytes. The four-byte UTF-32 BE mark is not recognised from three of its bytes.
    QTest::newRow("0 bytes") << QByteArray() << false << false;
    QTest::newRow("1 byte FF") << QByteArray("\xFF") << false << false;
    QTest::newRow("1 byte 0") << QByteArray(1, '\0') << false << false;
    QTest::newRow("2 bytes FF FE") << QByteArray("\xFF\xFE") << true << false;
    QTest::newRow("2 bytes FE FF") << QByteArray("\xFE\xFF") << true << false;
    QTest::newRow("2 bytes EF BB") << QByteArray("\xEF\xBB") << false << false;
    QTest::newRow("3 bytes UTF-8 mark") << QByteArray("\xEF\xBB\xBF") << false << true;
    QTest::newRow("3 bytes FF FE 00") << QByteArray("\xFF\xFE\x00", 3) << true << false;
    QTest::newRow("3 bytes 00 00 FE") << QByteArray("\x00\x00\xFE", 3) << false << false;
    QTest::newRow("4 bytes UTF-32 LE") << QByteArray("\xFF\xFE\x00\x00", 4) << true << false;
    QTest::newRow("4 bytes UTF-32 BE") << QByteArray("\x00\x00\xFE\xFF", 4) << true << false;
    QTest::newRow("4 bytes UTF-8 mark + a") << QByteArray("\xEF\xBB\xBF"
                                                          "a")
                                            << false << true;
    QTest::newRow("4 bytes plain") << QByteArray("abcd") << false << false;
    QTest::newRow("UTF-16 LE text") << QByteArray("\xFF\xFE"
                                                  "a\x00",
                                                  4)
                                    << true << false;
}

// DetectByteOrderMark returns the Unicode answer and sets the global IsUtf8File, which is read at
// once. The global IsUnicodeFile is set only by ReadFileLines, so it is checked after that call.
void tst_Reading::markTable()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, unicode);
    QFETCH(bool, utf8);
    const QString path = writeFile(m_dir, QStringLiteral("mark.txt"), bytes);
    QCOMPARE(DetectByteOrderMark(path), unicode);
    QCOMPARE(IsUtf8File, utf8);
    ReadFileLines(path);
    QCOMPARE(IsUnicodeFile, unicode);
}

void tst_Reading::decoding_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    // The cases come from the shared fixtures, so this test and the other readers use the same
    // table.
    for (const DecodingCase &c : decodingCases())
        QTest::newRow(c.name) << c.bytes << c.text;
}

void tst_Reading::decoding()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    // Both the in-memory decoding and the file reading, with its pieces joined, must give the same
    // text.
    QCOMPARE(decodeFileText(bytes), text);
    const QString path = writeFile(m_dir, QStringLiteral("decode.txt"), bytes);
    QCOMPARE(ReadWholeText(path).join(QString()), text);
}

void tst_Reading::decodingInPieces_data()
{
    QTest::addColumn<int>("encoding");
    QTest::addColumn<QByteArray>("bytes");
    // Each row holds sequences that a cut can split, ending in an incomplete one. Feeding 1 to 5
    // bytes at a time cuts them at every place.
    QTest::newRow("UTF-8 mixed") << int(Encoding::Utf8)
                                 << QByteArray(
                                        "a\xC3\xBC\xE2\x82\xAC\xF0\x9F\x98\x80\xFF\xE2\x82z\xC3");
    QTest::newRow("UTF-16 LE pairs") << int(Encoding::Utf16LE)
                                     << QByteArray("=\xD8\x00\xDE"
                                                   "a\x00\x00\xDCz",
                                                   9);
    QTest::newRow("UTF-16 BE") << int(Encoding::Utf16BE)
                               << QByteArray("\xD8=\xDE\x00\x00"
                                             "a\xD8",
                                             7);
    QTest::newRow("UTF-32 BE") << int(Encoding::Utf32BE)
                               << QByteArray("\x00\x01\xF6\x00\x00\x00\x00"
                                             "a\x11\x00\x00\x00\x00",
                                             13);
}

void tst_Reading::decodingInPieces()
{
    QFETCH(int, encoding);
    QFETCH(QByteArray, bytes);
    const QString whole = decodeBytes(Encoding(encoding), bytes);
    for (qsizetype piece = 1; piece <= 5; ++piece) {
        Decoder decoder{Encoding(encoding)};
        // The buffer is twice maxOutput for all the bytes. Each feed writes at out + n and returns
        // how many units it wrote.
        std::vector<char16_t> out(size_t(Decoder::maxOutput(bytes.size()) * 2));
        qsizetype n = 0;
        for (qsizetype at = 0; at < bytes.size(); at += piece)
            n += decoder.feed(bytes.constData() + at, std::min(piece, bytes.size() - at),
                              out.data() + n);
        // finish emits whatever the decoder still holds from an incomplete sequence at the end.
        n += decoder.finish(out.data() + n);
        QCOMPARE(QString(reinterpret_cast<const QChar *>(out.data()), n), whole);
    }
}

// Long UTF-16 text is copied eight units at a time: surrogates at every place in and across
// those groups must still pair up, and a lone one must still become U+FFFD.
void tst_Reading::utf16SurrogatesInLongText_data()
{
    QTest::addColumn<bool>("littleEndian");
    QTest::newRow("LE") << true;
    QTest::newRow("BE") << false;
}

void tst_Reading::utf16SurrogatesInLongText()
{
    QFETCH(bool, littleEndian);
    // The three cases move together through positions 0 to 23. The pair sits at at, a lone low at
    // at+9 and a lone high at at+18, so the last index used is 41, within 48.
    for (int at = 0; at < 24; ++at) {
        std::vector<char16_t> units(48, u'a');
        QString expected(48, u'a');
        units[size_t(at)] = 0xD83D; // a pair
        units[size_t(at) + 1] = 0xDE00;
        expected[at] = QChar(0xD83D);
        expected[at + 1] = QChar(0xDE00);
        units[size_t(at) + 9] = 0xDC00; // a lone low one
        expected[at + 9] = QChar(0xFFFD);
        units[size_t(at) + 18] = 0xD800; // a lone high one
        expected[at + 18] = QChar(0xFFFD);
        QByteArray bytes;
        // Each unit is written as two bytes, low first for LE and high first for BE.
        for (char16_t u : units) {
            const char lo = char(u & 0xFF), hi = char(u >> 8);
            bytes += littleEndian ? lo : hi;
            bytes += littleEndian ? hi : lo;
        }
        const Encoding encoding = littleEndian ? Encoding::Utf16LE : Encoding::Utf16BE;
        QCOMPARE(decodeBytes(encoding, bytes), expected);
    }
}

void tst_Reading::readings_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // The two columns are two readings of the same bytes, which may split lines differently.
    QTest::addColumn<QStringList>("searchLines"); // ReadFileLines
    QTest::addColumn<QStringList>("splitLines");  // SplitTextToLines of the text
    for (const ReadingCase &c : readingCases())
        QTest::newRow(c.name) << c.bytes << c.searchLines << c.splitLines;
}

void tst_Reading::readings()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, searchLines);
    QFETCH(QStringList, splitLines);
    const QString path = writeFile(m_dir, QStringLiteral("lines.txt"), bytes);
    QCOMPARE(ReadFileLines(path), searchLines);
    QCOMPARE(SplitTextToLines(ReadWholeText(path).join(QString())), splitLines);
}

void tst_Reading::wholeTextPieces_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QList<int>>("sizes");
    // An empty file still gives one empty piece.
    QTest::newRow("empty: one empty piece") << QByteArray() << QList<int>{0};
    QTest::newRow("65,536") << QByteArray(65536, 'x') << QList<int>{65536};
    QTest::newRow("65,537") << QByteArray(65537, 'x') << QList<int>{65536, 1};
    // A pair across the cut stays whole in the second piece.
    QTest::newRow("pair at the cut")
        << QByteArray(65535, 'x') + QByteArray("\xF0\x9F\x98\x80") << QList<int>{65535, 2};
}

void tst_Reading::wholeTextPieces()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QList<int>, sizes);
    const QString path = writeFile(m_dir, QStringLiteral("pieces.txt"), bytes);
    const QStringList pieces = ReadWholeText(path);
    QList<int> got;
    for (const QString &p : pieces)
        got << int(p.size());
    QCOMPARE(got, sizes);
}

void tst_Reading::failedDetectionFlags()
{
    const QString utf8 = writeFile(m_dir, QStringLiteral("u.txt"),
                                   QByteArray("\xEF\xBB\xBF"
                                              "a"));
    const QString utf16 = writeFile(m_dir, QStringLiteral("w.txt"),
                                    QByteArray("\xFF\xFE"
                                               "a\x00",
                                               4));
    // The flags are global, so each read leaves them for the next. This sets IsUnicodeFile, then
    // IsUtf8File.
    ReadFileLines(utf16);
    QVERIFY(IsUnicodeFile);
    DetectByteOrderMark(utf8);
    QVERIFY(IsUtf8File);
    // Reading a missing file throws StepFailure.
    QVERIFY_THROWS_EXCEPTION(StepFailure, ReadFileLines(m_dir.filePath(QStringLiteral("gone"))));
    // IsUtf8File is cleared even though the read failed, while IsUnicodeFile still holds the
    // UTF-16 result.
    QVERIFY(!IsUtf8File);   // reset before the file was opened
    QVERIFY(IsUnicodeFile); // keeps the value of the last file read
}

void tst_Reading::notRegularFiles_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("description");
    QTest::newRow("missing") << "missing"
                             << "File not found";
    QTest::newRow("directory") << "directory"
                               << "Path is a folder, not a file";
    QTest::newRow("FIFO") << "fifo"
                          << "Path is a pipe (FIFO), not a regular file";
    QTest::newRow("socket") << "socket"
                            << "Path is a socket, not a regular file";
    QTest::newRow("device") << "device"
                            << "Path is a device, not a regular file";
    QTest::newRow("empty path") << "empty"
                                << "File not found";
    // The path is a real file's path, a NUL, then more text. Reading only up to the NUL would open
    // real.txt, so this row expects its own failure instead.
    QTest::newRow("NUL after a real file's path") << "nul"
                                                  << "Bad file name or number";
}

void tst_Reading::notRegularFiles()
{
    QFETCH(QString, kind);
    QFETCH(QString, description);
    // The kind doubles as the file name. "missing" is never created.
    QString path = m_dir.filePath(kind);
    int socketFd = -1;
    if (kind == QLatin1String("directory"))
        QVERIFY(QDir().mkpath(path));
    if (kind == QLatin1String("fifo"))
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    if (kind == QLatin1String("device"))
        path = QStringLiteral("/dev/null");
    if (kind == QLatin1String("empty"))
        path.clear();
    if (kind == QLatin1String("nul")) {
        writeFile(m_dir, QStringLiteral("real.txt"), "needle\n");
        path = m_dir.filePath(QStringLiteral("real.txt")) + QChar(0) + QStringLiteral(".bogus");
    }
    if (kind == QLatin1String("socket")) {
        socketFd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        const QByteArray name = QFile::encodeName(path);
        // sun_path has a fixed size and must keep room for the closing zero byte.
        if (size_t(name.size()) >= sizeof addr.sun_path)
            QSKIP("temporary path too long for a socket");
        std::memcpy(addr.sun_path, name.constData(), size_t(name.size()));
        QCOMPARE(::bind(socketFd, reinterpret_cast<sockaddr *>(&addr), sizeof addr), 0);
    }
    // The unary + turns each capture-free lambda into a plain function pointer, so all three share
    // one type in the list. All three readers must fail with the same description.
    for (auto read :
         {+[](const QString &p) { ReadFileLines(p); }, +[](const QString &p) { ReadWholeText(p); },
          +[](const QString &p) { FileSource source(p); }}) {
        try {
            read(path);
            QFAIL("reading should fail");
        } catch (const StepFailure &failure) {
            QCOMPARE(failure.description(), description);
        }
    }
    if (socketFd >= 0)
        ::close(socketFd);
}

void tst_Reading::kernelFiles_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("description"); // of the failure; empty: read whole
    QTest::newRow("a small kernel text") << "/proc/cpuinfo"
                                         << "";
    QTest::newRow("a kernel file that reads as hundreds of GiB")
        << "/proc/self/pagemap"
        << "Path/File access error (a kernel file that goes on past 32 MiB)";
    // Refused before they are opened: a reading would take their text from the system.
    const QString queue = QStringLiteral("Path is a kernel message queue, not a regular file");
    QTest::newRow("the kernel's messages") << "/proc/kmsg" << queue;
    QTest::newRow("the tracing pipe") << "/sys/kernel/tracing/trace_pipe" << queue;
}

// Files the kernel makes up as they are read: ordinary small ones read whole, endless ones
// stop at a bound, the queues are never read.
void tst_Reading::kernelFiles()
{
    QFETCH(QString, path);
    QFETCH(QString, description);
    struct stat info = {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        QSKIP("not there, or not to be looked at by this user");
    // An empty description means the file is read whole and must hold at least one line break.
    if (description.isEmpty()) {
        const QByteArray bytes = readAllBytes(path);
        QVERIFY(bytes.contains('\n'));
        QVERIFY(ReadWholeText(path).join(QString()).contains(u'\n'));
        return;
    }
    try {
        // The queues fail as the file is opened, before a byte is read.
        const QByteArray bytes = readAllBytes(path);
        QFAIL(qPrintable(QStringLiteral("read %1 bytes").arg(bytes.size())));
    } catch (const StepFailure &failure) {
        QCOMPARE(failure.description(), description);
    }
}

void tst_Reading::readThatWouldWaitFails()
{
    // A pipe with a writer that never writes stands for a file whose data is not there yet
    // (kernel files such as /proc/kmsg): the reading must fail at once, never wait.
    int ends[2] = {-1, -1};
    // ends[0] is the reading end, and the writing end stays open with no data, so a blocking read
    // would hang.
    QCOMPARE(::pipe(ends), 0);
    const QString description =
        QStringLiteral("Path/File access error (reading the file would wait for data)");
    // A FileSource is built on the open descriptor, with no path.
    FileSource direct(ends[0]);
    char buffer[16];
    try {
        direct.read(buffer, sizeof buffer);
        QFAIL("the read should fail");
    } catch (const StepFailure &failure) {
        QCOMPARE(failure.description(), description);
    }
    // The extraction of one file, as the run reads it, reports the same failure.
    FileQuery query;
    query.find = QStringLiteral("needle");
    try {
        // The same source goes through the extraction, which must pass on the same failure.
        extractFile(direct, query);
        QFAIL("the extraction should fail");
    } catch (const StepFailure &failure) {
        QCOMPARE(failure.description(), description);
    }
    ::close(ends[1]);
}

namespace {

// Memory handed out as the reading asks, each read first waiting `delay`, as a network share
// answers; counts the reads.
class SlowSource : public ByteSource
{
public:
    SlowSource(QByteArray bytes, std::chrono::microseconds delay)
        : m_memory(std::move(bytes)), m_delay(delay)
    {
    }
    // Counts every read and sleeps before each, so the test can see how many reads the buffer
    // made.
    qsizetype read(char *into, qsizetype max) override
    {
        ++reads;
        std::this_thread::sleep_for(m_delay);
        return m_memory.read(into, max);
    }
    // Rewinding costs no delay and goes straight to the memory source.
    void rewind() override { m_memory.rewind(); }
    int reads = 0;

private:
    MemorySource m_memory;
    std::chrono::microseconds m_delay;
};

} // namespace

void tst_Reading::slowSourceReadInLargePieces_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("find");
    // 4 MiB of lines; the hit in the last one, or none, so every byte is read.
    const QByteArray lines = QByteArray("alpha beta gamma\r\n").repeated(220000);
    QTest::newRow("hit at the end") << lines + "the needle\r\n" << QStringLiteral("NEEDLE");
    QTest::newRow("no hit") << lines << QStringLiteral("needle");
    // The UTF-16 row has 4,000,000 bytes of short lines, with the needle last.
    QTest::newRow("UTF-16") << QByteArray("\xFF\xFE") +
                                   QByteArray("a\0b\0\r\0\n\0", 8).repeated(500000) +
                                   QByteArray("n\0e\0e\0d\0l\0e\0", 12)
                            << QStringLiteral("needle");
}

void tst_Reading::slowSourceReadInLargePieces()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, find);
    FileQuery q;
    q.find = find;
    // One line above and the hit itself are taken, so both readings must agree on the kept lines
    // as well as the hit.
    q.above = 1;
    q.include = true;
    // The reference comes from memory read directly, without the buffer.
    MemorySource direct(bytes);
    const FileExtraction expected = extractFile(direct, q);
    SlowSource slow(bytes, std::chrono::milliseconds(1));
    // The buffer sits between the extraction and the slow source and decides how much to ask for
    // per read.
    SlowReadBuffer buffered(slow);
    const FileExtraction x = extractFile(buffered, q);
    QCOMPARE(x.hit, expected.hit);
    QCOMPARE(x.lines, expected.lines);
    // The first reads show the delay; the rest of the 4 MiB comes in pieces of 1 MiB.
    QVERIFY2(slow.reads <= SlowReadBuffer::kTimedReads + 6,
             qPrintable(QString::number(slow.reads)));
}

QTEST_GUILESS_MAIN(tst_Reading)
#include "tst_reading.moc"
