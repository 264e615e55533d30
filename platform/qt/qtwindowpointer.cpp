#include "platform/qt/qtwindowpointer.h"

#include <QEvent>
#include <QList>

namespace corvane {

// While busy or showing the hand, every control of the window shows that pointer, as the window
// pointer shows over the window and its controls. A control that had a pointer of its own (a
// text box's I-beam) keeps it for later; one that sets a pointer meanwhile (the file list
// picking an entry for dragging, or releasing it) has that pointer kept for later too, and the
// window's pointer stays.
class QtWindowPointer::CursorGuard : public QObject
{
public:
    void cover(QWidget *window, const QCursor &cursor)
    {
        if (m_covering)
            return;
        m_covering = true;
        m_cursor = cursor;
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
        control->setCursor(m_cursor);
        m_ours = false;
    }

    bool m_covering = false;
    QCursor m_cursor;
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
    if (m_value == PointerHand)
        uncover(); // covered with the arrow that stood in for the hand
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
    if (m_value != m_covered)
        uncover();
    switch (m_value) {
    case PointerBusy:
        cover(QCursor(Qt::WaitCursor));
        break;
    case PointerHand:
        cover(m_hand ? *m_hand : QCursor(Qt::ArrowCursor));
        break;
    case 1:
        m_window->setCursor(Qt::ArrowCursor);
        break;
    default:
        m_window->unsetCursor();
        break;
    }
}

void QtWindowPointer::cover(const QCursor &cursor)
{
    m_window->setCursor(cursor);
    m_guard->cover(m_window, cursor);
    m_covered = m_value;
}

void QtWindowPointer::uncover()
{
    m_guard->uncover();
    m_covered = PointerDefault;
}

} // namespace corvane
