#pragma once
// A main window on fakes, in a program folder of its own, and the mouse and key events the
// window tests send to its controls.
#include "shell/form1.h"
#include "support/fakes.h"

#include <QEvent>
#include <QTemporaryDir>
#include <memory>

class QTreeView;

namespace corvane::test {

class WindowFixture
{
public:
    WindowFixture();

    // Builds the window; with `load` it runs the start-up too, and shows it.
    Form1 &open(bool load = true);
    Form1 &form() { return *m_form; }

    // Files beside the program: a copy of a shipped resource, or bytes of the test's own.
    void copyResource(const QString &relative);
    void writeProgramFile(const QString &relative, const QByteArray &bytes);
    QString programDir() const { return m_dir.path(); }

    // Message box texts shown so far.
    QStringList messages() const { return fakes.dialogs.messages(); }

    FakeServices fakes;

private:
    QTemporaryDir m_dir;
    std::unique_ptr<Form1> m_form;
};

// Sends one mouse event to a widget as the window system would deliver it.
void sendMouse(QWidget *widget, QEvent::Type type, const QPoint &pos,
               Qt::MouseButton button = Qt::NoButton, Qt::MouseButtons held = Qt::NoButton);
void moveOver(QWidget *widget, const QPoint &pos = QPoint(3, 3));
// The centre of row `row` (1-based) of a list view, in its viewport.
QPoint rowCentre(QTreeView *list, int row);

} // namespace corvane::test
