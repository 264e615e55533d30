/*
 * Puts the program's dialog requests onto Qt widgets: message boxes, a text prompt, open and save
 * file dialogs, a folder picker and a table-layout form. Windows-style filter strings become Qt
 * name filters before any file dialog sees them, and message text has its line breaks normalised
 * first. messageBox and openFiles build their widgets through makeMessageBox and makeOpenDialog,
 * run them modally over m_parent, and turn Qt's result into an Answer or a string. openResult
 * packs several chosen files into one NUL-separated string of a folder and names.
 */
#include "platform/qt/qtdialogs.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScreen>

#include <algorithm>

namespace corvane {

QString QtDialogs::displayText(const QString &text)
{
    QString out = text;
    // CR LF must go first: "a\r\nb" becomes "a\nb", whereas replacing lone CR first would give
    // "a\n\nb".
    out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    out.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return out;
}

QString QtDialogs::toQtFilter(const QString &windowsFilter)
{
    // Parts pair up as description then patterns; the empty piece after a trailing '|' is skipped,
    // and a description left without patterns is dropped by the loop bound.
    const QStringList parts = windowsFilter.split(QLatin1Char('|'), Qt::SkipEmptyParts);
    QStringList filters;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString &pattern : patterns)
            if (pattern.trimmed() == QLatin1String("*.*"))
                pattern = QStringLiteral("*"); // Qt's "*.*" would hide names without a dot
        // Qt shows the patterns itself; keep the description's own text.
        QString name = parts[i];
        // Strips a trailing parenthesised part so the patterns are not shown twice: "Text Files
        // (*.txt)|*.txt|All Files (*.*)|*.*|" gives "Text Files (*.txt);;All Files (*)".
        name.remove(QRegularExpression(QStringLiteral("\\s*\\(.*\\)$")));
        filters << name + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return filters.join(QStringLiteral(";;"));
}

namespace {

// A web address that Qt wraps breaks after one of its slashes ("https://corvane.example/" and
// "contact" on two lines). The label of a box with such a line is made wide enough for that
// line, as long as it fits on the screen, so the address stays whole.
void keepAddressesWhole(QMessageBox &box, const QString &shown)
{
    // Found by Qt's internal object name; if no such label exists the box is left as it is.
    auto *label = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
    if (!label)
        return;
    const QFontMetrics metrics(label->font());
    int widest = 0;
    for (const QString &line : shown.split(QLatin1Char('\n')))
        if (line.contains(QLatin1String("://")))
            widest = std::max(widest, metrics.horizontalAdvance(line) + 2);
    const QScreen *screen = box.screen();
    // Three quarters of the screen's free width, or 600 pixels without a screen; a line wider than
    // that is left to wrap rather than push the box off the screen.
    const int room = screen ? screen->availableGeometry().width() * 3 / 4 : 600;
    if (widest > 0 && widest <= room)
        label->setMinimumWidth(widest);
}

// Notes on the box that Escape closed it, which the box itself reports as its OK button.
class EscapeWatch : public QObject
{
public:
    using QObject::QObject;
    // Name of the dynamic property set on the watched box.
    static constexpr const char *kEscaped = "corvaneEscaped";

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Only records the key and returns false, so the box still handles Escape as usual.
        if (event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent *>(event)->matches(QKeySequence::Cancel))
            watched->setProperty(kEscaped, true);
        return false;
    }
};

// Qt's dialog refuses a typed name of a missing file ("File not found"); this one takes it as
// typed, as the command adds whatever the dialog returns. A typed folder still opens it.
class OpenFilesDialog : public QFileDialog
{
public:
    using QFileDialog::QFileDialog;

    void accept() override
    {
        const QStringList files = selectedFiles();
        const bool folder = std::any_of(files.begin(), files.end(), [](const QString &file) {
            return QFileInfo(file).isDir();
        });
        // An empty or folder selection keeps QFileDialog's own handling, so a folder is entered.
        // Any other selection skips its existence check by going straight to QDialog::accept, so
        // missing names reach selectedFiles as typed.
        if (files.isEmpty() || folder)
            QFileDialog::accept();
        else
            QDialog::accept();
    }
};

} // namespace

std::unique_ptr<QFileDialog> QtDialogs::makeOpenDialog(const QString &title, const QString &filter,
                                                       QWidget *parent)
{
    auto dialog = std::make_unique<OpenFilesDialog>(parent, title, QString(), toQtFilter(filter));
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    // ExistingFiles allows several files; the accept override bypasses its demand that they exist.
    dialog->setFileMode(QFileDialog::ExistingFiles);
    // A desktop's own dialog would refuse a missing name again.
    dialog->setOption(QFileDialog::DontUseNativeDialog, true);
    return dialog;
}

std::unique_ptr<QMessageBox> QtDialogs::makeMessageBox(const QString &text, const QString &title,
                                                       Buttons buttons, Icon icon, QWidget *parent)
{
    const QString shown = displayText(text);
    auto box = std::make_unique<QMessageBox>(
        icon == Icon::Warning ? QMessageBox::Warning : QMessageBox::NoIcon, title, shown,
        buttons == Buttons::YesNo ? (QMessageBox::Yes | QMessageBox::No) : QMessageBox::Ok, parent);
    // Plain text, so characters such as '<' in file names show as typed instead of as markup.
    box->setTextFormat(Qt::PlainText);
    keepAddressesWhole(*box, shown);
    return box;
}

Answer QtDialogs::messageBox(const QString &text, const QString &title, Buttons buttons, Icon icon)
{
    const std::unique_ptr<QMessageBox> box = makeMessageBox(text, title, buttons, icon, m_parent);
    // The watcher is a child of the box and is destroyed with it.
    box->installEventFilter(new EscapeWatch(box.get()));
    const int result = box->exec();
    // With only OK, exec cannot tell Escape from the button, hence the property. For Yes/No,
    // anything but Yes counts as No, including Escape.
    if (buttons == Buttons::Ok)
        return box->property(EscapeWatch::kEscaped).toBool() ? Answer::Escape : Answer::Ok;
    return result == QMessageBox::Yes ? Answer::Yes : Answer::No;
}

QString QtDialogs::inputBox(const QString &prompt, const QString &title, const QString &proposed)
{
    bool ok = false;
    const QString answer = QInputDialog::getText(m_parent, title, displayText(prompt),
                                                 QLineEdit::Normal, proposed, &ok);
    // Cancel gives an empty string, the same as an empty answer.
    return ok ? answer : QString();
}

QString QtDialogs::openResult(const QStringList &files)
{
    // No files gives an empty string; one file is returned whole.
    if (files.size() <= 1)
        return files.value(0);
    QString folder = QFileInfo(files.first()).absolutePath();
    // Adds the separating slash except at the root, so "/" does not become "//".
    auto below = [&folder] { return folder.endsWith(QLatin1Char('/')) ? folder : folder + u'/'; };
    auto allBelow = [&] {
        const QString prefix = below();
        return std::all_of(files.begin(), files.end(),
                           [&prefix](const QString &f) { return f.startsWith(prefix); });
    };
    // Climbs until every path starts with the prefix, stopping at the root, whose parent is
    // itself. For /a/b/x.txt and /a/c/y.txt the prefix "/a/b/" fails, and then "/a/" matches both.
    while (!allBelow()) {
        const QString up = QFileInfo(folder).absolutePath();
        if (up == folder)
            break;
        folder = up;
    }
    const QString prefix = below();
    QStringList parts{folder};
    for (const QString &f : files)
        parts << (f.startsWith(prefix) ? f.mid(prefix.size()) : f);
    // NUL separates the parts because no file path can contain it.
    return parts.join(QChar(u'\0'));
}

QString QtDialogs::openFiles(const QString &title, const QString &filter)
{
    const std::unique_ptr<QFileDialog> dialog = makeOpenDialog(title, filter, m_parent);
    // Cancel gives an empty string.
    if (dialog->exec() != QDialog::Accepted)
        return QString();
    return openResult(dialog->selectedFiles());
}

QString QtDialogs::saveFile(const QString &title, const QString &filter)
{
    QFileDialog dialog(m_parent, title, QString(), toQtFilter(filter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // Asking before overwriting is the command's own business.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    // Accepted with nothing selected counts as cancel; only the first selected path is returned.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().first();
}

QString QtDialogs::browseForFolder(const QString &title, const QString &startFolder)
{
    // Cancelling gives an empty string.
    return QFileDialog::getExistingDirectory(m_parent, title, startFolder,
                                             QFileDialog::ShowDirsOnly);
}

std::optional<TableLayoutChoice> QtDialogs::tableLayout(const TableLayoutChoice &current,
                                                        bool byLineNumber)
{
    // Lives on the stack; the widgets below are its children and are deleted with it.
    QDialog dialog(m_parent);
    dialog.setWindowTitle(QStringLiteral("Table Layout"));
    auto *form = new QFormLayout(&dialog);
    auto *perFile = new QCheckBox(QStringLiteral("&One row per file"), &dialog);
    perFile->setChecked(current.perFile);
    auto *finds = new QPlainTextEdit(current.moreFinds, &dialog);
    // Tab moves focus instead of typing a tab, so the keyboard can leave the text box.
    finds->setTabChangesFocus(true);
    finds->setAccessibleName(QStringLiteral("More find texts"));
    auto *findsLabel = new QLabel(QStringLiteral("&More find texts (one a line):"), &dialog);
    findsLabel->setBuddy(finds);
    auto *value = new QCheckBox(QStringLiteral("&Value after the find text"), &dialog);
    value->setChecked(current.value);
    value->setEnabled(!byLineNumber); // a line number has no find text to follow
    auto *lineStart = new QCheckBox(QStringLiteral("Find texts &start the line"), &dialog);
    lineStart->setChecked(current.lineStart);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    form->addRow(perFile);
    form->addRow(findsLabel);
    form->addRow(finds);
    form->addRow(value);
    form->addRow(lineStart);
    form->addRow(buttons);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // The value is forced off by line number, because the disabled box still holds whatever
    // current.value set.
    return TableLayoutChoice{perFile->isChecked(), finds->toPlainText(),
                             value->isChecked() && !byLineNumber, lineStart->isChecked()};
}

} // namespace corvane
