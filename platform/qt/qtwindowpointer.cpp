#include "platform/qt/qtwindowpointer.h"

namespace corvane {

void QtWindowPointer::setWindow(QWidget *window)
{
    uncover();
    m_window = window;
    show();
}

void QtWindowPointer::setHandCursor(const QCursor &hand)
{
    m_hand = hand;
    show();
}

void QtWindowPointer::set(int value)
{
    m_value = value;
    show();
}

void QtWindowPointer::show()
{
    if (!m_window)
        return;
    if (m_value != PointerBusy)
        uncover();
    switch (m_value) {
    case PointerBusy:
        m_window->setCursor(Qt::WaitCursor);
        cover();
        break;
    case PointerHand:
        m_window->setCursor(m_hand ? *m_hand : QCursor(Qt::ArrowCursor));
        break;
    case 1:
        m_window->setCursor(Qt::ArrowCursor);
        break;
    default:
        m_window->unsetCursor();
        break;
    }
}

// Text boxes and lists show their own pointer; while busy the wait cursor must show there too.
void QtWindowPointer::cover()
{
    if (!m_covered.isEmpty())
        return;
    const QList<QWidget *> controls = m_window->findChildren<QWidget *>();
    for (QWidget *control : controls) {
        if (!control->testAttribute(Qt::WA_SetCursor))
            continue;
        m_covered.append({control, control->cursor()});
        control->setCursor(Qt::WaitCursor);
    }
}

void QtWindowPointer::uncover()
{
    for (const Covered &covered : std::as_const(m_covered))
        if (covered.widget)
            covered.widget->setCursor(covered.cursor);
    m_covered.clear();
}

} // namespace corvane
