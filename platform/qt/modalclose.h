#pragma once
// Closing the main window while one of its boxes or dialogs is up. Qt drops a close request
// for a window that a modal box blocks, so a run that shows a box for every file would leave
// the user no way out but killing the process. This filter sees the window system's close
// request for the main window before Qt drops it and runs the window's close action.
#include <QAbstractNativeEventFilter>
#include <QPointer>
#include <QWidget>
#include <functional>

namespace corvane {

class ModalCloseFilter : public QAbstractNativeEventFilter
{
public:
    // Acts only for `window`, and only while a modal widget is up: otherwise Qt delivers the
    // close event itself. Does nothing on window systems it does not know.
    ModalCloseFilter(QWidget *window, std::function<void()> onClose);
    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

    // Whether this window system's close requests can be seen here.
    bool isActive() const { return m_protocols != 0; }

private:
    QPointer<QWidget> m_window;
    std::function<void()> m_onClose;
    quint32 m_protocols = 0; // the atoms WM_PROTOCOLS and WM_DELETE_WINDOW on X11
    quint32 m_deleteWindow = 0;
};

} // namespace corvane
