#include "shell/skin.h"

#include "platform/steps.h"

#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QStringDecoder>
#include <QWidget>

#include <atomic>

namespace corvane {

namespace {

[[noreturn]] void invalidSkin()
{
    throw StepFailure(QStringLiteral("Invalid skin file"));
}

void paintButtonFace(QWidget &widget)
{
    QPalette palette = widget.palette();
    palette.setColor(QPalette::Window, widget.palette().color(QPalette::Button));
    widget.setPalette(palette);
    widget.setAutoFillBackground(true);
}

// Qt drops a style sheet it cannot parse without a word; catch what makes a sheet unreadable.
void checkStructure(const QString &sheet)
{
    int depth = 0;
    for (qsizetype i = 0; i < sheet.size(); ++i) {
        const QChar c = sheet[i];
        if (c == u'/' && i + 1 < sheet.size() && sheet[i + 1] == u'*') {
            const qsizetype end = sheet.indexOf(QStringLiteral("*/"), i + 2);
            if (end < 0)
                invalidSkin();
            i = end + 1;
        } else if (c == u'"' || c == u'\'') {
            const qsizetype end = sheet.indexOf(c, i + 1);
            if (end < 0)
                invalidSkin();
            i = end;
        } else if (c == u'{') {
            ++depth;
        } else if (c == u'}' && --depth < 0) {
            invalidSkin();
        } else if (c.unicode() == 0) {
            invalidSkin();
        }
    }
    if (depth != 0)
        invalidSkin();
}

// Qt parses a style sheet only when a widget takes it, and says that it could not only as a
// warning; a probe widget takes the sheet once while a message handler listens for that warning.
std::atomic<bool> g_rejected{false};
QtMessageHandler g_previous = nullptr;

void listenForRejection(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtWarningMsg && message.startsWith(QLatin1String("Could not parse"))) {
        g_rejected = true;
        return;
    }
    if (g_previous)
        g_previous(type, context, message);
}

void checkQtAccepts(const QString &sheet)
{
    g_rejected = false;
    g_previous = qInstallMessageHandler(listenForRejection);
    {
        QWidget probe;
        probe.setStyleSheet(sheet);
        probe.ensurePolished();
    }
    qInstallMessageHandler(g_previous);
    if (g_rejected)
        invalidSkin();
}

} // namespace

QString skinStyleSheet(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString sheet = utf8(bytes);
    if (utf8.hasError())
        invalidSkin();
    checkStructure(sheet);
    checkQtAccepts(sheet);
    return sheet;
}

void ApplySkin(QWidget &window, const QString &programDir)
{
    const QString path = programDir + kSkinFile;
    const QFileInfo info(path);
    if (!info.isFile() || info.isHidden())
        return;
    paintButtonFace(window);
    const QList<QWidget *> controls = window.findChildren<QWidget *>();
    for (QWidget *control : controls) {
        if (qobject_cast<QRadioButton *>(control) || qobject_cast<QCheckBox *>(control) ||
            qobject_cast<QGroupBox *>(control) || qobject_cast<QLabel *>(control))
            paintButtonFace(*control);
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw StepFailure(QStringLiteral("Path/File access error"));
    // A skin is a few kilobytes; a bigger file is not one.
    constexpr qint64 kLargestSkin = 1024 * 1024;
    const QByteArray bytes = file.read(kLargestSkin + 1);
    if (bytes.size() > kLargestSkin)
        invalidSkin();
    window.setStyleSheet(skinStyleSheet(bytes));
}

} // namespace corvane
