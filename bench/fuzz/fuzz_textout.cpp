// libFuzzer target over the aligned text file and the clipboard text: for any list, the file
// holds the header line and one line per checked row, every cell padded to its column's width
// (the longest text of the column, its header included) and followed by a TAB, every line of
// the same width; the clipboard text is the same without header, header widths, final TAB and
// trailing blanks. Both are compared with a plain rebuild of their rules.
#include "bench/fuzz/fuzzlist.h"
#include "output/alignedtext.h"
#include "output/clipboardtext.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>

using namespace corvane;
using fuzz::require;

namespace {

class RefusingDialogs : public Dialogs
{
public:
    Answer messageBox(const QString &text, const QString &, Buttons, Icon) override
    {
        std::fprintf(stderr, "%s\n", qPrintable(text));
        require(false, "the writer reported a failure");
        return Answer::Ok;
    }
    QString inputBox(const QString &, const QString &, const QString &) override { return {}; }
    QString openFiles(const QString &, const QString &) override { return {}; }
    QString saveFile(const QString &, const QString &) override { return {}; }
    QString browseForFolder(const QString &, const QString &) override { return {}; }
};

class WatchedBar : public PlainProgressBar
{
public:
    void setValue(double value) override
    {
        require(value >= 0 && value <= 100.05, "a progress position out of range");
        PlainProgressBar::setValue(value);
    }
};

std::vector<qsizetype> widths(const ListSource &list, bool headers)
{
    std::vector<qsizetype> out;
    for (int c = 1; c <= list.columnCount(); ++c) {
        qsizetype w = headers ? list.headerText(c).size() : 0;
        for (int r = 1; r <= list.rowCount(); ++r)
            w = std::max(w, list.cellText(r, c).size());
        out.push_back(w);
    }
    return out;
}

QString padded(const QStringList &cells, const std::vector<qsizetype> &w)
{
    QString line;
    for (qsizetype c = 0; c < cells.size(); ++c)
        line += cells[c] + QString(std::max<qsizetype>(0, w[size_t(c)] - cells[c].size()), u' ') +
                u'\t';
    return line;
}

QStringList rowCells(const ListSource &list, int r)
{
    QStringList cells;
    for (int c = 1; c <= list.columnCount(); ++c)
        cells << (r == 0 ? list.headerText(c) : list.cellText(r, c));
    return cells;
}

void checkAlignedFile(const fuzz::FuzzList &list, const QString &path)
{
    CountingEventPump pump;
    RefusingDialogs dialogs;
    WatchedBar bar;
    require(SaveListviewProperlySpaced(list, path, &bar, pump, dialogs), "the save failed");
    require(bar.value() == 0 && bar.text() == kIdleProgressCaption, "the bar was not reset");
    QFile file(path);
    require(file.open(QIODevice::ReadOnly), "the written file cannot be read");
    const QString written = QString::fromUtf8(file.readAll());

    const std::vector<qsizetype> w = widths(list, true);
    QString expected;
    bool lineBreakInside = false;
    for (int r = 0; r <= list.rowCount(); ++r) {
        if (r > 0 && !list.isChecked(r))
            continue;
        const QStringList cells = rowCells(list, r);
        for (const QString &cell : cells)
            lineBreakInside = lineBreakInside || cell.contains(u'\n');
        expected += padded(cells, w) + QStringLiteral("\r\n");
    }
    require(written == expected, "the text file differs from its rule");

    if (lineBreakInside)
        return; // a cell of a generic list may hold a line break; the results list never does
    QStringList lines = written.split(QStringLiteral("\r\n"));
    require(lines.takeLast().isEmpty(), "the file does not end in CR LF");
    qsizetype lineWidth = 0;
    for (const qsizetype width : w)
        lineWidth += width + 1;
    int checked = 0;
    for (int r = 1; r <= list.rowCount(); ++r)
        checked += list.isChecked(r) ? 1 : 0;
    require(lines.size() == 1 + checked, "not one line per checked row after the header");
    for (const QString &line : std::as_const(lines))
        require(line.size() == lineWidth, "a line of another width");
}

void checkClipboardText(const fuzz::FuzzList &list)
{
    CountingEventPump pump;
    const std::vector<qsizetype> w = widths(list, false);
    QString expected;
    for (int r = 1; r <= list.rowCount(); ++r) {
        if (!list.isChecked(r))
            continue;
        QString line = padded(rowCells(list, r), w);
        line.chop(1);
        while (line.endsWith(u' '))
            line.chop(1);
        expected += line + QStringLiteral("\r\n");
    }
    require(ClipboardText(list, pump) == expected, "the clipboard text differs from its rule");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // Memory-backed when there is such a folder: each save syncs its file to the disk.
    static QTemporaryDir folder(QFileInfo(QStringLiteral("/dev/shm")).isDir()
                                    ? QStringLiteral("/dev/shm/corvane-fuzz-XXXXXX")
                                    : QDir::tempPath() + QStringLiteral("/corvane-fuzz-XXXXXX"));
    require(folder.isValid(), "no temporary folder");
    fuzz::Input in(data, size);
    const fuzz::FuzzList list(in);
    checkAlignedFile(list, folder.filePath(QStringLiteral("results.txt")));
    checkClipboardText(list);
    return 0;
}
