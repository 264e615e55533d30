#include "shell/samples.h"

#include "filelist/folderscan.h"
#include "platform/paths.h"
#include "platform/steps.h"
#include "shell/appshell.h"

#include <array>

namespace corvane {

namespace {

const QString kQuestion = QStringLiteral(
    "Would you like this software to open the folder where these sample files are stored (so "
    "that you can view them before working with them)?");

// Windows-1252 codes 0x80 to 0x9F; the five codes it leaves undefined map to the same C1 code
// point, as Windows converts them.
constexpr std::array<char16_t, 32> kHighCodes = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The Windows-1252 code of a character, or -1 when the code page cannot carry it.
int codeOf(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return u;
    for (size_t i = 0; i < kHighCodes.size(); ++i)
        if (kHighCodes[i] == u)
            return int(0x80 + i);
    return -1;
}

QChar charOf(int code)
{
    return code >= 0x80 && code < 0xA0 ? QChar(kHighCodes[size_t(code - 0x80)]) : QChar(code);
}

template <class Combine>
QString walkWithKey(const QString &text, const QString &key, EventPump &pump, Combine combine)
{
    QString result;
    result.reserve(text.size());
    qsizetype at = 0;
    for (const QChar c : text) {
        pump.yield(); // a long list keeps the window answering

        int keyCode = 0;
        if (!key.isEmpty()) {
            keyCode = codeOf(key[at]);
            if (keyCode < 0)
                keyCode = '?'; // what Windows makes of a character the code page lacks
            at = (at + 1) % key.size();
        }
        const int code = codeOf(c);
        result += code < 0 ? c : charOf(combine(code, keyCode));
    }
    return result;
}

QString sampleFolder(const Services &services)
{
    return services.programDir + "/Samples";
}

} // namespace

QString ScrambleText(const QString &text, const QString &key, EventPump &pump)
{
    return walkWithKey(text, key, pump, [](int code, int keyCode) {
        const int sum = code + keyCode;
        return sum > 255 ? sum - 255 : sum;
    });
}

QString UnscrambleText(const QString &text, const QString &key, EventPump &pump)
{
    return walkWithKey(text, key, pump, [](int code, int keyCode) {
        const int difference = code - keyCode;
        return difference < 1 ? difference + 255 : difference;
    });
}

void RecordSampleList(Services &services)
{
    const QString folder = sampleFolder(services);
    QStringList paths;
    for (const QString &name : ListFilesInFolder(folder, QStringLiteral("*.*")))
        paths << folder + kSep + name;
    services.settings.write(QStringLiteral("Snapshot"),
                            ScrambleText(paths.join(u'|'), kSampleKey, services.pump));
}

void LoadSampleFiles(Services &services, TextListModel &list)
{
    const QString stored = services.settings.read(QStringLiteral("Snapshot"), QString());
    const QString text = UnscrambleText(stored, kSampleKey, services.pump);
    if (!text.isEmpty()) {
        for (const QString &path : text.split(u'|')) {
            if (FileExistsByDate(path) && !ListViewContains(list, path))
                list.append(path);
        }
    }
    if (services.message(kQuestion, Buttons::YesNo) == Answer::Yes)
        services.desktop.openPath(sampleFolder(services) + kSep); // its outcome is not checked
}

void PushButton8_Click(Services &services, FileListModel &files, OptionControls &options)
{
    StepRunner steps(services.dialogs, formLocation(QStringLiteral("PushButton8_Click")));
    steps.step(100, [&] { LoadSampleFiles(services, files); });
    steps.step(102, [&] { options.setText1(QStringLiteral("2")); });
    steps.step(104, [&] { options.setText2(QStringLiteral("1")); });
    steps.step(106, [&] { options.setText10(QStringLiteral("three")); });
}

} // namespace corvane
