#include "platform/qt/qtwindowpointer.h"

#include <QEvent>
#include <QList>

namespace corvane {

// While busy, every control of the window shows the wait cursor. A control that had a pointer
// of its own keeps it for later; one that sets a pointer while busy (the file list picking an
// entry for dragging, or releasing it) has that pointer kept for later too, and the wait cursor
// stays.
class QtWindowPointer::CursorGuard : public QObject
{
public:
    void cover(QWidget *window)
    {
        if (m_covering)
            return;
        m_covering = true;
        const QList<QWidget *> controls = window->findChildren<QWidget *>();
        for (QWidget *control : controls) {
            control->installEventFilter(this);
            m_watched.append(control);
            if (control->testAttribute(Qt::WA_SetCursor))
                keepAndWait(control);
        }
    }

    void uncover()
    {
        if (!m_covering)
            return;
        m_covering = false;
        m_ours = true;
        for (const Kept &kept : std::as_const(m_kept)) {
            if (!kept.control)
                continue;
            if (kept.cursor)
                kept.control->setCursor(*kept.cursor);
            else
                kept.control->unsetCursor();
        }
        m_ours = false;
        m_kept.clear();
        for (const QPointer<QWidget> &control : std::as_const(m_watched))
            if (control)
                control->removeEventFilter(this);
        m_watched.clear();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::CursorChange || !m_covering || m_ours)
            return false;
        auto *control = static_cast<QWidget *>(watched);
        if (control->testAttribute(Qt::WA_SetCursor))
            keepAndWait(control);
        else
            keep(control, std::nullopt); // it shows the window's wait cursor by itself
        return false;
    }

private:
    struct Kept
    {
        QPointer<QWidget> control;
        std::optional<QCursor> cursor; // none: the control had no pointer of its own
    };

    void keep(QWidget *control, std::optional<QCursor> cursor)
    {
        for (Kept &kept : m_kept) {
            if (kept.control == control) {
                kept.cursor = std::move(cursor);
                return;
            }
        }
        m_kept.append({control, std::move(cursor)});
    }

    void keepAndWait(QWidget *control)
    {
        keep(control, control->cursor());
        m_ours = true;
        control->setCursor(Qt::WaitCursor);
        m_ours = false;
    }

    bool m_covering = false;
    bool m_ours = false; // the cursor changes made here are not the controls' own
    QList<Kept> m_kept;
    QList<QPointer<QWidget>> m_watched;
};

QtWindowPointer::QtWindowPointer() : m_guard(new CursorGuard) {}

QtWindowPointer::~QtWindowPointer()
{
    delete m_guard;
}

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

void QtWindowPointer::cover()
{
    m_guard->cover(m_window);
}

void QtWindowPointer::uncover()
{
    m_guard->uncover();
}

} // namespace corvane
