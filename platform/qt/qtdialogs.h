#pragma once
#include "platform/dialogs.h"

#include <memory>

class QFileDialog;
class QMessageBox;
class QWidget;

namespace corvane {

// The dialogs seam on QMessageBox, QInputDialog and QFileDialog.
class QtDialogs : public Dialogs
{
public:
    explicit QtDialogs(QWidget *parent = nullptr) : m_parent(parent) {}
    void setParent(QWidget *parent) { m_parent = parent; }

    Answer messageBox(const QString &text, const QString &title, Buttons buttons,
                      Icon icon) override;
    QString inputBox(const QString &prompt, const QString &title, const QString &proposed) override;
    QString openFiles(const QString &title, const QString &filter) override;
    QString saveFile(const QString &title, const QString &filter) override;
    QString browseForFolder(const QString &title, const QString &startFolder) override;
    std::optional<TableLayoutChoice> tableLayout(const TableLayoutChoice &current,
                                                 bool byLineNumber) override;

    // "Text Files (*.txt)|*.txt|All Files (*.*)|*.*|" as a Qt name filter list. "*.*" stands
    // for every name, also one without a dot, as it does in the program's own listing.
    static QString toQtFilter(const QString &windowsFilter);
    // The open dialog's result text for the chosen files: one path as it is; several as their
    // common folder, then each path below it. Names typed with a folder part ("sub/b.txt") or
    // picked from several folders keep that part, so folder and name give the file back.
    static QString openResult(const QStringList &files);
    // The dialog openFiles shows, not yet shown: several files may be chosen, and a typed name
    // of a file that does not exist is taken as typed (the run reports it).
    static std::unique_ptr<QFileDialog> makeOpenDialog(const QString &title, const QString &filter,
                                                       QWidget *parent);
    // The box messageBox shows, not yet shown.
    static std::unique_ptr<QMessageBox> makeMessageBox(const QString &text, const QString &title,
                                                       Buttons buttons, Icon icon, QWidget *parent);
    // CR LF, lone CR and lone LF all become one line break on screen.
    static QString displayText(const QString &text);

private:
    QWidget *m_parent;
};

} // namespace corvane
