/*
 * Gives each window test a Form1 built on fake services whose program folder is a fresh temporary
 * directory. Helpers write files into that folder and deliver synthetic mouse events to widgets.
 */
#include "support/window_fixture.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMouseEvent>
#include <QTest>
#include <QTreeView>

namespace corvane::test {

WindowFixture::WindowFixture()
{
    // Points the fakes' program folder at the temporary directory, which is removed together with
    // the fixture.
    fakes.services.programDir = m_dir.path();
}

Form1 &WindowFixture::open(bool load)
{
    // A second call replaces and destroys the earlier window.
    m_form = std::make_unique<Form1>(fakes.services);
    if (load)
        m_form->Form_Load();
    m_form->show();
    // A window that is not exposed only produces a warning, and the test goes on.
    if (!QTest::qWaitForWindowExposed(m_form.get()))
        qWarning("the window was not exposed");
    return *m_form;
}

void WindowFixture::copyResource(const QString &relative)
{
    // Shipped resources are located through CORVANE_SOURCE_DIR; a missing one ends the test run.
    QFile source(qEnvironmentVariable("CORVANE_SOURCE_DIR") + QStringLiteral("/resources/") +
                 relative);
    if (!source.open(QIODevice::ReadOnly))
        qFatal("missing resource %s", qPrintable(relative));
    writeProgramFile(relative, source.readAll());
}

void WindowFixture::writeProgramFile(const QString &relative, const QByteArray &bytes)
{
    const QString path = m_dir.filePath(relative);
    // Creates the parent folders, so relative names with sub-folders can be written.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

void sendMouse(QWidget *widget, QEvent::Type type, const QPoint &pos, Qt::MouseButton button,
               Qt::MouseButtons held)
{
    // The global position is derived from the local one with mapToGlobal, as a real event would
    // carry both.
    QMouseEvent event(type, QPointF(pos), QPointF(widget->mapToGlobal(pos)), button, held,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

void moveOver(QWidget *widget, const QPoint &pos)
{
    sendMouse(widget, QEvent::MouseMove, pos);
}

QPoint rowCentre(QTreeView *list, int row)
{
    // Rows are 1-based here, so row 1 maps to model index 0.
    return list->visualRect(list->model()->index(row - 1, 0)).center();
}

} // namespace corvane::test
