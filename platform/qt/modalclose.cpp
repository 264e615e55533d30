/*
 * Lets the main window's close request still reach its close action while a modal widget blocks
 * it, by watching X11 client messages before Qt drops them. The constructor looks up the two
 * protocol atoms once over the application's XCB connection. nativeEventFilter then matches each
 * incoming message against those atoms and the window's id. Built without XCB, or run on another
 * platform, the filter passes every event on.
 */
#include "platform/qt/modalclose.h"

#include <QApplication>

#ifdef CORVANE_HAVE_XCB
#include <QGuiApplication>
#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>
#endif

namespace corvane {

#ifdef CORVANE_HAVE_XCB
namespace {

// Null when there is no application or the platform is not X11, which leaves the filter inactive.
xcb_connection_t *x11Connection()
{
    auto *x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// Blocks for the server's reply. Returns 0 when there is no reply, the value callers read as "no
// atom". The reply is malloc'd by XCB, so it is released with free.
quint32 atom(xcb_connection_t *connection, const char *name)
{
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name);
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    if (!reply)
        return 0;
    const quint32 value = reply->atom;
    std::free(reply);
    return value;
}

} // namespace
#endif

ModalCloseFilter::ModalCloseFilter(QWidget *window, std::function<void()> onClose)
    : m_window(window), m_onClose(std::move(onClose))
{
#ifdef CORVANE_HAVE_XCB
    if (xcb_connection_t *connection = x11Connection()) {
        m_protocols = atom(connection, "WM_PROTOCOLS");
        m_deleteWindow = atom(connection, "WM_DELETE_WINDOW");
        // Both atoms are needed to recognise a request; clearing m_protocols makes isActive false
        // and the filter inert.
        if (!m_deleteWindow)
            m_protocols = 0;
    }
#endif
}

bool ModalCloseFilter::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
#ifdef CORVANE_HAVE_XCB
    if (!m_protocols || !m_window || eventType != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    // The high bit marks events sent by another client, which is how window managers deliver
    // WM_DELETE_WINDOW, so it is masked off.
    if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
        return false;
    const auto *client = reinterpret_cast<const xcb_client_message_event_t *>(event);
    // Only a 32-bit WM_PROTOCOLS message carrying WM_DELETE_WINDOW for this very window counts;
    // messages for other windows, the modal box included, stay with Qt.
    if (client->format != 32 || client->type != m_protocols ||
        client->data.data32[0] != m_deleteWindow || client->window != m_window->winId())
        return false;
    // With no modal widget up, Qt delivers the close itself, so the message is left to it.
    if (!QApplication::activeModalWidget())
        return false;
    m_onClose();
    // True tells Qt the event is handled.
    return true;
#else
    Q_UNUSED(eventType);
    Q_UNUSED(message);
    return false;
#endif
}

} // namespace corvane
